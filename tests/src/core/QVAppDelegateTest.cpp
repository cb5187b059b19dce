/*
 * Drives a QVAppDelegate through launch, file opening, quitting and menu validation without real
 * services. The environment's lambdas and a fake window write to one journal, so a single list
 * comparison checks both which calls were made and their order across the two. Time moves only
 * when a test advances the manual clock, which makes the 250 ms gathering of opened files exact.
 * Tests empty the journal before the step they check, so that set-up calls do not show in the
 * result.
 */
#include "ui/controls/QVAbstractButton.h"
#include "core/QVApp.h"
#include "core/QVAppDelegate.h"
#include "core/QVAppSettings.h"
#include "core/QVVantorelHelpers.h"
#include "core/interfaces/QVExportServices.h"
#include "core/menus/QVMenu.h"
#include "core/menus/QVMenuController.h"
#include "core/menus/QVMenuItem.h"

#include "foundation/QVManualClock.h"
#include "foundation/QVNotificationCenter.h"
#include "services/QVServicesConstants.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QWidget>

namespace {

using namespace std::chrono_literals;

// Window controller that logs each request instead of acting on photos. It keeps a reference to
// the fixture's journal, so the fixture has to outlive it. Its two flags choose the answers to the
// quit question and to menu validation.
class FakeWindowController : public QVVantorelWindowControlling {
public:
    explicit FakeWindowController(QStringList& journal) : journal(journal) {}
    // The method is const but callers get a mutable widget, hence the cast; the controller keeps
    // ownership.
    QWidget* window() const override { return const_cast<QWidget*>(&widget); }
    QObject* menuTarget() override { return &target; }
    void setDelegate(QVVantorelWindowControllerDelegate* d) override { delegate = d; }
    void showWindow() override
    {
        journal << "showWindow";
        widget.show();
    }
    void makeKeyAndOrderFront() override
    {
        journal << "front";
        widget.show();
    }
    void addImagesAtPaths(const QStringList& paths) override { journal << "add " + paths.join(','); }
    void simulateDrop(const QStringList& paths) override { journal << "drop " + paths.join(','); }
    void addFilesViaOpenPanel() override { journal << "openPanel"; }
    void installPlugins() override { journal << "installPlugins"; }
    // Approval informs the delegate before returning true, while a refusal leaves it uninformed.
    // The delegate pointer is used unchecked, so setDelegate() must have run before an approved
    // close.
    bool windowShouldClose() override
    {
        journal << "shouldClose";
        if (confirmQuit)
            delegate->vantorelWindowControllerWillCloseWindow(this);
        return confirmQuit;
    }
    // One flag answers for the whole menu; the list of asked actions shows whether a validation
    // pass took place and which items it reached.
    bool validateMenuItem(QAction* item) override
    {
        validated << item;
        return enableItems;
    }

    QStringList& journal;
    QWidget widget;
    QObject target;
    QVVantorelWindowControllerDelegate* delegate = nullptr;
    bool confirmQuit = true;
    bool enableItems = true;
    QList<QAction*> validated;
};

// Builds a fresh delegate for each test, with an environment whose lambdas capture the fixture and
// read its members when called. A test can therefore change pluginMode or pluginPhotos after
// SetUp() and still affect the delegate.
class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QVAppDelegateEnvironment env;
        env.clock = &clock;
        env.makeWindowController = [this] {
            auto controller = std::make_unique<FakeWindowController>(journal);
            // The delegate receives ownership, so the fixture keeps only a raw pointer. It is null
            // until this factory runs, which is why tests that touch window first call
            // vantorelWindowController().
            window = controller.get();
            return controller;
        };
        env.isPluginMode = [this] { return pluginMode; };
        env.pluginPhotoCollection = [this] { return pluginPhotos; };
        env.startFacade = [this] { journal << "startFacade"; };
        env.addNewStyles = [this](const QStringList& paths) { journal << "styles " + paths.join(','); };
        env.startStatistics = [this] { journal << "statistics"; };
        env.setupLoggers = [this] { journal << "loggers"; };
        env.fireHardwareReport = [this] { journal << "hardware"; };
        env.enableUpdateChecks = [this] { journal << "updateChecks"; };
        // Logs the bound it was given and reports success at once, so termination can be tested
        // without waiting.
        env.cancelImageOperationsAndWait = [this](std::chrono::milliseconds bound) {
            journal << QString("cancelAndWait %1").arg(bound.count());
            return true;
        };
        env.terminate = [this] { journal << "terminate"; };
        delegate = std::make_unique<QVAppDelegate>(std::move(env));
    }
    void TearDown() override
    {
        // Destroyed here, while the journal, clock and window pointer its lambdas use are still
        // alive, and before the post below.
        delegate.reset();
        QVNotificationCenter::defaultCenter().post(QString()); // nothing observes any more
    }

    void openScreenAppears() { QVNotificationCenter::defaultCenter().post(kQVOpenViewDidAppear); }
    void open(const QStringList& paths) { delegate->applicationOpenFiles(paths); }
    // Returns the entries so far and leaves the journal empty, so each check sees only what
    // happened since the previous one.
    QStringList takeJournal() { return std::exchange(journal, {}); }

    QVManualClock clock;
    QStringList journal;
    bool pluginMode = false;
    QStringList pluginPhotos;
    FakeWindowController* window = nullptr;
    std::unique_ptr<QVAppDelegate> delegate;
};

