/*
 * Declares the controller that joins the preset lists, the settings view and the two buttons to
 * one presenter, and the delegate told about "Continue". The controller owns the presenter and the
 * panel, and the other widgets are children of that panel. A delegate reacts to the click by
 * asking the controller for the selected preset. Widget accessors return null until loadView has
 * run.
 */
#pragma once

#include "export/batch/settings/QVBatchPresetSelectorPresenter.h"
#include "export/batch/ui/QVBatchPresetSettingsViewController.h"
#include "export/batch/ui/QVSettingsPresetTableView.h"
#include "toolkit/windows/QVWindowController.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

class QGraphicsProxyWidget;
class QVBatchPresetSelectorViewController;

class QVBatchPresetSelectorViewControllerDelegate {
public:
    virtual ~QVBatchPresetSelectorViewControllerDelegate() = default;
    // Called after any naming field has been told to end; the receiver can fetch the result with
    // selectedPreset().
    virtual void batchPresetSelectorOKDidClick(QVBatchPresetSelectorViewController* selector) = 0;
};

// The content of the export options window: the two preset lists, the
// settings on the right, "SAVE SETTINGS..." and "Continue". Its widgets sit
// in one panel inside the window's scene; all logic is the presenter's.
class QVBatchPresetSelectorViewController : public QVViewControllerWithoutNib, public QVSettingsPresetCellViewDelegate {
    Q_OBJECT
public:
    // Height kept free at the top of the panel: the default list and the settings both start at
    // this y.
    static constexpr int kTitleBarHeight = 54;

    QVBatchPresetSelectorViewController(QVBatchPresetManager& store,
                                        QVBatchPresetSelectorPresenter::Environment environment,
                                        QVBatchSavingViewController::ChooseFolder chooseFolder = {});
    ~QVBatchPresetSelectorViewController() override;

    void loadView() override;
    void viewWillAppear();

    // The pointer is not owned. The delegate must outlive the controller or be reset with nullptr,
    // which means no one is told.
    void setDelegate(QVBatchPresetSelectorViewControllerDelegate* delegate) { m_delegate = delegate; }
    void setExportOptionProperties(std::optional<QVariantMap> properties)
    {
        m_presenter.setExportOptionProperties(std::move(properties));
    }
    QVBatchPresetSelectorPresenter& presenter() { return m_presenter; }
    // Goes through the presenter's okClicked, so the caller gets a copy and not the amended preset
    // that the sections still edit.
    std::shared_ptr<QVBatchPreset> selectedPreset() { return m_presenter.okClicked(); }

    QWidget* panel() const { return m_panel; }
    QVSettingsPresetViews* defaultPresetsViews() const { return m_defaultViews; }
    QVSettingsPresetViews* customPresetsViews() const { return m_customViews; }
    QVBatchPresetSettingsViewController* settingsVC() const { return m_settingsVC; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* saveButton() const { return m_saveButton; }

    void cellDidDelete(QVSettingsPresetCellView* cell) override;
    // Lets a preset cell learn whether a new preset is being named (1) or not (0).
    quint64 currentBatchOptionsMode() const override { return m_presenter.currentBatchOptionsMode(); }
    // Ends the naming of a new preset, as a click anywhere does.
    void endEditing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reloadFromPresenter();
    void okClicked();

    // Must outlive the widgets: the settings view holds a reference into it and uses that in its
    // destructor. The controller's destructor deletes the panel first, while this member is still
    // alive.
    QVBatchPresetSelectorPresenter m_presenter;
    QVBatchSavingViewController::ChooseFolder m_chooseFolder;
    QVBatchPresetSelectorViewControllerDelegate* m_delegate = nullptr;
    // Guarded because the scene's proxy can delete the panel before the controller's destructor
    // does.
    QPointer<QWidget> m_panel;
    QGraphicsProxyWidget* m_proxy = nullptr;
    // This list, the next one, the settings view and the buttons are deleted with m_panel, never
    // on their own.
    QVSettingsPresetViews* m_defaultViews = nullptr;
    QVSettingsPresetViews* m_customViews = nullptr;
    QVBatchPresetSettingsViewController* m_settingsVC = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    // Guarded because each reload may rebuild the rows and delete the cell being named.
    QPointer<QVSettingsPresetCellView> m_namingCell;
};
