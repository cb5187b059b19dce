/*
 * Turns application events into work for the facade, the main menu and the main window. The
 * constructor fills gaps in the environment, installs the menu, starts the facade and then
 * subscribes to notifications, so the order of its steps matters. Opened files are gathered for a
 * short time, split into style packages and photos, and the photos wait until the open screen has
 * appeared. The window controller is made on first use, by whichever path needs it first. Closing
 * that window, or a request to quit, posts the will-terminate notification and ends the run
 * through the environment.
 */
#include "core/QVAppDelegate.h"

#include "core/QVApp.h"
#include "core/QVAppSettings.h"
#include "core/QVSoundManager.h"
#include "core/QVUpdateChecker.h"
#include "core/QVVantorelHelpers.h"
#include "core/interfaces/QVExportServices.h"
#include "core/menus/QVMainMenu.h"
#include "core/menus/QVMenu.h"
#include "core/menus/QVMenuController.h"
#include "core/menus/QVMenuItem.h"
#include "desktop/QVURLOpener.h"
#include "foundation/QVBundle.h"
#include "foundation/QVDelayedCall.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVLog.h"
#include "foundation/QVNotificationCenter.h"
#include "foundation/QVSystemClock.h"
#include "services/QVSPluginModeManager.h"
#include "services/QVServicesConstants.h"
#include "services/QVStatistics.h"
#include "ui/controls/QVAbstractButton.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>
#include <QWindow>

namespace {

const QString kStyleFileExtension = QStringLiteral("vstyle");

// Goes by the name alone, without opening the file. suffix() is the part after the last dot, so
// "a.VSTYLE" matches and "a.vstyle.zip" does not.
bool isStylePackage(const QString& path)
{
    return QFileInfo(path).suffix().compare(kStyleFileExtension, Qt::CaseInsensitive) == 0;
}

void showDefaultAbout()
{
    const QVBundle& bundle = QVBundle::mainBundle();
    QMessageBox::about(QApplication::activeWindow(), bundle.bundleName(),
                       QStringLiteral("%1 %2\n%3")
                           .arg(bundle.bundleName(),
                                bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")).toString(),
                                bundle.objectForInfoDictionaryKey(QStringLiteral("NSHumanReadableCopyright"))
                                    .toString()
                                    .replace(QStringLiteral("<AppName>"), bundle.bundleName())
                                    .replace(QStringLiteral("<Year>"), QString::number(QDate::currentDate().year()))));
}

} // namespace

