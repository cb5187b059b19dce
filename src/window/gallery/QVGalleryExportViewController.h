#pragma once

#include "export/panel/QVExportViewController.h"
#include "window/gallery/QVGalleryExportPanel.h"

#include <memory>

class QVGalleryViewController;

// The export panel as the gallery embeds it: the gallery's photo list is
// what it exports, the gallery hears its steps, and its begin view has the
// destination menu only. Main thread only.
class QVGalleryExportViewController : public QVGalleryExportPanel,
                                      public QVExportViewControllerDelegate,
                                      public QVExportViewControllerDataSource {
public:
    explicit QVGalleryExportViewController(QVGalleryViewController* gallery,
                                           QVExportPanelServices services = QVExportPanelServices::shared());
    // Embeds the given panel (the plug-in panel in plug-in mode).
    QVGalleryExportViewController(QVGalleryViewController* gallery, std::unique_ptr<QVExportViewController> panel);
    // The plug-in panel in plug-in mode, else the ordinary one.
    static std::unique_ptr<QVGalleryExportViewController>
    make(QVGalleryViewController* gallery, bool pluginMode,
         QVExportPanelServices services = QVExportPanelServices::shared());
    ~QVGalleryExportViewController() override;

    QVExportViewController* panel() const { return m_panel.get(); }

    // QVGalleryExportPanel
    qint64 currentState() const override { return m_panel->currentState(); }
    void exportAllImagesWithExportType(qint64 type) override { m_panel->exportAllImagesWithExportType(type); }
    void cancelExportWithCompletion(std::function<void()> completion) override
    {
        m_panel->cancelExportWithCompletion(std::move(completion));
    }
    QVLayerView* view() override { return m_panel->view(); }
    void updateWithExportState(qint64 state) override { m_panel->updateWithExportState(quint64(state)); }
    void updateExportedItemsCount() override { m_panel->updateExportedItemsCount(); }
    void reload() override { m_panel->reload(); }
    void exportPhotosToDisk(const QStringList& paths) override { m_panel->exportPhotosToDisk(paths); }
    QVAnimatableViews animatableViews() const override { return m_panel->animatableViews(); }

    // The panel's partner answers, passed to the gallery.
    QStringList exportControllerPathsToShare() override;
    void childViewControllerDidChangeFocus(QVViewController* child, bool focused) override;
    void exportControllerDidStart(QVExportViewController*) override;
    void exportControllerDidCancel(QVExportViewController*) override;
    void exportControllerDidFinish(QVExportViewController*) override;
    void exportControllerWillChangeExportState(QVExportViewController*, quint64 state) override;
    void exportControllerDidChangeExportState(QVExportViewController*, quint64 state) override;
    bool exportControllerShouldShowSlider(QVExportViewController*) override;

private:
    QPointer<QVGalleryViewController> m_gallery;
    std::unique_ptr<QVExportViewController> m_panel;
};
