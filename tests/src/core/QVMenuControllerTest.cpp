/*
 * Exercises the static menu controller: building the title-bar menu and the Export submenu,
 * inserting and removing that submenu, validating items against a QVMenuValidationState, and
 * acting on help items. Items are identified by their tags throughout. Validation returns whether
 * an item is enabled and also updates the item itself, for example its visibility, title or tool
 * tip. The main menu, default responder, export provider, URL handler and standard defaults are
 * shared by the whole process, so the tests that set them put them back before they end.
 */
#include "core/interfaces/QVExportServices.h"
#include "core/menus/QVMainMenu.h"
#include "core/menus/QVMenu.h"
#include "core/menus/QVMenuController.h"
#include "core/menus/QVMenuItem.h"
#include "desktop/QVURLOpener.h"
#include "foundation/QVNotificationCenter.h"
#include "foundation/QVUserDefaults.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <QKeySequence>
#include <memory>

namespace {

// Has slots for the two items that the title-bar test triggers; one common list shows the order of
// delivery as well.
class Receiver : public QObject {
    Q_OBJECT
public:
    QStringList received;
public slots:
    void onOpenFilesMenuItem(QObject*) { received << "open"; }
    void exitApp(QObject*) { received << "exit"; }
};

// Gives null when no item has the tag or when the item found is not a QVMenuItem. The callers use
// the result directly, so they must ask for a tag that exists.
QVMenuItem* itemWithTag(QVMenu* menu, int tag) { return qobject_cast<QVMenuItem*>(menu->itemWithTag(tag)); }

TEST(MenuController, TitleBarMenuItemsTagsKeysAndTargets)
{
    Receiver target;
    std::unique_ptr<QVMenu> menu(QVMenuController::vantorelTitleBarMenuWithTarget(&target));
    // The six items include the separators at indices 2 and 4, which is why the rows skip those
    // numbers. The rows index into the menu, so a wrong count ends the test here.
    ASSERT_EQ(menu->numberOfItems(), 6);
    struct Row {
        int index, tag;
        const char* title;
        QKeySequence shortcut;
        bool targeted;
    };
    // The last column says whether the item carries the target passed to the builder: Quit does
    // not, the other three do.
    const Row rows[] = {
        {0, QVMenuTag::OpenMoreImages, "Open More Images...", QKeySequence("Ctrl+O"), true},
        {1, QVMenuTag::StartOver, "Start Over", QKeySequence("Ctrl+N"), true},
        {3, QVMenuTag::ContactSupport, "Contact Support", QKeySequence(), true},
        {5, QVMenuTag::Quit, "Quit Vantorel", QKeySequence("Ctrl+Q"), false},
    };
    for (const Row& row : rows) {
        auto* item = qobject_cast<QVMenuItem*>(menu->itemAtIndex(row.index));
        ASSERT_NE(item, nullptr) << row.title;
        EXPECT_EQ(item->tag(), row.tag) << row.title;
        EXPECT_EQ(item->title(), row.title);
        EXPECT_EQ(item->shortcut(), row.shortcut) << row.title;
        EXPECT_EQ(item->target() == &target, row.targeted) << row.title;
    }
    EXPECT_TRUE(menu->itemAtIndex(2)->isSeparator());
    EXPECT_TRUE(menu->itemAtIndex(4)->isSeparator());

    // Quit has no target: it reaches the default responder.
    QVMenuController::setDefaultResponder(&target);
    itemWithTag(menu.get(), QVMenuTag::Quit)->trigger();
    itemWithTag(menu.get(), QVMenuTag::OpenMoreImages)->trigger();
    EXPECT_EQ(target.received, (QStringList{"exit", "open"}));
    // The target is a local object, so the controller must let go of it before the test returns.
    QVMenuController::setDefaultResponder(nullptr);
}

TEST(MenuController, KeyEquivalentsMapCommandToCtrlAndCapitalsToShift)
{
    EXPECT_EQ(QVMenuItem::shortcutFor("z", QVMenuItem::kCommandModifier), QKeySequence("Ctrl+Z"));
    // The capital letter alone adds Shift; the modifier argument is the same as for "z".
    EXPECT_EQ(QVMenuItem::shortcutFor("Z", QVMenuItem::kCommandModifier), QKeySequence("Ctrl+Shift+Z"));
    EXPECT_EQ(QVMenuItem::shortcutFor("a", 0), QKeySequence("A"));
    // Without a key the modifier is ignored, so an item with no key gets an empty shortcut and not
    // a bare Ctrl.
    EXPECT_EQ(QVMenuItem::shortcutFor("", QVMenuItem::kCommandModifier), QKeySequence());
}

// Replaces the export provider with three fixed items of types 0, 2 and 6, so the counts, titles
// and tags expected below do not depend on which export services exist.
class ExportMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QVExportItemsProvider::setProvider([] {
            return QList<QVExportMenuItem>{{"export to disk", 0, {}, {}}, {"send by mail", 2, {}, {}},
                                           {"upload to myService", 6, {}, {}}};
        });
    }
    void TearDown() override { QVExportItemsProvider::setProvider({}); }

    // Builds a menu of untagged items, "Item 0" onwards, to serve as neighbours for an inserted
    // Export item. The caller owns the menu.
    std::unique_ptr<QVMenu> menuWithItems(int count)
    {
        auto menu = std::make_unique<QVMenu>();
        for (int i = 0; i < count; ++i)
            menu->addItem(new QVMenuItem(QStringLiteral("Item %1").arg(i), "noop", QString()));
        return menu;
    }
};

