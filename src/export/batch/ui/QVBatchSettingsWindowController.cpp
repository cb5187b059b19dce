/*
 * Runs the export options window: shows it above the others, locks those while it is in use, and
 * reports the chosen preset, or null, to the caller's completion. OK, closing and destruction all
 * go through finishWithResult(), which uses the completion up, so one completion is called at most
 * once. Locked windows and the application-wide event filter are each tracked by a flag, so that
 * closing and the destructor can both undo them without doing it twice.
 */
#include "export/batch/ui/QVBatchSettingsWindowController.h"

#include "core/QVVantorelAlerts.h"
#include "core/QVVantorelHelpers.h"
#include "core/menus/QVMenuController.h"
#include "foundation/QVInterfaceRegistry.h"
#include "foundation/QVLog.h"
#include "toolkit/theme/QVUIStyle.h"
#include "toolkit/views/QVViewVariants.h"
#include "window/main/QVVantorelWindow.h"
#include "window/topbar/QVVantorelTopBarView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>

#include <mutex>

namespace {

void registerInterface()
{
    // Every controller calls this from its constructor, but the factory must enter the shared
    // registry a single time.
    static std::once_flag once;
    std::call_once(once, [] {
        QVInterfaceRegistry::shared().registerInterface(
            QString::fromLatin1(QVBatchSettingsWindowController::kInterfaceName), [] {
                auto* window = new QVWindow;
                window->setWindowTitle(QStringLiteral("EXPORT OPTIONS"));
                window->setContentView(QVMakeView<QVRoundedView>());
                return window;
            });
    });
}

QVBatchPresetManager& storeOrApp(QVBatchPresetManager* store)
{
    // The caller's store comes first, then the application's. The last resort is one static empty
    // store that is never deleted, so the returned reference stays valid; the warning is logged
    // each time it is used.
    if (store)
        return *store;
    if (auto* app = QVBatchPresetManager::appManager())
        return *app;
    // Without the facade's store (never in a run): an empty one of its own.
    static auto* const empty = new QVBatchPresetManager(QString(), QString(), QString());
    QVLogWarning("the export options window has no preset store");
    return *empty;
}

} // namespace

QVBatchPresetSelectorPresenter::Environment QVBatchSettingsWindowController::defaultEnvironment()
{
    QVBatchPresetSelectorPresenter::Environment env;
    env.savePanelDirectory = []() -> std::optional<QString> {
        const QUrl url = QVVantorelHelpers::savePanelDirectoryURL();
        // A URL that is not a local file becomes nullopt, so the selector can tell "no folder"
        // from a path.
        return url.isLocalFile() ? std::optional<QString>(url.toLocalFile()) : std::nullopt;
    };
    env.confirmDelete = [](const QString& name) { return QVVantorelAlerts::showAlertDeleteBatchPresetWithName(name); };
    // Errors go to the log and no dialog opens. The "%s" keeps a percent sign in the message from
    // being read as a format.
    env.showError = [](const QVError& error) { QVLogError("%s", qPrintable(error.localizedDescription())); };
    return env;
}

QVBatchSavingViewController::ChooseFolder QVBatchSettingsWindowController::defaultChooseFolder()
{
    return [](std::function<void(const std::optional<QStringList>&)> done) {
        QVVantorelHelpers::showChooseFilesPanel(true, true, false, std::move(done));
    };
}

// An environment counts as given when it has confirmDelete or savePanelDirectory, and is then used
// whole, without filling in callbacks it lacks. Otherwise the defaults replace it, even if
// showError was set.
QVBatchSettingsWindowController::QVBatchSettingsWindowController(QVBatchPresetManager* store,
                                                                 QVBatchPresetSelectorPresenter::Environment environment,
                                                                 QVBatchSavingViewController::ChooseFolder chooseFolder)
    : m_store(storeOrApp(store)),
      m_environment(environment.confirmDelete || environment.savePanelDirectory ? std::move(environment)
                                                                                : defaultEnvironment()),
      m_chooseFolder(chooseFolder ? std::move(chooseFolder) : defaultChooseFolder())
{
    registerInterface();
}

QVBatchSettingsWindowController::~QVBatchSettingsWindowController()
{
    // Dropped while open: the caller still hears that nothing was chosen.
    finishWithResult(nullptr, Delivery::Now);
    // After an ordinary close both flags are already cleared and these steps are skipped. They
    // matter when the controller is destroyed with its window still open.
    if (m_othersDisabled)
        enableInteractionForOtherWindows(true);
    if (m_monitoring)
        qApp->removeEventFilter(this);
}

std::optional<QVViewControllerClass> QVBatchSettingsWindowController::viewControllerClass() const
{
    // The factory captures copies and the store's address, not this controller, so it can run
    // without it. The store itself must outlive the view controllers made from it.
    QVBatchPresetManager* store = &m_store;
    auto env = m_environment;
    auto choose = m_chooseFolder;
    return QVViewControllerClass{QStringLiteral("QVBatchPresetSelectorViewController"),
                                 [store, env, choose](const QString&) -> QVViewController* {
                                     return new QVBatchPresetSelectorViewController(*store, env, choose);
                                 }};
}

QVBatchPresetSelectorViewController* QVBatchSettingsWindowController::selector() const
{
    // Null when there is no current view controller or it is of another class, so callers check
    // before use.
    return qobject_cast<QVBatchPresetSelectorViewController*>(currentVC());
}

