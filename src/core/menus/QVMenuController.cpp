/*
 * Builds the title-bar, export and language menus, decides which items show and are enabled, and
 * routes a chosen item's action to an object that handles it. The menus, the import/export switch,
 * the validator and the fallback responder sit in one shared state without a lock, so the calls
 * belong on one thread. Menus register as they are constructed; opening one, or flipping the
 * switch, runs the validator over the items. The validator and the main menu must be installed
 * first: without them validation changes nothing and the menu lookups return null.
 */
#include "core/menus/QVMenuController.h"

#include "core/QVApp.h"
#include "core/QVAppHosts.h"
#include "core/QVResponder.h"
#include "core/QVCustomLanguages.h"
#include "core/QVSoundManager.h"
#include "core/QVStringHelpers.h"
#include "core/interfaces/QVExportServices.h"
#include "core/menus/QVMenu.h"
#include "core/menus/QVMenuItem.h"
#include "desktop/QVURLOpener.h"
#include "foundation/QVBundle.h"
#include "foundation/QVLog.h"
#include "foundation/QVNotificationCenter.h"
#include "foundation/QVUserDefaults.h"
#include "library/interfaces/QVAppManagers.h"
#include "services/QVSPluginModeManager.h"
#include "services/QVServiceAdditions.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QUrl>

namespace {

// The pointers are weak: a destroyed menu or responder reads as null here, and nothing in this
// state keeps one alive.
struct MenuState {
    QPointer<QVMenu> mainMenu;
    bool importExportEnabled = true;
    QPointer<QObject> defaultResponder;
    QVMenuController::Validator validator;
    QList<QPointer<QVMenu>> menus;
};

MenuState& state()
{
    // Allocated once and not freed, so it outlives static objects that may still use it at exit.
    static MenuState* s = new MenuState;
    return *s;
}

QVMenu* submenuOf(QAction* item) { return item ? qobject_cast<QVMenu*>(item->menu()) : nullptr; }

QVMenu* topLevelMenu(int tag)
{
    QVMenu* main = state().mainMenu;
    return main ? submenuOf(main->itemWithTag(tag)) : nullptr;
}

void setItemState(QAction* item, bool on)
{
    if (!item)
        return;
    // setChecked has no effect on an action that is not checkable, so this comes first.
    item->setCheckable(true);
    item->setChecked(on);
}

} // namespace

void QVMenuController::setMainMenu(QVMenu* mainMenu) { state().mainMenu = mainMenu; }
QVMenu* QVMenuController::mainMenu() { return state().mainMenu; }
QVMenu* QVMenuController::appMenu() { return topLevelMenu(QVMenuTag::AppMenu); }
QVMenu* QVMenuController::fileMenu() { return topLevelMenu(QVMenuTag::FileMenu); }
QVMenu* QVMenuController::settingsMenu() { return topLevelMenu(QVMenuTag::SettingsMenu); }

QAction* QVMenuController::editMenuItem()
{
    QVMenu* main = state().mainMenu;
    return main ? main->itemWithTag(QVMenuTag::EditMenu) : nullptr;
}

void QVMenuController::setEnabledImportExportMenu(bool enabled)
{
    // Stored before the revalidation, because currentValidationState reads it from here.
    state().importExportEnabled = enabled;
    revalidateAllMenus();
}

bool QVMenuController::isImportExportMenuEnabled() { return state().importExportEnabled; }

QVMenu* QVMenuController::vantorelTitleBarMenuWithTarget(QObject* target)
{
    // The menu has no parent, so the caller owns it. In plug-in mode File gets an Apply and Cancel
    // pair of its own, since an item is owned by the menu it was added to.
    auto* menu = new QVMenu;
    if (QVSPluginModeManager::sharedManager().isPluginMode()) {
        addPluginFileItemsToMenu(menu, target);
        if (QVMenu* file = fileMenu())
            addPluginFileItemsToMenu(file, target);
    } else {
        addFileItemsToMenu(menu, target);
    }
    return menu;
}