TEST_F(ExportMenuTest, ExportItemsKeepTypeAsTagAndCapitaliseExceptTheUploadService)
{
    std::unique_ptr<QVMenu> menu(QVMenuController::createExportMenuWithTarget(nullptr));
    ASSERT_EQ(menu->numberOfItems(), 3);
    // Each word gets a capital, but the upload item keeps the spelling the provider gave it.
    EXPECT_EQ(menu->itemAtIndex(0)->text(), "Export To Disk");
    EXPECT_EQ(menu->itemAtIndex(1)->text(), "Send By Mail");
    EXPECT_EQ(menu->itemAtIndex(2)->text(), "upload to myService");
    // The export type doubles as the menu tag, so validation rules for export items can go by tag.
    EXPECT_EQ(QVMenuItemTag(menu->itemAtIndex(2)), 6);
    EXPECT_FALSE(menu->itemAtIndex(0)->isEnabled()) << "validation decides";
    // The whole export item travels with the menu item, so its type can also be read back from
    // there.
    EXPECT_EQ(qobject_cast<QVMenuItem*>(menu->itemAtIndex(1))->representedObject().value<QVExportMenuItem>().type, 2u);
}

TEST_F(ExportMenuTest, TheRealFileMenuTakesTheExportSubmenuAsItsFourthItem)
{
    QVMainMenu built = QVMainMenu::build();
    // build() hands over a raw pointer, and the caller has to delete the menu.
    std::unique_ptr<QVMenu> main(built.mainMenu);
    QVMenuController::setMainMenu(main.get());
    QVMenu* file = QVMenuController::fileMenu();
    ASSERT_NE(file, nullptr);
    EXPECT_NE(file->itemWithTag(QVMenuTag::InterfaceCommand), nullptr);
    EXPECT_NE(file->itemWithTag(QVMenuTag::CloseWindow), nullptr);

    QVMenuController::addExportSubmenuToFileMenuWithTarget(nullptr);
    ASSERT_NE(file->itemAtIndex(3), nullptr);
    EXPECT_EQ(QVMenuItemTag(file->itemAtIndex(3)), QVMenuTag::Export);
    // Close Window stood at index 3 before the insertion, which moved it up by one.
    EXPECT_EQ(QVMenuItemTag(file->itemAtIndex(4)), QVMenuTag::CloseWindow);
    QVMenuController::deleteExportSubmenuFromFileMenu();
    EXPECT_EQ(file->itemWithTag(QVMenuTag::Export), nullptr);
    // The menu is destroyed when the test returns, so the controller must not keep pointing at it.
    QVMenuController::setMainMenu(nullptr);
}