QVAppDelegate::QVAppDelegate(QVAppDelegateEnvironment environment, QObject* parent)
    : QObject(parent)
    , m_env(std::move(environment))
{
    // Works on the stored environment, so a default set here lasts as long as the delegate. Fields
    // the caller set are kept; setupLoggers and fireHardwareReport get no default and are skipped
    // at launch when empty.
    QVAppDelegateEnvironment& e = m_env;
    if (!e.clock)
        e.clock = &QVSystemClock::mainThreadClock();
    if (!e.isPluginMode)
        e.isPluginMode = [] { return QVSPluginModeManager::sharedManager().isPluginMode(); };
    if (!e.pluginPhotoCollection)
        e.pluginPhotoCollection = [] { return QVSPluginModeManager::sharedManager().photoCollection(); };
    if (!e.startFacade)
        e.startFacade = [] { QVApp::start(); };
    if (!e.addNewStyles)
        e.addNewStyles = [](const QStringList& paths) { QVApp::stylesManager()->addNewStyles(paths); };
    if (!e.userStylesDirectoryPath)
        e.userStylesDirectoryPath = [] { return QVApp::stylesManager()->userStylesDirectoryPath(); };
    if (!e.startStatistics)
        e.startStatistics = [] { QVStatistics::start(); };
    if (!e.enableUpdateChecks)
        e.enableUpdateChecks = [] { QVUpdateChecker::shared().setAutomaticallyChecksForUpdates(true); };
    if (!e.checkForUpdates)
        e.checkForUpdates = [] { QVUpdateChecker::shared().checkForUpdates(true); };
    if (!e.showAbout)
        e.showAbout = showDefaultAbout;
    if (!e.cancelImageOperationsAndWait)
        e.cancelImageOperationsAndWait = [](std::chrono::milliseconds bound) {
            return QVApp::cancelImageOperationsAndWaitUntilDone(bound);
        };
    if (!e.terminate)
        e.terminate = [] { QCoreApplication::quit(); };
    // The main window belongs to a later subsystem: main hands its maker in.
    if (!e.makeWindowController)
        qFatal("the application delegate needs the main window controller's maker");

    // The main interface: its menu, the delegate as the end of the responder chain.
    QVMainMenu main = QVMainMenu::build();
    // The delegate takes ownership of the menu; the update item is kept only as a plain pointer.
    m_mainMenu.reset(main.mainMenu);
    m_checkForUpdatesItem = main.checkForUpdatesMenuItem;
    QVMenuController::setMainMenu(m_mainMenu.get());
    QVMenuController::setDefaultResponder(this);
    // The validator holds a bare this, which is why the destructor has to clear it.
    QVMenuController::setValidator([this](QAction* item) { return validateMenuItem(item); });

    m_env.startFacade();
    QVNotificationCenter& center = QVNotificationCenter::defaultCenter();
    m_openViewObserver = center.addObserver(kQVOpenViewDidAppear, {}, this,
                                            [this](const QVNotification&) { onStartWindowDidAppear(); });
    // Menus follow the state their rules read, not only when they open, so
    // that key equivalents are enabled exactly when their items would be.
    QPointer<QVAppDelegate> self(this);
    for (const QString& name : {kQVExportStateChangedNotificationName, kQVAppDidDeleteSourceItem,
                                kQVApplySettingsToAll, kQVAppMenuSettingsDidChange})
        m_stateObservers.push_back(center.addObserver(name, {}, this, [self](const QVNotification&) {
            // The revalidation may run later than the notification, so the delegate is checked
            // again inside the dispatched block.
            QVDispatchOnMainThread([self] {
                if (self)
                    QVMenuController::revalidateAllMenus();
            });
        }));
    // Skipped when the application object is not a GUI one. Passing this as the context ends the
    // connection together with the delegate.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::focusWindowChanged, this, [] { QVMenuController::revalidateAllMenus(); });
}

QVAppDelegate::~QVAppDelegate()
{
    // Clears the shared menu state only while it is still this delegate's; if another main menu
    // has been set since, its validator and responder stay.
    if (QVMenuController::mainMenu() == m_mainMenu.get()) {
        QVMenuController::setMainMenu(nullptr);
        QVMenuController::setValidator({});
        QVMenuController::setDefaultResponder(nullptr);
    }
    // The window's menu bar shows the main menu's actions: the window goes first.
    m_windowController.reset();
}

void QVAppDelegate::applicationWillFinishLaunching()
{
    if (m_env.startStatistics)
        m_env.startStatistics();
    if (m_env.setupLoggers)
        m_env.setupLoggers();
    if (m_env.fireHardwareReport)
        m_env.fireHardwareReport();
    // The interface fonts sit high in their line box: every button's title drops 2 points.
    QVAbstractButton::setDefaultTextOffset(QPointF(0, 2));
    QVMenuController::updateFileSettingsSubmenu();
    QVMenuController::updateEditMenu();
    if (m_checkForUpdatesItem) {
        // In plug-in mode automatic checks are not turned on here and the item is hidden;
        // otherwise they are turned on and the item is shown.
        const bool plugin = m_env.isPluginMode();
        if (!plugin && m_env.enableUpdateChecks)
            m_env.enableUpdateChecks();
        m_checkForUpdatesItem->setHidden(plugin);
    }
}

