#pragma once

#include "core/interfaces/QVVantorelWindowControlling.h"
#include "foundation/QVObserverToken.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QVClock;
class QVDelayedCall;
class QVMenu;
class QVMenuItem;

// What the delegate reaches outside itself. Every field has a working
// default; tests replace the ones they observe.
struct QVAppDelegateEnvironment {
    QVClock* clock = nullptr; // the main-thread clock by default
    std::function<std::unique_ptr<QVVantorelWindowControlling>()> makeWindowController;
    std::function<bool()> isPluginMode;
    std::function<QStringList()> pluginPhotoCollection;
    // Brings the facade up (QVApp::start).
    std::function<void()> startFacade;
    std::function<void(const QStringList&)> addNewStyles;
    std::function<QString()> userStylesDirectoryPath;
    // Launch-time services, in the order they run before launching finishes.
    std::function<void()> startStatistics;
    std::function<void()> setupLoggers;
    std::function<void()> fireHardwareReport;
    // Outside plug-in mode: turns on automatic update checks.
    std::function<void()> enableUpdateChecks;
    std::function<void()> checkForUpdates;
    std::function<void()> showAbout;
    std::function<bool(std::chrono::milliseconds)> cancelImageOperationsAndWait;
    std::function<void()> terminate; // ends the event loop
};

// Receives the application-level events: start-up, files opened through the
// system or handed over by a second launch, the main menu's commands and the
// end of the run. Owns the main window controller. Main thread only.
class QVAppDelegate : public QObject, public QVVantorelWindowControllerDelegate {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kFileCollectionInterval{250};

    // Brings the facade up, then observes the open screen's appearance.
    explicit QVAppDelegate(QVAppDelegateEnvironment environment = {}, QObject* parent = nullptr);
    ~QVAppDelegate() override;

    void applicationWillFinishLaunching();
    // Calls that arrive less than 0.25 s apart are handled as one list.
    void applicationOpenFiles(const QStringList& paths);
    bool applicationOpenUntitledFile();
    void applicationDidFinishLaunching();
    // Cancels image work (bounded), aborts a modal dialog and posts the
    // will-terminate notification.
    void applicationWillTerminate();
    // The session or the user asked the process to end (SIGTERM).
    void terminateWithoutConfirmation();

    QVVantorelWindowControlling* vantorelWindowController();
    QVMenu* mainMenu() const { return m_mainMenu.get(); }
    QVMenuItem* checkForUpdatesMenuItem() const { return m_checkForUpdatesItem; }
    int openRequestsAnswered() const { return m_openReplies; }
    bool startWindowIsPresented() const { return m_startWindowIsPresented; }

    void continueAppOpenFiles(const QStringList& paths);
    // Runs at once when the open screen is up; otherwise stores the action,
    // replacing one stored earlier.
    void waitForOpenViewToAppearWithCompletion(std::function<void()> completion);
    bool isMainWindowOpened() const;
    void showInitialWindow();
    void showOpenWindow();

    void vantorelWindowControllerWillCloseWindow(QVVantorelWindowControlling* controller) override;

public slots:
    // Menu commands; sender is the menu item.
    void addImages(QObject* sender);
    void addStyle(QObject* sender);
    void showStyleFolder(QObject* sender);
    void showAbout(QObject* sender);
    void onTellFriendItem(QObject* sender);
    void onEnableDisableSoundItem(QObject* sender);
    void installPlugins(QObject* sender);
    void hide(QObject* sender);
    void exitApp(QObject* sender);
    void menuSettingSwitched(QObject* sender);
    void onHelpMenuItem(QObject* sender);
    void checkForUpdates(QObject* sender);
    void closeKeyWindow(QObject* sender);
    bool validateMenuItem(QAction* item);

private:
    void onStartWindowDidAppear();
    void collectorFired();
    void dropWhenOpenViewAppears(const QStringList& paths);

    QVAppDelegateEnvironment m_env;
    std::unique_ptr<QVVantorelWindowControlling> m_windowController;
    std::unique_ptr<QVMenu> m_mainMenu;
    QVMenuItem* m_checkForUpdatesItem = nullptr;
    std::unique_ptr<QVDelayedCall> m_fileCollector;
    QStringList m_collectedPaths;
    QStringList m_pendingDropPaths; // kept until the open screen appears
    std::function<void()> m_startWindowPresentCompletion;
    bool m_startWindowIsPresented = false;
    int m_openReplies = 0;
    bool m_terminating = false;
    QVObserverToken m_openViewObserver;
    std::vector<QVObserverToken> m_stateObservers;
};
