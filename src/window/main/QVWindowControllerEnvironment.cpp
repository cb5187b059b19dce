/*
 * Connects the main window controller to the application's services by filling a struct of
 * callables. The library comes from the caller, and the screen and transition factories are read
 * from the shared registry when standard() runs. The lambdas hold no state and look up their
 * service at each call. Menu hooks act on the application's menus as well as on the title bar menu
 * passed in, so adding and deleting must cover the same two places.
 */
#include "window/main/QVWindowControllerEnvironment.h"

#include "core/QVApp.h"
#include "core/QVCustomLanguages.h"
#include "core/QVSoundManager.h"
#include "core/QVVantorelAlerts.h"
#include "core/QVVantorelHelpers.h"
#include "core/interfaces/QVEventTracking.h"
#include "core/menus/QVMenu.h"
#include "core/menus/QVMenuController.h"
#include "core/menus/QVMenuItem.h"
#include "foundation/QVBundle.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVLog.h"
#include "services/QVSPluginModeManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTimer>

QVWindowControllerEnvironment QVWindowControllerEnvironment::standard(std::shared_ptr<QVWindowLibrary> library)
{
    QVWindowControllerEnvironment e;
    e.library = std::move(library);
    QVWindowScreenRegistry& registry = QVWindowScreenRegistry::shared();
    e.screens = registry.screens;
    e.coordinator = registry.coordinator;
    e.isPluginMode = [] { return QVSPluginModeManager::sharedManager().isPluginMode(); };
    // queryKeyboardModifiers asks the window system for the keys held now. keyboardModifiers would
    // give the state of the last event received, which can be stale during a drag from another
    // application.
    e.commandKeyHeld = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier); };
    // Seconds become whole milliseconds with the rest cut off: 0.25 gives 250, 0.0005 gives 0.
    // With qApp as context the function runs on the application's thread, and is dropped if the
    // application object goes first.
    e.dispatchAfter = [](double seconds, std::function<void()> fn) {
        QTimer::singleShot(int(seconds * 1000), qApp, std::move(fn));
    };
    e.dispatchAsync = [](std::function<void()> fn) { QVDispatchAsyncMain(std::move(fn)); };
    e.addNewStyles = [](const QStringList& paths) {
        if (QVStylesManaging* styles = QVApp::stylesManager())
            styles->addNewStyles(paths);
    };
    e.chooseFiles = [](std::function<void(const std::optional<QStringList>&)> handler) {
        QVVantorelHelpers::showAndHandleChooseFilesPanel(std::move(handler));
    };
    e.askStartOver = [](bool quit, bool save, bool cancel) {
        return int(QVVantorelAlerts::showAlertWantStartOverWithQuitButton(quit, save, cancel));
    };
    e.playDropSounds = [] { QVSoundManager::playDropSounds(); };
    e.trackImageLoad = [](const QStringList& paths) { QVApp::eventTracker().trackEventImageLoadWithPaths(paths); };
    e.trackEvent = [](unsigned type, int code) { QVApp::eventTracker().trackEvent(type, code); };
    e.exported = [] { return QVApp::exported(); };
    e.setExported = [](bool exported) { QVApp::setExported(exported); };
    e.cancelProcessingAndClean = [] { QVApp::cancelProcessingAndClean(false); };
    // Full paths of the sample files, sorted by name. A missing folder gives an empty list.
    e.samplePaths = [] {
        QStringList paths;
        const QDir samples(QVBundle::mainBundle().resourcePath() + QStringLiteral("/Samples"));
        for (const QString& name : samples.entryList(QDir::Files, QDir::Name))
            paths << samples.filePath(name);
        return paths;
    };
    e.random = [] { return QRandomGenerator::global()->generate(); };
    // The plug-in side is the export subsystem's; without it a cancel ends the run.
    e.cancelPlugin = [] {
        QVLogWarning("plug-in mode ends: no photo to work on");
        // The delay lets the caller, such as windowShouldClose, return before the event loop is
        // told to quit.
        QTimer::singleShot(300, qApp, [] { QCoreApplication::quit(); });
    };
    e.installPlugins = [] { QVLogWarning("the plug-in installer is not part of this build"); };
    e.makeTitleBarMenu = [](QObject* target) -> QMenu* { return QVMenuController::vantorelTitleBarMenuWithTarget(target); };
    // The File menu gets its submenu even when the title bar menu is null or no QVMenu;
    // qobject_cast then gives null and only the second step is skipped.
    e.addExportSubmenus = [](QMenu* menu, QObject* target) {
        QVMenuController::addExportSubmenuToFileMenuWithTarget(target);
        if (auto* m = qobject_cast<QVMenu*>(menu))
            QVMenuController::addExportSubmenuToMenu(m, target);
    };
    // Mirrors addExportSubmenus, in the same two menus. The controller also calls it before each
    // adding.
    e.deleteExportSubmenus = [](QMenu* menu) {
        QVMenuController::deleteExportSubmenuFromFileMenu();
        if (auto* m = qobject_cast<QVMenu*>(menu))
            QVMenuController::deleteExportSubmenuFromMenu(m);
    };
    e.validateMenuItem = [](QAction* item, int count) { return QVMenuController::validateMenuItem(item, count); };
    e.handleHelp = [](QAction* item) { QVMenuController::handleHelpMenuActionForItem(item); };
    e.switchLanguage = [](QVMenuItem* item) {
        QVCustomLanguages& languages = QVCustomLanguages::shared();
        // Read before the items are deselected, because the choice below depends on the earlier
        // state. Choosing the language that was already on turns the custom language off; choosing
        // another one selects it and makes it the custom language. The restart alert follows in
        // both cases.
        const bool wasOn = item->state();
        QVMenuController::deselectLanguageItems();
        if (wasOn) {
            languages.deactivateCustomLanguage();
        } else {
            item->setState(true);
            languages.setAppleLanguages(item->representedObject().toString());
        }
        QVVantorelAlerts::showAlertNeedsRestartForLanguageSwitch();
    };
    e.openScreenDidAppear = [] { QVApp::eventTracker().setAppLaunched(true); };
    e.showFeedback = [] { QVLogWarning("the feedback window is not part of this build"); };
    e.mainMenuActions = [] {
        QVMenu* main = QVMenuController::mainMenu();
        // Without a main menu the caller gets an empty list and can loop over it without a test.
        return main ? main->actions() : QList<QAction*>();
    };
    return e;
}