void QVAppDelegate::applicationOpenFiles(const QStringList& paths)
{
    if (!m_fileCollector)
        m_fileCollector = std::make_unique<QVDelayedCall>(*m_env.clock);
    // The list outlives the call, so a request for a.jpg followed 100 ms later by one for b.jpg
    // gives a single batch of both.
    m_collectedPaths += paths;
    QPointer<QVAppDelegate> self(this);
    m_fileCollector->schedule(kFileCollectionInterval, [self] {
        // The clock may deliver after the delegate is gone.
        if (self)
            self->collectorFired();
    });
}

void QVAppDelegate::collectorFired()
{
    // Empties the list before handling it, so paths that arrive while the batch is being opened
    // start a new one.
    const QStringList paths = std::exchange(m_collectedPaths, {});
    continueAppOpenFiles(paths);
    // Counts batches, not paths or calls: two merged requests add 1.
    ++m_openReplies;
}

void QVAppDelegate::continueAppOpenFiles(const QStringList& paths)
{
    QVLogDebug("opened files: %s", qPrintable(paths.join(QStringLiteral(", "))));
    QVVantorelWindowControlling* controller = vantorelWindowController();
    if (m_env.isPluginMode()) {
        controller->makeKeyAndOrderFront();
        // A plug-in photo collection that is not empty replaces the given paths. Style packages
        // are not sorted out in this mode; the whole list goes to the window controller.
        const QStringList collection = m_env.pluginPhotoCollection();
        controller->addImagesAtPaths(collection.isEmpty() ? paths : collection);
        return;
    }

    // Style packages and photos opened together each take their own road.
    QStringList styles;
    QStringList photos;
    for (const QString& path : paths)
        (isStylePackage(path) ? styles : photos).append(path);
    if (!styles.isEmpty())
        m_env.addNewStyles(styles);
    if (photos.isEmpty()) {
        // Launched with style packages only: without a menu bar of its own the
        // application needs its window, or it would run on unseen.
        if (!isMainWindowOpened())
            showOpenWindow();
        return;
    }

    // Until the open screen is up, photos wait for it behind any batch already waiting.
    const bool wasOpen = isMainWindowOpened() && m_startWindowIsPresented;
    // wasOpen has to be read before this call, which can make the window visible and so change the
    // answer.
    controller->makeKeyAndOrderFront();
    if (wasOpen) {
        // Rejecting the file panel ends it as if cancelled, before the photos are dropped on the
        // window.
        if (QFileDialog* panel = QVVantorelHelpers::currentOpenPanel())
            panel->reject();
        controller->simulateDrop(photos);
    } else {
        dropWhenOpenViewAppears(photos);
    }
}

// Works with a single stored action: a later batch replaces the action, but each action takes the
// whole pending list, so no batch is lost. A batch of a, then one of b and c, both before the
// screen appears, end as one drop of a, b, c. If the screen has appeared already and only the
// window was hidden, the drop happens at once.
void QVAppDelegate::dropWhenOpenViewAppears(const QStringList& paths)
{
    // Every batch opened before the open screen appears is kept.
    m_pendingDropPaths += paths;
    QPointer<QVAppDelegate> self(this);
    waitForOpenViewToAppearWithCompletion([self] {
        if (!self || !self->m_windowController)
            return;
        const QStringList pending = std::exchange(self->m_pendingDropPaths, {});
        if (!pending.isEmpty())
            self->m_windowController->simulateDrop(pending);
    });
}

void QVAppDelegate::waitForOpenViewToAppearWithCompletion(std::function<void()> completion)
{
    // An empty action is ignored, so it cannot wipe out one already stored.
    if (!completion)
        return;
    if (m_startWindowIsPresented) {
        completion();
        return;
    }
    m_startWindowPresentCompletion = std::move(completion);
}

void QVAppDelegate::onStartWindowDidAppear()
{
    // Set before the action runs, so an action that waits for the screen again is served at once.
    // The flag is not cleared afterwards: one appearance counts for the rest of the run. The
    // stored action is taken out before it is called, so a repeated notification does not run it
    // twice.
    m_startWindowIsPresented = true;
    if (std::function<void()> completion = std::exchange(m_startWindowPresentCompletion, {}))
        completion();
}