TEST_F(ExportMenuTest, InsertionIndexAndFirstMatchDeletion)
{
    auto main = std::make_unique<QVMenu>();
    auto* fileItem = new QVMenuItem(QStringLiteral("File"), QByteArray(), QString());
    // This is the smallest main menu the File menu calls can work on: one item with the FileMenu
    // tag and a submenu attached.
    fileItem->setTag(QVMenuTag::FileMenu);
    QVMenu* file = new QVMenu(main.get());
    fileItem->setMenu(file);
    main->addItem(fileItem);
    QVMenuController::setMainMenu(main.get());

    for (int i = 0; i < 2; ++i)
        file->addItem(new QVMenuItem(QStringLiteral("Item %1").arg(i), "noop", QString()));
    // Export belongs at index 3, which lies beyond a menu of two items. The call then adds
    // nothing, instead of appending at the end.
    QVMenuController::addExportSubmenuToFileMenuWithTarget(nullptr);
    EXPECT_EQ(file->itemWithTag(QVMenuTag::Export), nullptr) << "a File menu of two items gets no Export item";

    for (int i = 2; i < 5; ++i)
        file->addItem(new QVMenuItem(QStringLiteral("Item %1").arg(i), "noop", QString()));
    // With five items the index fits: Export lands at 3, the items that were at 3 and 4 move up,
    // and the count becomes six.
    QVMenuController::addExportSubmenuToFileMenuWithTarget(nullptr);
    ASSERT_EQ(file->numberOfItems(), 6);
    EXPECT_EQ(QVMenuItemTag(file->itemAtIndex(3)), QVMenuTag::Export);
    EXPECT_EQ(file->itemAtIndex(3)->menu()->actions().size(), 3);

    auto menu = menuWithItems(1);
    // Appending gives Item 0, Export. The next call names no index and inserts at the front, which
    // gives Export, Item 0, Export.
    QVMenuController::addExportSubmenuToMenu(menu.get(), nullptr, QVMenuController::kAppendIndex);
    QVMenuController::addExportSubmenuToMenu(menu.get(), nullptr);
    ASSERT_EQ(menu->numberOfItems(), 3);
    EXPECT_EQ(QVMenuItemTag(menu->itemAtIndex(0)), QVMenuTag::Export);
    EXPECT_EQ(QVMenuItemTag(menu->itemAtIndex(2)), QVMenuTag::Export);
    // Fetched before the deletion, because index 0 holds Item 0 afterwards. The last check on it
    // expects the removed submenu to have been emptied.
    QMenu* firstSubmenu = menu->itemAtIndex(0)->menu();
    QVMenuController::deleteExportSubmenuFromMenu(menu.get());
    // The front Export is gone, leaving Item 0 and the appended Export.
    ASSERT_EQ(menu->numberOfItems(), 2);
    EXPECT_EQ(QVMenuItemTag(menu->itemAtIndex(1)), QVMenuTag::Export) << "only the first match goes";
    EXPECT_TRUE(firstSubmenu->actions().isEmpty());

    QVMenuController::setMainMenu(nullptr);
}

