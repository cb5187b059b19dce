/*
 * Builds the main menu tree from literal tables and returns it with a pointer to the update item.
 * Each table row becomes an item or a separator, and each finished submenu is a child of the
 * parentless main menu, so deleting that menu frees the tree. Tags let QVMenuController find the
 * menus and items again. Two positions matter there as well: the Export submenu is inserted at
 * index 3 of File, and the last Settings item receives the language list.
 */
#include "core/menus/QVMainMenu.h"

#include "core/menus/QVMenu.h"
#include "core/menus/QVMenuController.h"
#include "core/menus/QVMenuItem.h"

#include <initializer_list>

namespace {

// One row of a menu table. The strings must not be null, since their first character is tested; an
// empty key means no shortcut, and an empty action leaves sendAction nothing to send.
struct Entry {
    const char* title;     // empty: a separator
    const char* action;
    const char* key;       // with Command
    int tag;
};

QVMenu* addSubmenu(QVMenu* main, const char* title, int tag, std::initializer_list<Entry> entries)
{
    auto* menu = new QVMenu(QString::fromUtf8(title), main);
    for (const Entry& entry : entries) {
        if (!*entry.title) {
            menu->addItem(QVMenuItem::separatorItem());
            continue;
        }
        auto* item = new QVMenuItem(QString::fromUtf8(entry.title), entry.action, QString::fromUtf8(entry.key));
        if (*entry.key)
            item->setKeyEquivalentModifierMask(QVMenuItem::kCommandModifier);
        item->setTag(entry.tag);
        menu->addItem(item);
    }
    // The menu action, not the menu, carries the tag that itemWithTag looks up. Tag 0 is shared by
    // many entries, so it cannot single one out.
    QAction* menuItem = menu->menuAction();
    QVSetMenuItemTag(menuItem, tag);
    main->addAction(menuItem);
    return menu;
}

} // namespace

QVMainMenu QVMainMenu::build()
{
    QVMainMenu result;
    auto* main = new QVMenu;
    result.mainMenu = main;

    QVMenu* app = addSubmenu(main, "<AppName>", QVMenuTag::AppMenu,
                             {{"About <AppName>", "showAbout", "", 0},
                              {"Check for Updates...", "checkForUpdates", "", 0},
                              {"", "", "", 0},
                              {"Add Style...", "addStyle", "", QVMenuTag::AddStyle},
                              {"Show Styles Folder", "showStyleFolder", "", QVMenuTag::ShowStyleFolder},
                              {"Install Plug-ins...", "installPlugins", "", QVMenuTag::InstallPlugins},
                              {"Disable Sounds", "onEnableDisableSoundItem", "", QVMenuTag::SoundSwitch},
                              {"Tell a Friend...", "onTellFriendItem", "", QVMenuTag::TellFriend},
                              {"", "", "", 0},
                              {"Hide <AppName>", "hide", "h", 0},
                              {"Quit <AppName>", "exitApp", "q", QVMenuTag::Quit}});
    // Index 1 is the second row above: About is 0, Check for Updates is 1. A row put before it
    // would make this pointer name another item.
    result.checkForUpdatesMenuItem = qobject_cast<QVMenuItem*>(app->itemAtIndex(1));

    // Open, Start Over and the separator take indexes 0 to 2, so an insert at 3 lands before Close
    // Window, which moves to 4.
    addSubmenu(main, "File", QVMenuTag::FileMenu,
               {{"Open...", "addImages", "o", 0},
                // Targeted at the main window controller once it exists.
                {"Start Over", "onStartOverMenuItem", "", QVMenuTag::InterfaceCommand},
                {"", "", "", 0},
                // The Export submenu goes in here, as the fourth item.
                {"Close Window", "closeKeyWindow", "w", QVMenuTag::CloseWindow}});

    // Languages must stay the last row, because the language submenu is attached to whatever item
    // ends this menu.
    QVMenu* settings = addSubmenu(main, "Settings", QVMenuTag::SettingsMenu,
                                  {{"Automatic Lens Correction", "menuSettingSwitched", "", QVMenuTag::LensCorrection},
                                   {"Automatic Color Temperature", "menuSettingSwitched", "", QVMenuTag::ColorTemperature},
                                   {"Face Enhancement", "menuSettingSwitched", "", QVMenuTag::FaceEnhancer},
                                   {"Eye Enlargement", "menuSettingSwitched", "", QVMenuTag::EyesEnlarge},
                                   {"", "", "", 0},
                                   {"Apply Settings to All Photos", "menuSettingSwitched", "", QVMenuTag::ApplyToAll},
                                   {"", "", "", 0},
                                   {"Languages", "", "", 0}});
    // Each tag listed here needs a row in the table above, because itemWithTag returns null for a
    // missing one.
    for (int tag : {QVMenuTag::LensCorrection, QVMenuTag::ColorTemperature, QVMenuTag::FaceEnhancer,
                    QVMenuTag::EyesEnlarge})
        settings->itemWithTag(tag)->setCheckable(true);

    // The menu stays hidden and its keys are left to the application object
    // (QVApplication), so Ctrl+A can still mean Apply in plug-in mode.
    addSubmenu(main, "Edit", QVMenuTag::EditMenu,
               {{"Undo", "undo", "", 0}, {"Redo", "redo", "", 0}, {"", "", "", 0}, {"Cut", "cut", "", 0},
                {"Copy", "copy", "", 0}, {"Paste", "paste", "", 0}, {"Select All", "selectAll", "", 0}});

    addSubmenu(main, "Help", 0,
               {{"<AppName> Help", "onHelpMenuItem", "", QVMenuTag::HelpPage},
                {"Contact Support", "onHelpMenuItem", "", QVMenuTag::ContactSupport},
                {"Send Feedback...", "onHelpMenuItem", "", QVMenuTag::Feedback},
                {"Suggest a Feature", "onHelpMenuItem", "", QVMenuTag::SuggestFeature}});
    return result;
}