// Only looks: unlike vantorelWindowController(), it makes no controller when there is none, and
// then answers false. A minimized window counts as open.
bool QVAppDelegate::isMainWindowOpened() const
{
    QWidget* window = m_windowController ? m_windowController->window() : nullptr;
    return window && (window->isVisible() || window->isMinimized());
}

bool QVAppDelegate::applicationOpenUntitledFile()
{
    showInitialWindow();
    return true;
}

void QVAppDelegate::showInitialWindow() { showOpenWindow(); }

void QVAppDelegate::showOpenWindow()
{
    QVVantorelWindowControlling* controller = vantorelWindowController();
    QWidget* window = controller->window();
    // A window already visible is left as it is; a controller that has no window yet is asked to
    // show one.
    if (!window || !window->isVisible())
        controller->showWindow();
}

void QVAppDelegate::applicationDidFinishLaunching() { QVPushNotification::start({}); }

QVVantorelWindowControlling* QVAppDelegate::vantorelWindowController()
{
    // This block runs once, so the languages submenu is not added twice. The controller is stored
    // before the menus are touched, so a menu validation set off meanwhile finds it instead of
    // making a second one.
    if (!m_windowController) {
        m_windowController = m_env.makeWindowController();
        m_windowController->setDelegate(this);
        QVMenuController::addLanguagesSubmenuToSettingMenuWithTarget(m_windowController->menuTarget());
        // The item is found by its tag and sent straight to the window's menu target; a missing
        // menu or item is passed over.
        if (QVMenu* file = QVMenuController::fileMenu())
            if (auto* startOver = qobject_cast<QVMenuItem*>(file->itemWithTag(QVMenuTag::InterfaceCommand)))
                startOver->setTarget(m_windowController->menuTarget());
    }
    return m_windowController.get();
}

void QVAppDelegate::vantorelWindowControllerWillCloseWindow(QVVantorelWindowControlling*)
{
    // Posted before terminate, so observers hear of the end while the event loop has not yet been
    // told to quit.
    QVNotificationCenter::defaultCenter().post(kQVApplicationWillTerminateNotification);
    m_env.terminate();
}

// Does not ask the controller's windowShouldClose(), as exitApp() does, so the window has no
// chance to refuse.
void QVAppDelegate::terminateWithoutConfirmation()
{
    QVLogInfo("asked to end; quitting");
    QVNotificationCenter::defaultCenter().post(kQVApplicationWillTerminateNotification);
    m_env.terminate();
}

void QVAppDelegate::applicationWillTerminate()
{
    if (m_terminating)
        return;
    // Set before the wait and the closing of dialogs, so a call that comes back here during either
    // returns at once.
    m_terminating = true;
    m_env.cancelImageOperationsAndWait(QVApp::kTerminationWaitBound);
    // Rejecting a dialog ends it as cancelled; a modal widget that is not a dialog has no reject()
    // and is closed instead.
    if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        modal->reject();
    else if (QWidget* other = QApplication::activeModalWidget())
        other->close();
    QVNotificationCenter::defaultCenter().post(kQVApplicationWillTerminateNotification);
}

void QVAppDelegate::addImages(QObject*) { vantorelWindowController()->addFilesViaOpenPanel(); }

void QVAppDelegate::addStyle(QObject*)
{
    QPointer<QVAppDelegate> self(this);
    QVVantorelHelpers::showAndHandleChooseFilesPanelWithAllowedFileTypes(
        {kStyleFileExtension}, false, [self](const std::optional<QStringList>& paths) {
            // No list, or an empty one, means there is nothing to add.
            if (self && paths && !paths->isEmpty())
                self->m_env.addNewStyles(*paths);
        });
}