void QVMenuController::addFileItemsToMenu(QVMenu* menu, QObject* target)
{
    auto* open = new QVMenuItem(QStringLiteral("Open More Images..."), "onOpenFilesMenuItem", QStringLiteral("o"));
    open->setTag(QVMenuTag::OpenMoreImages);
    auto* startOver = new QVMenuItem(QStringLiteral("Start Over"), "onStartOverMenuItem", QStringLiteral("n"));
    startOver->setTag(QVMenuTag::StartOver);
    auto* support = new QVMenuItem(QStringLiteral("Contact Support"), "onHelpMenuItem", QString());
    support->setTag(QVMenuTag::ContactSupport);
    auto* quit = new QVMenuItem(QStringLiteral("Quit <AppName>"), "exitApp", QStringLiteral("q"));
    // Set here because Quit is left out of the setTargetForMenuItems call below, which gives the
    // other keyed items their modifier.
    quit->setKeyEquivalentModifierMask(QVMenuItem::kCommandModifier);
    quit->setTag(QVMenuTag::Quit);

    menu->addItem(open);
    menu->addItem(startOver);
    menu->addItem(QVMenuItem::separatorItem());
    menu->addItem(support);
    menu->addItem(QVMenuItem::separatorItem());
    menu->addItem(quit);
    // Quit keeps no target: it goes to the application delegate.
    setTargetForMenuItems(target, {open, startOver, support});
}

void QVMenuController::addPluginFileItemsToMenu(QVMenu* menu, QObject* target)
{
    auto* apply = new QVMenuItem(QStringLiteral("Apply"), "applyPlugin", QStringLiteral("a"));
    apply->setTag(QVMenuTag::PluginApply);
    auto* cancel = new QVMenuItem(QStringLiteral("Cancel"), "cancelPlugin", QStringLiteral("s"));
    cancel->setTag(QVMenuTag::PluginCancel);
    menu->addItem(apply);
    menu->addItem(cancel);
    setTargetForMenuItems(target, {apply, cancel});
}

void QVMenuController::setTargetForMenuItems(QObject* target, const QList<QVMenuItem*>& items)
{
    for (QVMenuItem* item : items) {
        if (!item->keyEquivalent().isEmpty())
            item->setKeyEquivalentModifierMask(QVMenuItem::kCommandModifier);
        item->setTarget(target);
    }
}

void QVMenuController::addExportSubmenuToFileMenuWithTarget(QObject* target)
{
    QVMenu* file = fileMenu();
    // At least three items are needed for position 3: with four the submenu goes before the last
    // one, with exactly three it is appended.
    if (file && file->numberOfItems() > 2)
        addExportSubmenuToMenu(file, target, 3);
}

void QVMenuController::addExportSubmenuToMenu(QVMenu* menu, QObject* target, int index)
{
    if (!menu)
        return;
    QVMenu* submenu = createExportMenuWithTarget(target);
    auto* item = new QVMenuItem(QStringLiteral("Export"), QByteArray(), QString());
    item->setTag(QVMenuTag::Export);
    // setParent with a parent alone would clear the window flags and turn the popup into an
    // embedded child widget, so they are passed along. The parent owns the submenu; the item only
    // refers to it.
    submenu->setParent(menu, submenu->windowFlags());
    item->setMenu(submenu);
    if (index == kAppendIndex)
        menu->addItem(item);
    else
        menu->insertItem(item, index);
}

QVMenu* QVMenuController::createExportMenuWithTarget(QObject* target)
{
    auto* menu = new QVMenu;
    for (const QVExportMenuItem& exportItem : QVExportItemsProvider::exportItems()) {
        QString title = QVLocalized(exportItem.title);
        if (exportItem.type != QVMenuTag::OneImageUploadExport)
            title = QVCapitalizedString(title);
        QVMenuItem* item = QVMenuItem::plainItem(title, "onExportMenuItemSelected");
        // The export item's own icon wins; the bundled png is looked up only when that icon is
        // null and a name is given.
        QIcon icon = exportItem.image;
        if (icon.isNull() && !exportItem.smallImageName.isEmpty())
            icon = QIcon(QVBundle::mainBundle().pathForResource(exportItem.smallImageName, QStringLiteral("png")));
        item->setIcon(icon);
        item->setTarget(target);
        // The tag is the export type, which lets validateMenuItem recognise the one-image upload;
        // the represented object carries the whole export item to the action's receiver.
        item->setTag(int(exportItem.type));
        item->setRepresentedObject(QVariant::fromValue(exportItem));
        // Disabled until validation or updateExportSubmenu turns it on.
        item->setEnabled(false);
        menu->addItem(item);
    }
    return menu;
}

void QVMenuController::deleteExportSubmenuFromFileMenu() { deleteItemWithTag(QVMenuTag::Export, fileMenu()); }
void QVMenuController::deleteExportSubmenuFromMenu(QVMenu* menu) { deleteItemWithTag(QVMenuTag::Export, menu); }

