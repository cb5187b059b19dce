#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <climits>
#include <functional>
#include <optional>

#include <QUrl>

class QAction;
class QVMenu;
class QVMenuItem;

// Tags by which the menus and their commands are found.
namespace QVMenuTag {
constexpr int AppMenu = 10000;
constexpr int FileMenu = 20000;
constexpr int SettingsMenu = 20700;
constexpr int EditMenu = 70000;
constexpr int InterfaceCommand = 1402;
constexpr int AddStyle = 10100;
constexpr int ShowStyleFolder = 10200;
constexpr int InstallPlugins = 10300;
constexpr int SoundSwitch = 10400;
constexpr int TellFriend = 10500;
constexpr int CloseWindow = 10600;
constexpr int Quit = 10700;
constexpr int OpenMoreImages = 20200;
constexpr int StartOver = 20300;
constexpr int PluginApply = 20400;
constexpr int PluginCancel = 20500;
constexpr int Export = 20600;
constexpr int LensCorrection = 20701;
constexpr int ColorTemperature = 20702;
constexpr int FaceEnhancer = 20704;
constexpr int EyesEnlarge = 20705;
constexpr int ApplyToAll = 20708;
constexpr int HelpPage = 30100;
constexpr int ContactSupport = 30200;
constexpr int Feedback = 30300;
constexpr int SuggestFeature = 30400;
constexpr int OneImageUploadExport = 6;
} // namespace QVMenuTag

// Everything the validation rules read, gathered once per validation.
struct QVMenuValidationState {
    bool pluginMode = false;        // P
    bool processing = false;        // R
    bool exporting = false;         // X
    int pathCount = 0;              // N
    bool importExportEnabled = true; // H
    bool soundsDisabled = false;
    bool keyWindowVisible = true;
    bool keyWindowIsModalPanel = false;
    bool hasRAWFiles = false;
    int selectedCount = 0;
    bool lensCorrection = false;
    bool faceEnhancer = false;
    bool eyesEnlarge = false;
    bool helpPagesConfigured = false; // a usable web host is set
};

// The menus: the main menu found by tag, the title-bar menu, the Export and
// Languages submenus, the toggle states, validation and the Help commands.
// Class operations only; main thread only.
class QVMenuController {
public:
    static constexpr int kAppendIndex = INT_MAX;

    // The main menu (its items are the top-level menus); the application installs it.
    static void setMainMenu(QVMenu* mainMenu);
    static QVMenu* mainMenu();
    static QVMenu* appMenu();
    static QVMenu* fileMenu();
    static QVMenu* settingsMenu();
    static QAction* editMenuItem();

    static void setEnabledImportExportMenu(bool enabled);
    static bool isImportExportMenuEnabled();

    static QVMenu* vantorelTitleBarMenuWithTarget(QObject* target);
    static void addFileItemsToMenu(QVMenu* menu, QObject* target);
    static void addPluginFileItemsToMenu(QVMenu* menu, QObject* target);
    static void setTargetForMenuItems(QObject* target, const QList<QVMenuItem*>& items);

    static void addExportSubmenuToFileMenuWithTarget(QObject* target);
    static void addExportSubmenuToMenu(QVMenu* menu, QObject* target, int index = 0);
    static QVMenu* createExportMenuWithTarget(QObject* target);
    static void deleteExportSubmenuFromFileMenu();
    static void deleteExportSubmenuFromMenu(QVMenu* menu);
    static void deleteItemWithTag(int tag, QVMenu* menu);
    static void updateExportSubmenu();

    static QVMenu* createLanguagesMenuWithTarget(QObject* target);
    static void addLanguagesSubmenuToSettingMenuWithTarget(QObject* target);
    static void deselectLanguageItems();

    static void updateFileSettingsSubmenu();
    static void updateEditMenu();

    // Sets the item's hidden state and answers whether it is enabled.
    static bool validateMenuItem(QAction* item, const QVMenuValidationState& state);
    // The same with the facade's current state and the given photo count.
    static bool validateMenuItem(QAction* item, int pathCount);
    static QVMenuValidationState currentValidationState(int pathCount);

    static void handleHelpMenuActionForItem(QAction* item);
    // The HTTPS page of a web Help item (30100, 30200, 30400) on the web host;
    // nothing for other tags or when no usable host is configured.
    static std::optional<QUrl> helpPageURL(int tag);
    static QString helpNotConfiguredToolTip();
    // The web host of the help pages; a setting ("QVWebHost" in the user
    // defaults or the bundle's Info.plist), empty when none is configured.
    static QString webHost();

    // Delivery of an item's action: its target, else the default responder
    // (the application delegate). False when no one handled it.
    static bool sendAction(QVMenuItem* item);
    static void setDefaultResponder(QObject* responder);
    // Answers an item's enabled state; the application delegate installs it.
    using Validator = std::function<bool(QAction*)>;
    static void setValidator(Validator validator);
    // Enables or disables every validating item of the menu and its submenus.
    static void validateMenu(QVMenu* menu);
    // The same for one item; without a validator the item keeps its state.
    static void validateItem(QAction* item);
    // The same for every live menu: called when the state the rules read changes.
    static void revalidateAllMenus();
    static void registerMenu(QVMenu* menu);
};
