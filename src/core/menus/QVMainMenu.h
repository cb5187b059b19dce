#pragma once

class QVMenu;
class QVMenuItem;

// The main menu, built in code: the application, File, Settings, Edit and
// Help menus with their tags. Its commands carry no target, so they reach the
// focused widget or the application delegate (QVMenuController::sendAction).
struct QVMainMenu {
    QVMenu* mainMenu = nullptr;              // owned by the caller
    QVMenuItem* checkForUpdatesMenuItem = nullptr;

    static QVMainMenu build();
};