void QVMenuController::deleteItemWithTag(int tag, QVMenu* menu)
{
    if (!menu)
        return;
    QAction* item = menu->itemWithTag(tag);
    if (!item)
        return;
    // Fetched first, because the item is scheduled for deletion below and does not own its
    // submenu.
    QMenu* submenu = item->menu();
    if (submenu) {
        for (QAction* child : submenu->actions()) {
            if (auto* menuItem = qobject_cast<QVMenuItem*>(child))
                menuItem->setRepresentedObject(QVariant());
            // The children are detached, not deleted; they are still owned by the submenu and go
            // with it.
            submenu->removeAction(child);
        }
    }
    menu->removeItem(item);
    if (submenu && submenu->parent() == menu)
        submenu->deleteLater();
}

void QVMenuController::updateExportSubmenu()
{
    QVMenu* file = fileMenu();
    QAction* exportItem = file ? file->itemWithTag(QVMenuTag::Export) : nullptr;
    QMenu* submenu = exportItem ? exportItem->menu() : nullptr;
    if (!submenu)
        return;
    for (QAction* child : submenu->actions()) {
        // With autoenables off, validateMenu skips these items and they follow the import/export
        // switch alone. A later change of the switch therefore needs another call of this method
        // to reach them.
        if (auto* menuItem = qobject_cast<QVMenuItem*>(child))
            menuItem->setAutoenables(false);
        child->setEnabled(state().importExportEnabled);
    }
}

QVMenu* QVMenuController::createLanguagesMenuWithTarget(QObject* target)
{
    auto* menu = new QVMenu;
    for (const QVCustomLanguageItem& language : QVCustomLanguagesDataSource::languageItems()) {
        QVMenuItem* item = QVMenuItem::plainItem(QVCapitalizedString(QVLocalized(language.title())),
                                                 "onLanguageMenuItemSelected");
        // The check mark is set once, when the menu is built; a later language change is not
        // tracked here.
        item->setState(QVCustomLanguages::shared().customLanguageIsActive(language));
        item->setTarget(target);
        item->setTag(int(language.type()));
        item->setRepresentedObject(QVariant::fromValue(language.langCode()));
        item->setEnabled(false);
        menu->addItem(item);
    }
    return menu;
}

void QVMenuController::addLanguagesSubmenuToSettingMenuWithTarget(QObject* target)
{
    QVMenu* settings = settingsMenu();
    // With no items the index is -1, for which value() returns null. The last Settings item is
    // taken to be Languages, whatever its title.
    QAction* last = settings ? settings->actions().value(settings->numberOfItems() - 1) : nullptr;
    if (!last)
        return;
    QVMenu* languages = createLanguagesMenuWithTarget(target);
    languages->setParent(settings, languages->windowFlags());
    last->setMenu(languages);
}

void QVMenuController::deselectLanguageItems()
{
    // Finds the language menu by position, where addLanguagesSubmenuToSettingMenuWithTarget
    // attached it, and does nothing before that call.
    QVMenu* settings = settingsMenu();
    QAction* last = settings ? settings->actions().value(settings->numberOfItems() - 1) : nullptr;
    if (QMenu* languages = last ? last->menu() : nullptr)
        for (QAction* item : languages->actions())
            item->setChecked(false);
}

void QVMenuController::updateFileSettingsSubmenu()
{
    QVMenu* settings = settingsMenu();
    if (!settings)
        return;
    setItemState(settings->itemWithTag(QVMenuTag::LensCorrection), QVApp::autoLensCorrectionEnabled());
    setItemState(settings->itemWithTag(QVMenuTag::FaceEnhancer), QVApp::faceEnhancerEnabled());
    setItemState(settings->itemWithTag(QVMenuTag::EyesEnlarge), QVApp::eyesEnlargeEnabled());
}

void QVMenuController::updateEditMenu()
{
    if (QAction* edit = editMenuItem())
        edit->setVisible(false);
}