TEST(MenuValidation, RulesTable)
{
    struct Row {
        const char* name;
        int tag;
        // Changes a default state, so a row spells out just what differs from the defaults. Rows
        // that use none show how the item behaves with the defaults alone.
        std::function<void(QVMenuValidationState&)> given;
        // The two results are independent: 1402 without photos is hidden but still enabled, while
        // 10100 with H off is visible but disabled.
        bool hidden, enabled;
        // Most rules look at the tag alone, so rows leave this out unless the action matters, as
        // it does for the export items.
        QByteArray action = "noop";
    };
    auto none = [](QVMenuValidationState&) {};
    // Several rows pin down which condition wins. Plug-in mode hides 1402 even with three photos,
    // yet it shows 20500 without an export running. Turning H off normally leaves an item visible
    // but disabled, whereas 20708 is hidden. 20708 shows with two photos and one selected, but not
    // once both are selected. Tag 6 is disabled for two photos only together with the export
    // action; the same number on another action stays enabled, because export types and menu tags
    // can coincide.
    const Row rows[] = {
        {"1402 without photos", 1402, [](auto& s) { s.pathCount = 0; }, true, true},
        {"1402 with a photo", 1402, [](auto& s) { s.pathCount = 1; }, false, true},
        {"1402 in plug-in mode", 1402, [](auto& s) { s.pluginMode = true; s.pathCount = 3; }, true, true},
        {"10100 while H is off", 10100, [](auto& s) { s.importExportEnabled = false; }, false, false},
        {"10300 in plug-in mode", 10300, [](auto& s) { s.pluginMode = true; }, true, true},
        {"10500 in plug-in mode", 10500, [](auto& s) { s.pluginMode = true; }, true, true},
        {"10600 without key window", 10600, [](auto& s) { s.keyWindowVisible = false; }, true, true},
        {"10600 over a modal panel", 10600, [](auto& s) { s.keyWindowIsModalPanel = true; }, true, true},
        {"open more with one photo", 20200, [](auto& s) { s.pathCount = 1; }, false, true},
        {"open more without photos", 20200, none, true, true},
        {"open more while H is off", 20200, [](auto& s) { s.pathCount = 2; s.importExportEnabled = false; }, false, false},
        {"start over without photos", 20300, none, true, true},
        {"apply while processing", 20400, [](auto& s) { s.processing = true; }, true, true},
        {"apply when idle", 20400, none, false, true},
        {"cancel without export", 20500, none, true, true},
        {"cancel while exporting", 20500, [](auto& s) { s.exporting = true; }, false, true},
        {"cancel in plug-in mode without export", 20500, [](auto& s) { s.pluginMode = true; }, false, true},
        {"lens without RAW", 20701, none, false, false},
        {"lens with RAW", 20701, [](auto& s) { s.hasRAWFiles = true; }, false, true},
        {"lens with RAW while H is off", 20701, [](auto& s) { s.hasRAWFiles = true; s.importExportEnabled = false; }, false, false},
        {"colour temperature", 20702, none, true, true},
        {"face while exporting", 20704, [](auto& s) { s.exporting = true; }, false, false},
        {"face while H is off", 20704, [](auto& s) { s.importExportEnabled = false; }, false, false},
        {"eyes without face enhancer", 20705, none, false, false},
        {"eyes with face enhancer", 20705, [](auto& s) { s.faceEnhancer = true; }, false, true},
        {"apply to all with one photo", 20708, [](auto& s) { s.pathCount = 1; s.selectedCount = 1; }, true, false},
        {"apply to all, two photos, one selected", 20708, [](auto& s) { s.pathCount = 2; s.selectedCount = 1; }, false, true},
        {"apply to all, two selected", 20708, [](auto& s) { s.pathCount = 2; s.selectedCount = 2; }, true, false},
        {"apply to all while H is off", 20708, [](auto& s) { s.pathCount = 2; s.selectedCount = 1; s.importExportEnabled = false; }, true, false},
        {"upload export with one photo", 6, [](auto& s) { s.pathCount = 1; }, false, true, "onExportMenuItemSelected"},
        {"upload export with two photos", 6, [](auto& s) { s.pathCount = 2; }, false, false, "onExportMenuItemSelected"},
        {"tag 6 of another action", 6, [](auto& s) { s.pathCount = 2; }, false, true},
        {"untagged item", 0, [](auto& s) { s.pluginMode = true; s.importExportEnabled = false; }, false, true},
        {"help page without a host", 30100, none, false, false},
        {"support without a host", 30200, none, false, false},
        {"suggest without a host", 30400, none, false, false},
        {"help page with a host", 30100, [](auto& s) { s.helpPagesConfigured = true; }, false, true},
        {"feedback without a host", 30300, none, false, true},
    };
    for (const Row& row : rows) {
        // A new state for each row keeps one row's settings out of the next.
        QVMenuValidationState state;
        row.given(state);
        QVMenuItem item(QStringLiteral("x"), row.action, QString());
        item.setTag(row.tag);
        // This one call yields both results: enabled comes back as the return value, while hidden
        // is set on the item.
        const bool enabled = QVMenuController::validateMenuItem(&item, state);
        EXPECT_EQ(enabled, row.enabled) << row.name;
        EXPECT_EQ(item.isHidden(), row.hidden) << row.name;
        const bool webHelp = row.tag == 30100 || row.tag == 30200 || row.tag == 30400;
        // Compares in both directions: the tool tip must be present on a web help item disabled
        // for lack of a host, and absent in every other row, including items disabled for other
        // reasons. Feedback, 30300, is not in the group because it needs no host.
        EXPECT_EQ(item.toolTip() == QVMenuController::helpNotConfiguredToolTip(), webHelp && !row.enabled) << row.name;
    }
}

