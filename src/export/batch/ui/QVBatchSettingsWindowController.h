#pragma once

#include "export/batch/ui/QVBatchPresetSelectorViewController.h"
#include "toolkit/windows/QVWindowController.h"
#include "window/topbar/QVVantorelTopBarView.h"

#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// The "EXPORT OPTIONS" window (750 x 526): the preset lists and settings,
// shown above the other windows, which ignore input while it is open, as do
// the import and export menus. Its completion runs exactly once, on the turn
// of the event loop after the window's event: with the preset after
// "Continue", with none when the window closes any other way (or at once
// when the controller is dropped while open).
// Main thread only.
class QVBatchSettingsWindowController : public QVWindowController, public QVBatchPresetSelectorViewControllerDelegate {
    Q_OBJECT
public:
    using Completion = std::function<void(std::shared_ptr<QVBatchPreset>)>;
    static constexpr const char* kInterfaceName = "QVBatchSettingsWindowController";

    // Null store: the facade's.
    explicit QVBatchSettingsWindowController(QVBatchPresetManager* store = nullptr,
                                             QVBatchPresetSelectorPresenter::Environment environment = {},
                                             QVBatchSavingViewController::ChooseFolder chooseFolder = {});
    ~QVBatchSettingsWindowController() override;

    QString windowControllerNibName() const override { return QString::fromLatin1(kInterfaceName); }
    std::optional<QVViewControllerClass> viewControllerClass() const override;
    QSizeF fixedSize() const override { return QSizeF(750, 526); }

    // Shows the window (asynchronously, centred, above the others) starting
    // from the save panel's options.
    void showWithExportProperties(std::optional<QVariantMap> properties, Completion completion);

    void windowDidLoad() override;
    void configureViewController() override;
    void windowWillClose() override;
    void batchPresetSelectorOKDidClick(QVBatchPresetSelectorViewController* selector) override;

    QVBatchPresetSelectorViewController* selector() const;
    QVVantorelTopBarView* titleBar() const { return m_titleBar; }
    // Turns input of every other top-level window and the import/export
    // menus off or back on.
    void enableInteractionForOtherWindows(bool enabled);

    // The environment of a real run: the last save panel's folder, the delete
    // question, errors as alerts.
    static QVBatchPresetSelectorPresenter::Environment defaultEnvironment();
    static QVBatchSavingViewController::ChooseFolder defaultChooseFolder();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Delivery { Now, Later };
    void finishWithResult(std::shared_ptr<QVBatchPreset> result, Delivery delivery);

    QVBatchPresetManager& m_store;
    QVBatchPresetSelectorPresenter::Environment m_environment;
    QVBatchSavingViewController::ChooseFolder m_chooseFolder;
    Completion m_completion;
    std::optional<QVariantMap> m_exportOptionProperties;
    QList<QPointer<QWidget>> m_disabledWindows;
    QPointer<QVVantorelTopBarView> m_titleBar;
    bool m_othersDisabled = false;
    bool m_monitoring = false;
};