TEST_F(AppDelegateTest, StartsTheFacadeThenLaunchServicesInOrder)
{
    // The offset is shared by all buttons, so it is zeroed first; otherwise a value left by an
    // earlier launch could satisfy the check.
    QVAbstractButton::setDefaultTextOffset(QPointF(0, 0));
    delegate->applicationWillFinishLaunching();
    EXPECT_EQ(QVAbstractButton::defaultTextOffset(), QPointF(0, 2)) << "button titles drop two points";
    EXPECT_EQ(takeJournal(), (QStringList{"startFacade", "statistics", "loggers", "hardware", "updateChecks"}));
    ASSERT_NE(delegate->checkForUpdatesMenuItem(), nullptr);
    EXPECT_FALSE(delegate->checkForUpdatesMenuItem()->isHidden());
    EXPECT_FALSE(QVMenuController::editMenuItem()->isVisible());
}

// With host photos present the opened path is ignored; once that list is empty the opened path is
// used. Both go through addImagesAtPaths(), and they arrive although the open screen has not
// appeared, whereas a drop has to wait for it.
TEST_F(AppDelegateTest, PluginModeHidesTheUpdateItemAndTheHostsPhotosWin)
{
    pluginMode = true;
    delegate->applicationWillFinishLaunching();
    EXPECT_FALSE(takeJournal().contains("updateChecks"));
    EXPECT_TRUE(delegate->checkForUpdatesMenuItem()->isHidden());

    pluginPhotos = {"/host/doc.tiff"};
    open({"/opened/a.jpg"});
    clock.advance(250ms);
    EXPECT_EQ(takeJournal(), (QStringList{"front", "add /host/doc.tiff"}));

    pluginPhotos.clear();
    open({"/opened/a.jpg"});
    clock.advance(250ms);
    EXPECT_EQ(takeJournal(), (QStringList{"front", "add /opened/a.jpg"}));
}

// Each open restarts the 250 ms wait. The files come at 0, 100 and 200 ms, so nothing has happened
// at 449 ms and the list is delivered at 450 ms. A wait counted from the first file would have
// ended at 250 ms with only two files.
TEST_F(AppDelegateTest, FilesOpenedCloseTogetherArriveAsOneListAndOneReply)
{
    takeJournal();
    delegate->vantorelWindowController()->showWindow();
    openScreenAppears();
    takeJournal();
    open({"/p/1.jpg"});
    clock.advance(100ms);
    open({"/p/2.jpg"});
    clock.advance(100ms);
    open({"/p/3.jpg"});
    clock.advance(249ms);
    EXPECT_TRUE(journal.isEmpty());
    clock.advance(1ms);
    EXPECT_EQ(takeJournal(), (QStringList{"front", "drop /p/1.jpg,/p/2.jpg,/p/3.jpg"}));
    EXPECT_EQ(delegate->openRequestsAnswered(), 1);
}

