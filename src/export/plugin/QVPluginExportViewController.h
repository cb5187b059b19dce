#pragma once

#include "export/panel/QVExportViewController.h"
#include "foundation/QVObserverToken.h"
#include "services/QVSPluginModeManager.h"

#include <QStringList>

class QVPluginController;

// What the plug-in panel's overlay shows: a mask of QVPluginOverlayElement
// for the number of photos, and the photos the slider and styles act on.
class QVOverlayElementLayoutDelegate {
public:
    virtual ~QVOverlayElementLayoutDelegate() = default;
    virtual bool respondsToOverlayElementsLayout() const { return true; }
    virtual unsigned overlayElementsLayoutWithPathsCount(unsigned count) = 0;
    virtual QStringList originalImagesPaths() = 0;
};

// The export panel of plug-in mode: its begin state is the plug-in overlay
// (DONE, boost, styles) in place of the destination menu; DONE and the menu's
// Apply start the plug-in run, the menu's Cancel cancels the running run or,
// when none runs, ends plug-in mode; the end of a run ends plug-in mode.
// Otherwise used as the ordinary panel. Main thread only.
class QVPluginExportViewController : public QVExportViewController {
    Q_OBJECT
public:
    explicit QVPluginExportViewController(QVOverlayElementLayoutDelegate* layoutDelegate,
                                          QVExportPanelServices services = QVExportPanelServices::shared());
    ~QVPluginExportViewController() override;

    void viewDidLoad() override;
    QVOverlayElementLayoutDelegate* layoutDelegate() const { return m_layoutDelegate; }

    void onApply();
    void onCancel();
    void exportActionedBasicViewDidClickActionButton(QVExportActionedBasicView* view) override;
    void finishExport() override;
    QVLayerView* createBeginView() override;

    // "SAVING TO PHOTOSHOP", "SAVING COPY TO LIGHTROOM", else "Unknown" (keys).
    static QString progressTitleKeyForOwner(QVPluginOwner owner);
    // The delegate's mask for the count, 7 without a delegate that answers.
    static unsigned overlayElementsForDelegate(QVOverlayElementLayoutDelegate* delegate, unsigned pathsCount);

private:
    QVPluginController* pluginController();
    void applyTitle();

    QVOverlayElementLayoutDelegate* m_layoutDelegate;
    QVObserverToken m_applyToken;
    QVObserverToken m_cancelToken;
};