void QVAppDelegate::showStyleFolder(QObject*)
{
    const QString folder = m_env.userStylesDirectoryPath();
    if (folder.isEmpty()) {
        QVLogWarning("there is no styles folder to show");
        return;
    }
    QVURLOpener::openURL(QUrl::fromLocalFile(folder));
}

void QVAppDelegate::showAbout(QObject*) { m_env.showAbout(); }
void QVAppDelegate::onTellFriendItem(QObject*) { QVVantorelHelpers::tellFriendAction(); }

void QVAppDelegate::onEnableDisableSoundItem(QObject*)
{
    QVSoundManager::setSoundsDisabled(!QVSoundManager::soundsDisabled());
    // The menus are revalidated directly here, without posting a notification, so they can follow
    // the new sound state at once.
    QVMenuController::revalidateAllMenus();
}

void QVAppDelegate::installPlugins(QObject*) { vantorelWindowController()->installPlugins(); }

void QVAppDelegate::hide(QObject*)
{
    // Minimizes instead of hiding, so isMainWindowOpened() still counts the window as open.
    if (QWidget* window = vantorelWindowController()->window())
        window->showMinimized();
}

// Only asks the window to close and does not call terminate itself. The run ends when the
// controller reports the closing to vantorelWindowControllerWillCloseWindow(); a refusal from
// windowShouldClose() leaves everything running.
void QVAppDelegate::exitApp(QObject*)
{
    QVVantorelWindowControlling* controller = vantorelWindowController();
    if (controller->respondsToWindowShouldClose() && !controller->windowShouldClose())
        return;
    if (QWidget* window = controller->window())
        window->close();
}

void QVAppDelegate::menuSettingSwitched(QObject* sender)
{
    auto* item = qobject_cast<QAction*>(sender);
    const int tag = QVMenuItemTag(item);
    // The new value is the opposite of the check mark at the time of the call: an unchecked item
    // gives true, which goes to the facade and then becomes the check mark.
    const bool newValue = item && !item->isChecked();
    switch (tag) {
    case QVMenuTag::LensCorrection:
        QVApp::setAutoLensCorrectionEnabled(newValue);
        break;
    case QVMenuTag::ColorTemperature:
        QVApp::setAutoColorTemperatureEnabled(newValue);
        break;
    case QVMenuTag::FaceEnhancer:
        QVApp::setFaceEnhancerEnabled(newValue);
        break;
    case QVMenuTag::EyesEnlarge:
        QVApp::setEyesEnlargeEnabled(newValue);
        break;
    case QVMenuTag::ApplyToAll: {
        // A one-time command with no on or off state, so it returns before the check mark is
        // changed. It works from the first selected path and does nothing without a selection.
        const QStringList selected = QVApp::sourceManager()->selectedImagesPaths();
        if (!selected.isEmpty())
            QVApp::applayToAllSettingsAtImagePath(selected.first());
        return;
    }
    default:
        // An item with another tag keeps its check mark, yet the notification still goes out and
        // revalidates the menus through the observer added in the constructor.
        QVNotificationCenter::defaultCenter().post(kQVAppMenuSettingsDidChange);
        return;
    }
    // Made checkable first, as a QAction shows a check mark only when it is checkable.
    item->setCheckable(true);
    item->setChecked(newValue);
    QVNotificationCenter::defaultCenter().post(kQVAppMenuSettingsDidChange);
}

void QVAppDelegate::onHelpMenuItem(QObject* sender)
{
    QVMenuController::handleHelpMenuActionForItem(qobject_cast<QAction*>(sender));
}

void QVAppDelegate::checkForUpdates(QObject*)
{
    if (m_env.checkForUpdates)
        m_env.checkForUpdates();
}

void QVAppDelegate::closeKeyWindow(QObject*)
{
    if (QWidget* window = QApplication::activeWindow())
        window->close();
}

// Uses the same lazily made controller as the commands, so a validation can be what first creates
// it.
bool QVAppDelegate::validateMenuItem(QAction* item) { return vantorelWindowController()->validateMenuItem(item); }
