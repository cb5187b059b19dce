#pragma once

#include "window/QVWindowScreens.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QVMenuItem;
class QVWindowLibrary;

// What the main window controller reaches outside itself. standard() wires
// the application's services; tests replace what they observe. Main thread.
struct QVWindowControllerEnvironment {
    std::shared_ptr<QVWindowLibrary> library;
    QVWindowScreenFactory screens;
    QVTransitionCoordinatorFactory coordinator;

    std::function<bool()> isPluginMode;
    // The key that asks a drag to replace the single photo (Ctrl here).
    std::function<bool()> commandKeyHeld;
    // Main-queue scheduling: after a delay, and on the next turn.
    std::function<void(double seconds, std::function<void()>)> dispatchAfter;
    std::function<void(std::function<void()>)> dispatchAsync;

    std::function<void(const QStringList&)> addNewStyles;
    // The open-panel sheet: the chosen paths, nothing on cancel.
    std::function<void(std::function<void(const std::optional<QStringList>&)>)> chooseFiles;
    // The start-over question: quit, save-first and cancel buttons; a QVAlertResult.
    std::function<int(bool quit, bool save, bool cancel)> askStartOver;
    std::function<void()> playDropSounds;
    std::function<void(const QStringList&)> trackImageLoad;
    std::function<void(unsigned type, int code)> trackEvent;
    std::function<bool()> exported;
    std::function<void(bool)> setExported;
    std::function<void()> cancelProcessingAndClean;
    std::function<QStringList()> samplePaths;
    std::function<quint32()> random;

    // Plug-in controller.
    std::function<void()> cancelPlugin;
    std::function<void()> installPlugins;
    std::function<void()> checkFirstLaunchInstallPlugin;

    // Menus.
    std::function<QMenu*(QObject* target)> makeTitleBarMenu;
    std::function<void(QMenu* titleBarMenu, QObject* target)> addExportSubmenus;
    std::function<void(QMenu* titleBarMenu)> deleteExportSubmenus;
    std::function<bool(QAction* item, int pathCount)> validateMenuItem;
    std::function<void(QAction* item)> handleHelp;
    // The language item was chosen (custom languages and the restart alert).
    std::function<void(QVMenuItem* item)> switchLanguage;
    std::function<void()> showFeedback;
    // The open screen appeared: the launch is complete for the event tracker.
    std::function<void()> openScreenDidAppear;
    // The main menu's top-level items (each holds a menu), whose keys the window answers too.
    std::function<QList<QAction*>()> mainMenuActions;

    static QVWindowControllerEnvironment standard(std::shared_ptr<QVWindowLibrary> library);
};