// Each 300 ms step exceeds the gathering time, so these are two separate batches. Each brings the
// window forward at once, but their paths are held and joined in opening order until the screen
// appears. Afterwards a new batch is dropped as soon as its own wait ends.
TEST_F(AppDelegateTest, EveryBatchOpenedBeforeTheOpenScreenAppearsIsDropped)
{
    takeJournal();
    open({"/p/1.jpg"});
    clock.advance(300ms);
    open({"/p/2.jpg", "/p/3.jpg"});
    clock.advance(300ms);
    EXPECT_EQ(takeJournal(), (QStringList{"front", "front"})) << "nothing is dropped before the screen appears";

    openScreenAppears();
    EXPECT_EQ(takeJournal(), (QStringList{"drop /p/1.jpg,/p/2.jpg,/p/3.jpg"}));
    openScreenAppears();
    EXPECT_TRUE(journal.isEmpty()) << "the action runs once";

    open({"/p/4.jpg"});
    clock.advance(250ms);
    EXPECT_EQ(takeJournal(), (QStringList{"front", "drop /p/4.jpg"}));
}

// Packages are told from photos by suffix, ignoring case, and are handed over before the window
// comes forward, whatever order the files were opened in. The window is already shown and its
// screen has appeared, so photos drop without being held.
TEST_F(AppDelegateTest, StylePackagesAndPhotosOpenedTogetherEachTakeTheirRoad)
{
    delegate->vantorelWindowController()->showWindow();
    openScreenAppears();
    takeJournal();
    struct Row {
        const char* name;
        QStringList opened;
        QStringList expected;
    };
    const Row rows[] = {
        {"styles only: no window comes forward", {"/s/a.vstyle", "/s/b.VStyle"}, {"styles /s/a.vstyle,/s/b.VStyle"}},
        {"style first, photos after", {"/s/a.vstyle", "/p/1.jpg"}, {"styles /s/a.vstyle", "front", "drop /p/1.jpg"}},
        {"photo first, style after", {"/p/1.JPG", "/s/a.VSTYLE"}, {"styles /s/a.VSTYLE", "front", "drop /p/1.JPG"}},
        {"photos only", {"/p/1.jpg", "/p/2.tif"}, {"front", "drop /p/1.jpg,/p/2.tif"}},
    };
    for (const Row& row : rows) {
        open(row.opened);
        clock.advance(250ms);
        EXPECT_EQ(takeJournal(), row.expected) << row.name;
    }
}

// Here no window has been shown yet, so a package alone must still bring one up. The second
// package finds it shown and adds no window call.
TEST_F(AppDelegateTest, LaunchingWithStylePackagesOnlyStillShowsTheWindow)
{
    takeJournal();
    open({"/s/a.vstyle"});
    clock.advance(250ms);
    EXPECT_EQ(takeJournal(), (QStringList{"styles /s/a.vstyle", "showWindow"}));
    open({"/s/b.vstyle"});
    clock.advance(250ms);
    EXPECT_EQ(takeJournal(), (QStringList{"styles /s/b.vstyle"})) << "an open window is not brought forward";
}

TEST_F(AppDelegateTest, AnOpenPanelOnScreenIsCancelledBeforeTheDrop)
{
    delegate->vantorelWindowController()->showWindow();
    openScreenAppears();
    // The outer optional tells whether the handler ran at all; the inner one is empty when the
    // panel was cancelled. A plain optional could not tell a cancelled panel from one still
    // waiting.
    std::optional<std::optional<QStringList>> answered;
    QVVantorelHelpers::showAndHandleChooseFilesPanel([&](const std::optional<QStringList>& paths) { answered = paths; });
    ASSERT_NE(QVVantorelHelpers::currentOpenPanel(), nullptr);
    EXPECT_TRUE(QVVantorelHelpers::isOpenPanelShowed());
    takeJournal();

    open({"/p/1.jpg"});
    clock.advance(250ms);
    ASSERT_TRUE(answered.has_value());
    EXPECT_FALSE(answered->has_value()) << "a cancelled sheet answers nothing";
    EXPECT_FALSE(QVVantorelHelpers::isOpenPanelShowed());
    EXPECT_EQ(takeJournal(), (QStringList{"front", "drop /p/1.jpg"}));
}