// Sets visibility on the item itself but only returns the enabled state, which the caller must
// apply. Both start from visible and enabled, so a tag without a case is shown and enabled. The
// lens, face and eye cases also refresh the check mark, and the sound case rewrites the title.
bool QVMenuController::validateMenuItem(QAction* item, const QVMenuValidationState& s)
{
    if (!item)
        return false;
    const bool P = s.pluginMode, R = s.processing, X = s.exporting, H = s.importExportEnabled;
    const int N = s.pathCount;
    bool hidden = false;
    bool enabled = true;
    auto* menuItem = qobject_cast<QVMenuItem*>(item);
    switch (QVMenuItemTag(item)) {
    case QVMenuTag::InterfaceCommand:
        hidden = P || N == 0;
        break;
    case QVMenuTag::AddStyle:
    case QVMenuTag::ShowStyleFolder:
    case QVMenuTag::InstallPlugins:
        hidden = P;
        enabled = H;
        break;
    case QVMenuTag::SoundSwitch:
        item->setText(QVLocalized(s.soundsDisabled ? QStringLiteral("Enable Sounds") : QStringLiteral("Disable Sounds"),
                                  QStringLiteral("LocalizedMenuItem")));
        break;
    case QVMenuTag::TellFriend:
        hidden = P;
        break;
    // Judged on the active window: there must be one that is visible and is not a modal dialog.
    case QVMenuTag::CloseWindow:
        hidden = !s.keyWindowVisible || s.keyWindowIsModalPanel;
        break;
    case QVMenuTag::OpenMoreImages:
        hidden = P || N == 0;
        enabled = H;
        break;
    case QVMenuTag::StartOver:
        hidden = P || N == 0;
        break;
    case QVMenuTag::PluginApply:
        hidden = R;
        break;
    case QVMenuTag::PluginCancel:
        // In plug-in mode Cancel also ends the run when nothing is exporting.
        hidden = !X && !P;
        break;
    // Needs a RAW file among the sources, on top of the rule shared with the next cases: nothing
    // processing or exporting, and import/export on.
    case QVMenuTag::LensCorrection:
        enabled = !R && !X && H && s.hasRAWFiles;
        setItemState(item, s.lensCorrection);
        break;
    // Kept hidden in every state; the enabled result is still worked out for the caller.
    case QVMenuTag::ColorTemperature:
        hidden = true;
        enabled = !R && !X && H;
        break;
    case QVMenuTag::FaceEnhancer:
        enabled = !R && !X && H;
        setItemState(item, s.faceEnhancer);
        break;
    // Depends on Face Enhancement: with that off the item is disabled, but its check mark still
    // shows its own setting.
    case QVMenuTag::EyesEnlarge:
        enabled = !R && !X && H && s.faceEnhancer;
        setItemState(item, s.eyesEnlarge);
        break;
    case QVMenuTag::ApplyToAll:
        // With five photos and one selected the item can show; with one photo, or with two
        // selected, it is hidden.
        enabled = !X && N >= 2 && H && s.selectedCount == 1;
        hidden = !enabled;
        break;
    case QVMenuTag::HelpPage:
    case QVMenuTag::ContactSupport:
    case QVMenuTag::SuggestFeature:
        // Without a host these would do nothing: say so instead.
        enabled = s.helpPagesConfigured;
        item->setToolTip(enabled ? QString() : helpNotConfiguredToolTip());
        break;
    case QVMenuTag::OneImageUploadExport:
        // Language items use their own type as tag, so the number alone could match one; the
        // action name confirms an export item.
        if (menuItem && menuItem->actionName() == "onExportMenuItemSelected")
            enabled = N == 1;
        break;
    default:
        break;
    }
    item->setVisible(!hidden);
    return enabled;
}

QVMenuValidationState QVMenuController::currentValidationState(int pathCount)
{
    QVMenuValidationState s;
    s.pluginMode = QVApp::isPluginMode();
    s.processing = QVApp::isProcessingImages();
    s.exporting = QVApp::exporting();
    s.pathCount = pathCount;
    s.importExportEnabled = state().importExportEnabled;
    s.soundsDisabled = QVSoundManager::soundsDisabled();
    QWidget* key = QApplication::activeWindow();
    s.keyWindowVisible = key && key->isVisible();
    s.keyWindowIsModalPanel = key && qobject_cast<QDialog*>(key) && key->isModal();
    // Without a source manager the RAW and selection fields keep their defaults.
    if (QVSourceManaging* sources = QVApp::sourceManager()) {
        s.hasRAWFiles = sources->hasRAWFiles();
        s.selectedCount = int(sources->selectedImagesPaths().size());
    }
    s.lensCorrection = QVApp::autoLensCorrectionEnabled();
    s.faceEnhancer = QVApp::faceEnhancerEnabled();
    s.eyesEnlarge = QVApp::eyesEnlargeEnabled();
    // One page stands for all three: they differ only in path, and the host decides whether a URL
    // is made.
    s.helpPagesConfigured = helpPageURL(QVMenuTag::HelpPage).has_value();
    return s;
}

bool QVMenuController::validateMenuItem(QAction* item, int pathCount)
{
    return validateMenuItem(item, currentValidationState(pathCount));
}