TEST(MenuValidation, WebHelpIsConfiguredOnlyWithAUsableHost)
{
    struct Row {
        const char* host;
        bool configured;
    };
    // A host name may carry a port, but a path, a query or a user name makes it unusable.
    const Row rows[] = {{"", false}, {"help.example.test", true}, {"help.example.test:8443", true},
                        {"evil.test/../x?", false}, {"user@evil.test", false}};
    for (const Row& row : rows) {
        QVUserDefaults::standard().setObject(QString::fromUtf8(row.host), QStringLiteral("QVWebHost"));
        // The state is built anew from the defaults on each call, so writing the key is enough to
        // change the answer.
        EXPECT_EQ(QVMenuController::currentValidationState(1).helpPagesConfigured, row.configured) << row.host;
    }
    // The help page test starts by expecting no configured host, so the key must not be left
    // behind.
    QVUserDefaults::standard().removeObjectForKey(QStringLiteral("QVWebHost"));
}

TEST(MenuValidation, SoundItemTitleAndToggleStatesFollowTheState)
{
    QVMenuItem sound(QStringLiteral("Disable Sounds"), "onEnableDisableSoundItem", QString());
    sound.setTag(QVMenuTag::SoundSwitch);
    QVMenuValidationState state;
    // The title names what a click would do, so disabled sounds give "Enable Sounds". Starting
    // from the opposite title makes the first validation show a real change, and the second shows
    // that it also switches back.
    state.soundsDisabled = true;
    QVMenuController::validateMenuItem(&sound, state);
    EXPECT_EQ(sound.text(), "Enable Sounds");
    state.soundsDisabled = false;
    QVMenuController::validateMenuItem(&sound, state);
    EXPECT_EQ(sound.text(), "Disable Sounds");

    QVMenuItem eyes(QStringLiteral("Eyes"), "menuSettingSwitched", QString());
    eyes.setTag(QVMenuTag::EyesEnlarge);
    // Validation copies this flag into the item's own toggle state, which is off until then.
    state.eyesEnlarge = true;
    QVMenuController::validateMenuItem(&eyes, state);
    EXPECT_TRUE(eyes.state());
}

TEST(MenuController, HelpPagesUseTheConfiguredHostAndFeedbackPosts)
{
    QList<QUrl> opened;
    // Collects the addresses instead of opening them; returning true reports each one as opened.
    QVURLOpener::setHandler([&](const QUrl& url) {
        opened << url;
        return true;
    });
    int feedback = 0;
    // Feedback is announced by a notification and not by opening a page, so it is counted apart
    // from the URLs.
    QVObserverToken token = QVNotificationCenter::defaultCenter().addObserver(
        QStringLiteral("QVShowFeedbackWindowClicked"), {}, [&](const QVNotification&) { ++feedback; });

    QVMenuItem item(QStringLiteral("Help"), "onHelpMenuItem", QString());
    item.setTag(QVMenuTag::HelpPage);
    QVMenuController::handleHelpMenuActionForItem(&item);
    EXPECT_TRUE(opened.isEmpty()) << "no host configured, nothing opened";

    QVUserDefaults::standard().setObject(QStringLiteral("help.example.test"), QStringLiteral("QVWebHost"));
    // Tag 1 is no help item and must have no effect: the five calls give three URLs and one
    // notification.
    for (int tag : {QVMenuTag::HelpPage, QVMenuTag::ContactSupport, QVMenuTag::SuggestFeature, QVMenuTag::Feedback, 1}) {
        item.setTag(tag);
        QVMenuController::handleHelpMenuActionForItem(&item);
    }
    EXPECT_EQ(opened, (QList<QUrl>{QUrl("https://help.example.test/rd/inapp_help"),
                                   QUrl("https://help.example.test/rd/support"),
                                   QUrl("https://help.example.test/rd/suggest-feature")}));
    EXPECT_EQ(feedback, 1);

    // Empties the list so that the last check sees only what the refused host would have opened.
    opened.clear();
    QVUserDefaults::standard().setObject(QStringLiteral("evil.test/../x?"), QStringLiteral("QVWebHost"));
    item.setTag(QVMenuTag::HelpPage);
    // The item is handled without being validated first, so this shows that the action checks the
    // host itself and does not rely on the item being disabled.
    QVMenuController::handleHelpMenuActionForItem(&item);
    EXPECT_TRUE(opened.isEmpty()) << "a host with a path is refused";
    QVUserDefaults::standard().removeObjectForKey(QStringLiteral("QVWebHost"));
    // The handler holds a reference to the local list, so it has to be removed before the test
    // returns.
    QVURLOpener::setHandler({});
}

} // namespace

#include "QVMenuControllerTest.moc"