// The second call is still answered with true but must not show the window again.
TEST_F(AppDelegateTest, UntitledLaunchShowsTheWindowOnce)
{
    takeJournal();
    EXPECT_TRUE(delegate->applicationOpenUntitledFile());
    EXPECT_TRUE(delegate->applicationOpenUntitledFile());
    EXPECT_EQ(takeJournal(), (QStringList{"showWindow"}));
}

// A refused close stops the quit before the notification and terminate. An approved one posts
// once. The two applicationWillTerminate() calls then add one wait and one notification between
// them, taking the count from 1 to 2, so repeating the call has no effect.
TEST_F(AppDelegateTest, QuitAsksTheWindowAndTerminationWaitsWithABound)
{
    int willTerminate = 0;
    QVObserverToken token = QVNotificationCenter::defaultCenter().addObserver(
        kQVApplicationWillTerminateNotification, {}, [&](const QVNotification&) { ++willTerminate; });
    // Makes the controller exist, since window is null before this; whatever that logged is
    // discarded next.
    delegate->vantorelWindowController();
    takeJournal();

    window->confirmQuit = false;
    delegate->exitApp(nullptr);
    EXPECT_EQ(takeJournal(), (QStringList{"shouldClose"}));
    EXPECT_EQ(willTerminate, 0);

    window->confirmQuit = true;
    delegate->exitApp(nullptr);
    EXPECT_EQ(takeJournal(), (QStringList{"shouldClose", "terminate"}));
    EXPECT_EQ(willTerminate, 1);

    delegate->applicationWillTerminate();
    delegate->applicationWillTerminate();
    EXPECT_EQ(takeJournal(), (QStringList{QString("cancelAndWait %1").arg(QVApp::kTerminationWaitBound.count())}));
    EXPECT_EQ(willTerminate, 2);
    EXPECT_LE(QVApp::kTerminationWaitBound, 5s);
}

TEST_F(AppDelegateTest, SwitchingASettingThatIsOffTurnsItOnChecksItAndPostsOnce)
{
    int posted = 0;
    QVObserverToken token = QVNotificationCenter::defaultCenter().addObserver(
        kQVAppMenuSettingsDidChange, {}, [&](const QVNotification&) { ++posted; });
    // Setting and check mark are both put to off by hand, because the menu is reached through a
    // static accessor and may carry state from elsewhere.
    QVApp::setFaceEnhancerEnabled(false);
    QVMenuItem* face = qobject_cast<QVMenuItem*>(QVMenuController::settingsMenu()->itemWithTag(20704));
    ASSERT_NE(face, nullptr);
    face->setChecked(false);

    face->trigger();
    EXPECT_TRUE(QVApp::faceEnhancerEnabled());
    EXPECT_TRUE(face->isChecked());
    EXPECT_EQ(posted, 1);

    face->trigger();
    EXPECT_FALSE(QVApp::faceEnhancerEnabled());
    EXPECT_FALSE(face->isChecked());
    EXPECT_EQ(posted, 2);
}

// Each notification makes the delegate ask the window about its actions again and store the answer
// as their enabled state. The flag is flipped between the two posts, so each pass has to change
// the result.
TEST_F(AppDelegateTest, MenusAreRevalidatedWhenTheStateTheyReadChanges)
{
    delegate->vantorelWindowController();
    QAction* open = QVMenuController::fileMenu()->actions().value(0);
    ASSERT_NE(open, nullptr);
    window->enableItems = false;
    QVNotificationCenter::defaultCenter().post(kQVExportStateChangedNotificationName, 1);
    EXPECT_TRUE(window->validated.contains(open));
    EXPECT_FALSE(open->isEnabled()) << "its key equivalent is off too";

    window->enableItems = true;
    // Emptied so that the final check can only be met by the second pass.
    window->validated.clear();
    QVNotificationCenter::defaultCenter().post(kQVAppDidDeleteSourceItem, QStringLiteral("/p/1.jpg"));
    EXPECT_TRUE(open->isEnabled());
    EXPECT_FALSE(window->validated.isEmpty());
}

} // namespace