void QVBatchSettingsWindowController::showWithExportProperties(std::optional<QVariantMap> properties,
                                                               Completion completion)
{
    // Stored before the window is asked for, because configureViewController() reads the
    // properties.
    m_exportOptionProperties = std::move(properties);
    m_completion = std::move(completion);
    QVWindow* w = window();
    // Above the other windows, as a status window is.
    w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (auto* s = selector())
        s->viewWillAppear();
    // The flag keeps a second showing from installing the filter again and tells the closing code
    // that there is one to remove.
    if (!m_monitoring) {
        // Any press in the application ends the naming of a new preset.
        qApp->installEventFilter(this);
        m_monitoring = true;
    }
    // Has to come after the flag change above, since Qt hides a window when its flags change.
    show();
}

void QVBatchSettingsWindowController::windowDidLoad()
{
    QVWindowController::windowDidLoad();
    // The application's own title bar: the title, its window buttons, no menu arrow.
    auto* bar = QVVantorelTopBarView::topBar();
    bar->setTitle(QVBatchPresetUISamples::localizedUpper(QStringLiteral("EXPORT OPTIONS")));
    bar->setShowArrowNearTitle(false);
    bar->setShowResizeButton(false);
    if (QVLayerView* content = window()->contentView()) {
        content->addSubview(bar);
        bar->setFrame(QRectF(0, 0, fixedSize().width(), QVVantorelTopBarView::kHeight));
    }
    m_titleBar = bar;
    // The lock is set as part of loading; windowWillClose() or the destructor releases it.
    enableInteractionForOtherWindows(false);
}

void QVBatchSettingsWindowController::configureViewController()
{
    // Done before the base's step, so that whatever it does with the selector finds the properties
    // and the delegate in place.
    if (auto* s = selector()) {
        s->setExportOptionProperties(m_exportOptionProperties);
        s->setDelegate(this);
    }
    QVWindowController::configureViewController();
}

// Locking records just the windows it locks itself, and unlocking goes through that record. Of
// three other windows with one already disabled, two are recorded and two are enabled again; the
// third stays as it was.
void QVBatchSettingsWindowController::enableInteractionForOtherWindows(bool enabled)
{
    QWidget* own = window();
    if (!enabled) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // Widgets shown inside a window's scene are that window's, not windows.
            if (top == own || !top->isEnabled() || top->graphicsProxyWidget() || top->windowType() == Qt::Popup
                || top->windowType() == Qt::ToolTip)
                continue;
            // The application's own windows have a separate interaction switch, so they stay
            // enabled as widgets. Unlocking tests for the same class, because each window must be
            // released the way it was locked.
            if (auto* vantorel = qobject_cast<QVVantorelWindow*>(top)) {
                if (!vantorel->userInteractionEnabled())
                    continue;
                vantorel->setUserInteractionEnabled(false);
            } else {
                // Other windows (stand-ins, dialogs) are locked the plain way.
                top->setEnabled(false);
            }
            m_disabledWindows << top;
        }
        m_othersDisabled = true;
    } else {
        // An entry may have turned null while its window was locked; both casts and checks let it
        // pass.
        for (const auto& top : std::as_const(m_disabledWindows)) {
            if (auto* vantorel = qobject_cast<QVVantorelWindow*>(top.data()))
                vantorel->setUserInteractionEnabled(true);
            else if (top)
                top->setEnabled(true);
        }
        m_disabledWindows.clear();
        m_othersDisabled = false;
    }
    // The import and export menu follows the same switch, so an export cannot be started from
    // there while the others are locked.
    QVMenuController::setEnabledImportExportMenu(enabled);
    QVMenuController::updateExportSubmenu();
}

void QVBatchSettingsWindowController::batchPresetSelectorOKDidClick(QVBatchPresetSelectorViewController* selector)
{
    // The result goes out before hiding. Should hiding lead to windowWillClose(), its null finds
    // the completion already used up and changes nothing.
    finishWithResult(selector ? selector->selectedPreset() : nullptr, Delivery::Later);
    hide();
}

void QVBatchSettingsWindowController::windowWillClose()
{
    // Deliberately not the base's step: the window is never modal.
    if (m_othersDisabled)
        enableInteractionForOtherWindows(true);
    if (m_monitoring) {
        qApp->removeEventFilter(this);
        m_monitoring = false;
    }
    // Reports null when the window closes without OK; after OK there is no completion left and
    // this returns at once.
    finishWithResult(nullptr, Delivery::Later);
}

// Does nothing without a pending completion, so every way out of the window may call it. A later
// delivery is queued on qApp and not on this controller, so it still arrives if the controller is
// deleted in between.
void QVBatchSettingsWindowController::finishWithResult(std::shared_ptr<QVBatchPreset> result, Delivery delivery)
{
    if (!m_completion)
        return;
    // The member is emptied before the call, so a completion that shows the window again can store
    // a new one without losing it.
    auto completion = std::exchange(m_completion, nullptr);
    if (delivery == Delivery::Now) {
        completion(std::move(result));
        return;
    }
    // After the window's own event: the completion may drop this controller,
    // and with it the window that is still delivering the click or close.
    QTimer::singleShot(0, qApp, [completion = std::move(completion), result = std::move(result)] { completion(result); });
}

bool QVBatchSettingsWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the application and sees every object's events. Presses are matched in
    // both forms, because widgets shown in a graphics scene get theirs through the scene.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::GraphicsSceneMousePress) {
        if (auto* s = selector()) {
            // A press on the field being named leaves it open.
            auto* cellField = qobject_cast<QLineEdit*>(watched);
            // Anything that is not a line edit gives a null cast and ends the naming, as does a
            // line edit without the focus.
            if (!cellField || !cellField->hasFocus())
                s->endEditing();
        }
    }
    // The press is watched, not consumed, so it still reaches the control under the pointer.
    return QVWindowController::eventFilter(watched, event);
}