QString QVMenuController::webHost()
{
    return QVAppSetting(QStringLiteral("QVWebHost"));
}

std::optional<QUrl> QVMenuController::helpPageURL(int tag)
{
    QString page;
    switch (tag) {
    case QVMenuTag::HelpPage:
        page = QStringLiteral("/rd/inapp_help");
        break;
    case QVMenuTag::ContactSupport:
        page = QStringLiteral("/rd/support");
        break;
    case QVMenuTag::SuggestFeature:
        page = QStringLiteral("/rd/suggest-feature");
        break;
    default:
        return std::nullopt;
    }
    const QString host = webHost();
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setAuthority(host);
    url.setPath(page);
    // The host comes from settings: anything but a plain host[:port] is refused.
    if (host.isEmpty() || !url.isValid() || url.host().isEmpty() || host.contains(QLatin1Char('/'))
        || host.contains(QLatin1Char('@')))
        return std::nullopt;
    return url;
}

QString QVMenuController::helpNotConfiguredToolTip()
{
    return QVLocalized(QStringLiteral("Help pages are not configured for this installation."));
}

void QVMenuController::handleHelpMenuActionForItem(QAction* item)
{
    const int tag = QVMenuItemTag(item);
    // Feedback needs no web host, so it is handled before a URL is looked up.
    if (tag == QVMenuTag::Feedback) {
        QVNotificationCenter::defaultCenter().post(QStringLiteral("QVShowFeedbackWindowClicked"));
        return;
    }
    if (const std::optional<QUrl> url = helpPageURL(tag))
        QVURLOpener::openURL(*url);
    else if (tag == QVMenuTag::HelpPage || tag == QVMenuTag::ContactSupport || tag == QVMenuTag::SuggestFeature)
        QVLogWarning("no usable web host is configured; help page not opened");
}

bool QVMenuController::sendAction(QVMenuItem* item)
{
    if (!item || item->actionName().isEmpty())
        return false;
    const char* action = item->actionName().constData();
    // A set target is the only receiver tried: if it does not take the action, the responder chain
    // is not searched.
    if (item->target())
        return QVPerformSelector(item->target(), action, item);
    // Without a target the action travels the responder chain: the focused
    // widget and its parents, then the application delegate.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        if (QVRespondsToAction(widget, item->actionName()))
            return QVPerformSelector(widget, action, item);
    // Reached only when no widget in the focus chain responds; the first that does ends the
    // search, whatever its result.
    if (QObject* responder = state().defaultResponder.data(); responder && QVPerformSelector(responder, action, item))
        return true;
    QVLogDebug("menu action %s was not handled", action);
    return false;
}

void QVMenuController::setDefaultResponder(QObject* responder) { state().defaultResponder = responder; }
void QVMenuController::setValidator(Validator validator) { state().validator = std::move(validator); }

void QVMenuController::validateMenu(QVMenu* menu)
{
    if (!menu || !state().validator)
        return;
    // A copy, so a validator that installs another one does not destroy the function while it
    // runs.
    const Validator validator = state().validator;
    for (QAction* item : menu->actions()) {
        if (item->isSeparator())
            continue;
        // Items that hold a submenu are containers: only their items are validated.
        if (auto* submenu = qobject_cast<QVMenu*>(item->menu())) {
            // Recursing keeps nested items current before their submenu opens, while the container
            // keeps its own enabled state.
            validateMenu(submenu);
            continue;
        }
        auto* menuItem = qobject_cast<QVMenuItem*>(item);
        if (!menuItem || menuItem->autoenables())
            item->setEnabled(validator(item));
    }
}

void QVMenuController::validateItem(QAction* item)
{
    // Does not look at autoenables; QVKeyEquivalents::ownerFor tests it before calling.
    if (item && state().validator)
        item->setEnabled(state().validator(item));
}

void QVMenuController::revalidateAllMenus()
{
    QList<QPointer<QVMenu>>& menus = state().menus;
    // Entries of destroyed menus have become null and are dropped here.
    menus.removeAll(QPointer<QVMenu>());
    // Loops over a copy, because a validator that creates a menu appends to this list. Menus
    // inside another QVMenu are skipped, as validateMenu reaches them from their parent.
    for (const QPointer<QVMenu>& menu : QList<QPointer<QVMenu>>(menus))
        if (menu && !qobject_cast<QVMenu*>(menu->parent()))
            validateMenu(menu);
}

void QVMenuController::registerMenu(QVMenu* menu) { state().menus.append(menu); }
