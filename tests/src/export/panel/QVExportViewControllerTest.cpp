/*
 * Runs the real export view controller against recording fakes for its managers, settings window
 * and host screen. Tests play the outside parties: they choose a menu item, report progress
 * through the updater the panel installed, then step two manual clocks with settle() until fades
 * and the bar have finished. Focus changes, state callbacks, posted notifications and the sound go
 * into one shared log, so their relative order can be compared. The last two tests build on the
 * default services instead, to check the options window and the begin view's setup.
 */
#include "export/batch/QVBatchPreset.h"
#include "export/panel/QVExportViewController.h"
#include "foundation/QVManualClock.h"
#include "ui/animation/QVAnimationClock.h"
#include "foundation/QVNotificationCenter.h"
#include "ui/window/QVWindow.h"

#include "../../toolkit/ToolkitTestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Does no exporting: it records what the panel asks of it, and the test then reports back through
// `updater`. It also takes a preset, so the same class serves as the ordinary and the
// preset-driven manager.
class FakeManager : public QVExportManagable, public QVExportPresetSettable {
public:
    // The counter lives in the fixture and outlasts the manager, which lets a test see that the
    // panel has released it.
    explicit FakeManager(int* alive) : m_alive(alive) { ++*m_alive; }
    ~FakeManager() override { --*m_alive; }
    void exportWithType(QVExportType t) override { exports << t; }
    void cancelProcessing() override { ++cancels; }
    void finishExport() override {}
    QVExportProgressUpdatable* progressUpdater() const override { return updater; }
    void setProgressUpdater(QVExportProgressUpdatable* u) override { updater = u; }
    QStringList paths() const override { return prepared; }
    // Gives the latest export. Before the first one the index is -1, for which QList::value
    // returns a default value instead of asserting.
    QVExportType type() const override { return exports.value(exports.size() - 1); }
    QVExportOptionsViewDelegate* exportOptionDelegate() const override { return optionDelegate; }
    void setExportOptionDelegate(QVExportOptionsViewDelegate* d) override { optionDelegate = d; }
    bool respondsToPrepareExportPaths() const override { return true; }
    // Keeps the list even when it is empty, but reports failure for it.
    bool prepareExportPaths(const QStringList& p) override { prepared = p; return !p.isEmpty(); }
    bool respondsToExportedPaths() const override { return true; }
    QStringList exportedPaths() const override { return written; }
    QList<QVExportFailure> failures() const override { return failed; }
    void setPreset(std::shared_ptr<QVBatchPreset> p) override { m_preset = std::move(p); }
    std::shared_ptr<QVBatchPreset> preset() const override { return m_preset; }

    // Runs a whole export of n photos as a manager reports it.
    void report(unsigned n)
    {
        // The loop includes both ends, so n = 2 reports 0/2, 1/2 and 2/2 between start and finish.
        // It all happens within one call, with no clock step in between.
        updater->onExportStarted(this);
        for (unsigned k = 0; k <= n; ++k)
            updater->updateProgress(k, n);
        updater->onExportFinished(this);
    }

    QList<QVExportType> exports;
    QStringList prepared;
    QStringList written;
    QList<QVExportFailure> failed;
    int cancels = 0;
    QVExportProgressUpdatable* updater = nullptr;
    QVExportOptionsViewDelegate* optionDelegate = nullptr;

private:
    int* m_alive;
    std::shared_ptr<QVBatchPreset> m_preset;
};

// Opens nothing. It parks the completion in the fixture's list, and the test calls it later with a
// preset, or with null to act as a window closed without one.
class FakeSettingsWindow : public QVExportBatchSettingsPresenting {
public:
    explicit FakeSettingsWindow(QList<Completion>* shown) : m_shown(shown) {}
    void showWithExportProperties(const QVariantMap&, Completion completion) override { *m_shown << completion; }

private:
    QList<Completion>* m_shown;
};

// Host of the panel, as both its delegate and its data source. Focus and will/did calls go to the
// log because their order matters; starts, cancels and finishes are just counted.
class Screen : public QVExportViewControllerDelegate, public QVExportViewControllerDataSource {
public:
    QStringList* log = nullptr;
    QStringList paths;
    bool focused = false;
    int cancels = 0, finishes = 0, starts = 0;
    // Left unset, the answer is true; only the gallery test sets it to false.
    std::optional<bool> showSlider;
    QStringList exportControllerPathsToShare() override { return paths; }
    void childViewControllerDidChangeFocus(QVViewController*, bool f) override
    {
        focused = f;
        *log << QStringLiteral("focus %1").arg(f);
    }
    void exportControllerDidStart(QVExportViewController*) override { ++starts; }
    void exportControllerDidCancel(QVExportViewController*) override { ++cancels; }
    void exportControllerDidFinish(QVExportViewController*) override { ++finishes; }
    void exportControllerWillChangeExportState(QVExportViewController*, quint64 s) override
    {
        *log << QStringLiteral("will %1").arg(s);
    }
    void exportControllerDidChangeExportState(QVExportViewController*, quint64 s) override
    {
        *log << QStringLiteral("did %1").arg(s);
    }
    bool exportControllerShouldShowSlider(QVExportViewController*) override { return showSlider.value_or(true); }
};

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QVExportPanelServices s;
        // Platform 3 selects the preset-driven manager. The lists keep plain pointers while the
        // panel receives the owning one, so an entry may no longer be used once the panel has
        // dropped that manager; the list size still tells how many were made.
        s.makeManager = [this](unsigned platform) {
            auto m = std::make_unique<FakeManager>(&alive);
            (platform == 3 ? business : managers) << m.get();
            return std::unique_ptr<QVExportManagable>(std::move(m));
        };
        s.makeBatchSettings = [this] { return std::make_unique<FakeSettingsWindow>(&settingsShown); };
        s.reveal = [this](const QStringList& p) { revealed << p; };
        s.playCompleteSound = [this] { log << "sound"; };
        s.makeProcessView = [this] {
            return QVMakeView<QVExportProcessView>(clock, defaults, [] { return quint32(0); });
        };
        // A fixed catalogue of two entries keeps the begin menu the same for each test.
        s.beginPills = [] {
            QVExportBeginPills pills = QVExportBeginPills::standIns();
            pills.catalogue = [] { return QList<QVExportMenuItem>{{"disk", 0}, {"email", 2}}; };
            return pills;
        };
        // Must be set before any callback can arrive, since Screen writes through this pointer
        // without checking it.
        screen.log = &log;
        screen.paths = {"/photos/a.jpg", "/photos/b.jpg"};
        panel = std::make_unique<QVExportViewController>(s);
        panel->setDelegate(&screen);
        panel->setDataSource(&screen);
        // Posts land in the same log as the delegate calls, which is how a test can tell that
        // "post 1" follows "will 1".
        token = QVNotificationCenter::defaultCenter().addObserver(
            kQVExportStateChangedNotificationName, QVariant(),
            [this](const QVNotification& n) { log << QStringLiteral("post %1").arg(n.object.toULongLong()); });
        panel->view()->setFrame(QRectF(0, 0, 800, 200));
        panel->view()->setLayerBackgroundColor(QColor(35, 35, 35)); // the photo behind, for the renders
        // Lets the opening state finish first, then clears the log, so a test's first entry is
        // caused by the test itself.
        settle();
        log.clear();
    }
    // Moves both clocks together in 50 ms steps: the default 1.1 s gives int(1.1 * 20) = 22 steps.
    // Posted events are delivered before each step, so work deferred by one turn is already under
    // way when time moves on. The closing layout pass makes frames current for the caller.
    void settle(double seconds = 1.1)
    {
        for (int i = 0; i < int(seconds * 20); ++i) {
            QCoreApplication::sendPostedEvents();
            clock.advance(50ms);
            scoped.clock.advance(0.05);
        }
        QCoreApplication::sendPostedEvents();
        panel->view()->layoutSubtreeIfNeeded();
    }
    // The menu's choice, as the begin view reports it after its collapse.
    void choose(quint64 type)
    {
        panel->exportBeginViewDidClickExportMenuItemOfType(nullptr, type);
        // Runs whatever the panel deferred by one turn, without moving either clock.
        QCoreApplication::sendPostedEvents();
    }
    // The newest ordinary manager, or null if none was made. After DONE the last pointer is stale
    // until another export is chosen.
    FakeManager* manager() { return managers.isEmpty() ? nullptr : managers.last(); }
    // Judges by opacity alone, so a view partway through a fade counts as shown. Call it after
    // settle() when exactly one view is expected.
    QList<QVLayerView*> shownViews()
    {
        QList<QVLayerView*> shown;
        for (QVLayerView* v : panel->view()->subviews())
            if (v->alphaValue() > 0)
                shown << v;
        return shown;
    }

    // Declaration order matters: members are destroyed from the bottom up, so the panel goes while
    // the clocks, log, screen and `alive` that it or its managers reach still exist.
    QVManualClock clock;
    QVUserDefaults defaults{QString()};
    QVScopedManualClock scoped;
    QStringList log;
    Screen screen;
    int alive = 0;
    QList<FakeManager*> managers, business;
    QList<QVExportBatchSettingsPresenting::Completion> settingsShown;
    QList<QStringList> revealed;
    std::unique_ptr<QVExportViewController> panel;
    QVObserverToken token;
};

TEST_F(PanelTest, SuccessfulExportPostsOneTwoZeroWithWillBeforeAndDidAfterEachFade)
{
    EXPECT_EQ(shownViews(), (QList<QVLayerView*>{panel->exportBeginView()}));
    choose(0);
    EXPECT_EQ(log, (QStringList{"focus 1"})) << "the folder panel dims the screen at once";
    ASSERT_NE(manager(), nullptr);
    EXPECT_EQ(manager()->prepared, screen.paths);
    EXPECT_EQ(manager()->exports, (QList<QVExportType>{0}));
    EXPECT_EQ(manager()->updater, panel.get());
    EXPECT_EQ(manager()->optionDelegate, panel.get());
    EXPECT_EQ(panel->currentState(), 0) << "until the manager reports the start";

    manager()->updater->onExportStarted(manager());
    EXPECT_EQ(log.mid(1), (QStringList{"will 1", "post 1"})) << "posted as the fade starts";
    // The fade is still running after 0.5 s, so the log holds just "focus 1", "will 1" and "post
    // 1". Another 0.6 s takes it past the end and adds "did 1".
    settle(0.5);
    EXPECT_EQ(log.size(), 3);
    settle(0.6);
    EXPECT_EQ(log.last(), "did 1");
    EXPECT_EQ(screen.starts, 1);
    EXPECT_EQ(shownViews(), (QList<QVLayerView*>{panel->exportInProgressView()}));
    renderForReview(*panel->view(), "export-panel-state-1");

    for (unsigned k = 0; k <= 2; ++k)
        manager()->updater->updateProgress(k, 2);
    manager()->updater->onExportFinished(manager());
    EXPECT_EQ(log.last(), "did 1") << "the end waits for the bar's fill";
    // Six seconds cover the bar's fill and the fade that follows it. The first four log entries
    // belong to the start, hence mid(4) below.
    settle(6);
    EXPECT_EQ(log.mid(4), (QStringList{"sound", "will 2", "post 2", "did 2"}));
    EXPECT_EQ(shownViews(), (QList<QVLayerView*>{panel->exportEndView()}));
    EXPECT_FALSE(panel->exportEndView()->revealButton()->isHidden());
    renderForReview(*panel->view(), "export-panel-state-2");

    log.clear();
    panel->exportActionedBasicViewDidClickActionButton(panel->exportEndView()); // DONE
    settle();
    // Focus is released after the post but before the fade ends, so the screen brightens while the
    // begin view is coming back.
    EXPECT_EQ(log, (QStringList{"will 0", "post 0", "focus 0", "did 0"}));
    EXPECT_EQ(screen.finishes, 1);
    EXPECT_EQ(alive, 0) << "DONE releases the ordinary manager";
    renderForReview(*panel->view(), "export-panel-state-0");

    // The first pointer is still in the list although its manager is gone, so a size of 2 means
    // one more was created.
    choose(2);
    EXPECT_EQ(managers.size(), 2) << "the next export makes a fresh manager";
    EXPECT_EQ(manager()->exports, (QList<QVExportType>{2}));
}

TEST_F(PanelTest, TitlesAndRevealFollowTheDestination)
{
    // The wording depends on the number of paths for type 0 alone, and that is also the one type
    // here that offers the reveal button.
    struct Row { unsigned type; QStringList paths; QString title; bool reveal; } rows[] = {
        {0, {"/p/a.jpg"}, "EXPORTING A MASTERPIECE", true},
        {0, {"/p/a.jpg", "/p/b.jpg"}, "SAVING YOUR GREAT IMAGES", true},
        {2, {"/p/a.jpg"}, "EXPORTING TO EMAIL", false},
        {1, {"/p/a.jpg"}, "EXPORTING TO FLICKR", false},
    };
    for (const Row& row : rows) {
        // Has to come before choose(), because the panel asks its data source for the paths when
        // the export begins.
        screen.paths = row.paths;
        choose(row.type);
        manager()->report(unsigned(row.paths.size()));
        EXPECT_EQ(panel->exportInProgressView()->titleLabel()->title(), row.title) << row.type;
        settle(6);
        ASSERT_EQ(panel->currentState(), 2);
        EXPECT_EQ(panel->exportEndView()->revealButton()->isHidden(), !row.reveal) << row.type;
        // DONE returns the panel to state 0 and drops the manager, so the next row starts from the
        // begin view.
        panel->exportActionedBasicViewDidClickActionButton(panel->exportEndView());
        settle();
    }
}

TEST_F(PanelTest, NoneIsIgnoredAndStatesAboveTwoShowNothing)
{
    // Dropped before a manager is made or focus changes, hence the empty list and the empty log.
    choose(QVExportTypeNone);
    EXPECT_TRUE(managers.isEmpty());
    EXPECT_TRUE(log.isEmpty());

    // An unknown state still goes through the full will, post and did sequence; it merely has no
    // view to fade in.
    panel->updateWithExportState(7);
    EXPECT_EQ(log, (QStringList{"will 7", "post 7"}));
    settle();
    EXPECT_EQ(log.last(), "did 7");
    EXPECT_EQ(panel->currentState(), 7);
    EXPECT_TRUE(shownViews().isEmpty());
}

TEST_F(PanelTest, DismissedFolderPanelOnlyTurnsFocusOff)
{
    choose(0);
    // The manager has not reported a start, so the panel is still in state 0 and dimming is the
    // one thing to undo.
    panel->exportOnDiskDialogDidCancel();
    settle();
    EXPECT_EQ(log, (QStringList{"focus 1", "focus 0"})) << "no state change, nothing posted";
    EXPECT_EQ(panel->currentState(), 0);
}

TEST_F(PanelTest, CancelFromTheButtonOrTheManagerReturnsToBegin)
{
    for (bool fromManager : {false, true}) {
        choose(0);
        FakeManager* m = manager();
        // Compares a difference rather than a total, so the check holds whether the second round
        // gets a new manager or the one already cancelled.
        const int cancelsBefore = m->cancels;
        m->updater->onExportStarted(m);
        m->updater->updateProgress(0, 2);
        settle();
        // Both routes must end in exactly one cancelProcessing() call, even when the manager
        // itself reported the cancel.
        if (fromManager)
            m->updater->onExportCanceled(m);
        else
            panel->exportActionedBasicViewDidClickActionButton(panel->exportInProgressView());
        EXPECT_EQ(m->cancels - cancelsBefore, 1) << fromManager;
        EXPECT_EQ(panel->currentState(), 0);
        EXPECT_FALSE(screen.focused);
        // Whatever the cancelled export still reports is dropped.
        m->updater->updateProgress(2, 2);
        // In the success test a finish followed by 6 s leads to state 2. Here the same wait must
        // leave state 0, and a parts count of 0 shows that the late progress did not reach the bar
        // either.
        m->updater->onExportFinished(m);
        settle(6);
        EXPECT_EQ(panel->currentState(), 0) << fromManager;
        EXPECT_EQ(panel->exportInProgressView()->progressView()->partsCount(), 0u);
    }
    EXPECT_EQ(screen.cancels, 2);
}

TEST_F(PanelTest, InProgressViewGetsTheWholeListForASelection)
{
    screen.paths = {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"};
    // The manager prepares just the selected photo and the title counts that one, giving the
    // singular wording, while the view receives all three paths.
    panel->exportPhotosToDisk({"/p/b.jpg"});
    EXPECT_EQ(manager()->prepared, (QStringList{"/p/b.jpg"}));
    manager()->updater->onExportStarted(manager());
    EXPECT_EQ(panel->exportInProgressView()->imagesPathsToShare(), screen.paths);
    EXPECT_EQ(panel->exportInProgressView()->titleLabel()->title(), "EXPORTING A MASTERPIECE");
}

TEST_F(PanelTest, AnimatableViewsOnlyInTheEndState)
{
    EXPECT_TRUE(panel->animatableViews().isEmpty());
    choose(2);
    manager()->updater->onExportStarted(manager());
    EXPECT_TRUE(panel->animatableViews().isEmpty());
    // A single 1/1 report is enough to fill the bar, so the finish can lead on to the end state.
    manager()->updater->updateProgress(1, 1);
    manager()->updater->onExportFinished(manager());
    settle(6);
    // The keys are compared as literal text, which pins their spelling; the two constants then
    // have to find the same entries.
    const QVAnimatableViews views = panel->animatableViews();
    EXPECT_EQ(views.keys(), (QStringList{"QVGalleryViewControllerExportDoneButtonKey",
                                         "QVGalleryViewControllerExportFinishViewKey"}));
    EXPECT_EQ(views.value(QVExportViewController::kFinishViewKey), panel->exportEndView());
    EXPECT_EQ(views.value(QVExportViewController::kDoneButtonKey), panel->exportEndView()->actionButton());

    // Kept for comparison alone: reload() replaces the end view, so this pointer must not be
    // followed afterwards.
    QVExportEndView* before = panel->exportEndView();
    panel->reload();
    settle();
    EXPECT_NE(panel->exportEndView(), before);
    EXPECT_EQ(shownViews(), (QList<QVLayerView*>{panel->exportEndView()})) << "reload shows a fresh end view";
}

TEST_F(PanelTest, RevealTakesTheWrittenFilesOfEitherManager)
{
    choose(0);
    // No run is needed here, because the paths are read from the manager at the moment of the
    // click.
    manager()->written = {"/out/a.jpg", "/out/b.jpg"};
    panel->exportEndViewDidClickReveal(nullptr);
    EXPECT_EQ(revealed, (QList<QStringList>{{"/out/a.jpg", "/out/b.jpg"}}));

    // With the ordinary list empty the panel looks to the preset-driven manager. None exists yet,
    // so the count stays at 1.
    manager()->written.clear();
    panel->exportEndViewDidClickReveal(nullptr);
    EXPECT_EQ(revealed.size(), 1) << "no files, no preset-driven manager: nothing";

    panel->advancedSettingsOptionDidSelectWithImageProperties({});
    // Plays the settings window finishing with a preset. The manager is made one turn later, so
    // settle() has to run before business.first().
    settingsShown.first()(std::make_shared<QVBatchPreset>());
    settle();
    business.first()->written = {"/preset/a.tiff"};
    panel->exportEndViewDidClickReveal(nullptr);
    EXPECT_EQ(revealed.last(), (QStringList{"/preset/a.tiff"}));
}

TEST_F(PanelTest, AdvancedSettingsRunTheSamePhotosThroughThePreset)
{
    choose(0);
    FakeManager* ordinary = manager();
    panel->advancedSettingsOptionDidSelectWithImageProperties({{"kQVExportImageType", "public.tiff"}});
    // The first completion has not been called yet, so this request finds the window still open.
    panel->advancedSettingsOptionDidSelectWithImageProperties({});
    EXPECT_EQ(settingsShown.size(), 1) << "a second request while the window is up is ignored";
    panel->exportOnDiskDialogDidCancel(); // the accessory closes the save panel
    EXPECT_TRUE(screen.focused) << "the options window keeps the screen dimmed";

    auto preset = std::make_shared<QVBatchPreset>();
    settingsShown.first()(preset);
    EXPECT_TRUE(business.isEmpty()) << "deferred by one turn";
    // Delivers the deferred turn in which the preset manager is created, given the same photos and
    // started with type 0.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(business.size(), 1);
    FakeManager* presetManager = business.first();
    EXPECT_EQ(presetManager->preset(), preset);
    EXPECT_EQ(presetManager->prepared, screen.paths);
    EXPECT_EQ(presetManager->exports, (QList<QVExportType>{0}));
    // Unlike the ordinary manager, this one gets no options delegate, and the panel's own path
    // list is emptied once the photos are handed over.
    EXPECT_EQ(presetManager->optionDelegate, nullptr);
    EXPECT_TRUE(panel->paths().isEmpty());
    EXPECT_FALSE(panel->isBatchSettingsOpen());

    // CANCEL stops the preset-driven export, not the idle ordinary manager.
    presetManager->updater->onExportStarted(presetManager);
    settle();
    panel->exportActionedBasicViewDidClickActionButton(panel->exportInProgressView());
    EXPECT_EQ(presetManager->cancels, 1);
    EXPECT_EQ(ordinary->cancels, 0);

    // After a finished preset export, DONE and a new ordinary export, the preset manager stays.
    panel->advancedSettingsOptionDidSelectWithImageProperties({});
    // The completion of the second window. The run goes to the preset manager already made, which
    // is why the older pointer still works below.
    settingsShown.last()(preset);
    settle();
    presetManager->report(2);
    settle(6);
    EXPECT_EQ(panel->currentState(), 2);
    panel->exportActionedBasicViewDidClickActionButton(panel->exportEndView());
    // DONE releases an ordinary manager, but the preset one must survive both DONE and a new
    // ordinary export, with its preset intact.
    choose(0);
    EXPECT_EQ(business.size(), 1);
    EXPECT_EQ(panel->exportManagerBusiness(), presetManager);
    EXPECT_EQ(presetManager->preset(), preset);
}

TEST_F(PanelTest, ClosingTheOptionsWindowWithoutAPresetEndsWithFocusOff)
{
    choose(0);
    panel->advancedSettingsOptionDidSelectWithImageProperties({});
    panel->exportOnDiskDialogDidCancel();
    // A null preset means the window was closed without a choice. Focus was held on for the open
    // window, so this is the step that releases it.
    settingsShown.first()(nullptr);
    settle();
    EXPECT_FALSE(screen.focused);
    EXPECT_TRUE(business.isEmpty());
    EXPECT_EQ(panel->currentState(), 0);
    // Shows that the earlier close also lifted the block on a second request.
    panel->advancedSettingsOptionDidSelectWithImageProperties({});
    EXPECT_EQ(settingsShown.size(), 2) << "the window can be opened again";
}

TEST_F(PanelTest, PhotosThatFailedAreCountedOnTheEndView)
{
    choose(0);
    // Filled in before report(), so the failures are in place by the time the panel builds the end
    // view's text. Both photos share one reason, and the line states it once.
    manager()->failed = {{"/p/a.jpg", "the disk is full"}, {"/p/b.jpg", "the disk is full"}};
    manager()->report(2);
    settle(6);
    QVLabel* line = panel->exportEndView()->failureLabel();
    EXPECT_FALSE(line->isHidden());
    EXPECT_EQ(line->title(), "2 photos could not be saved: the disk is full");
    renderForReview(*panel->view(), "export-panel-end-with-failures");
    EXPECT_EQ(QVExportViewController::failureSummary({}), "");
    // Photos and reasons are counted apart: x, y, x makes 3 photos but two reasons, listed in the
    // order they first appear.
    EXPECT_EQ(QVExportViewController::failureSummary({{"/a", "x"}, {"/b", "y"}, {"/c", "x"}}),
              "3 photos could not be saved: x; y");
}

TEST_F(PanelTest, ControlsLockForProcessing)
{
    // The getter returns a more general type, so the cast is checked before any member of the
    // begin view is used.
    auto* begin = dynamic_cast<QVExportBeginView*>(panel->exportBeginView());
    ASSERT_NE(begin, nullptr);
    screen.paths = {"/p/one.jpg"};
    // The second argument locks the begin view even though the first one enables it, and dims the
    // menu to 0.3. With a single photo the view also receives that photo's path.
    panel->setExportControlsEnabled(true, true);
    EXPECT_FALSE(begin->userInteractionEnabled());
    EXPECT_NEAR(begin->exportMenu()->alphaValue(), 0.3, 1e-6);
    EXPECT_EQ(begin->originalImagePath(), std::optional<QString>("/p/one.jpg"));
    // Turning the first argument off locks the begin view too, and this time the end view's button
    // is checked with it.
    panel->setExportControlsEnabled(false, false);
    EXPECT_FALSE(begin->userInteractionEnabled());
    EXPECT_FALSE(panel->exportEndView()->actionButton()->userInteractionEnabled());
    panel->setExportControlsEnabled(true, false);
    EXPECT_TRUE(begin->userInteractionEnabled());
    EXPECT_NEAR(begin->exportMenu()->alphaValue(), 1.0, 1e-6);
}

TEST(PanelOptionsWindow, TheApplicationsOptionsWindowShowsItsSettings)
{
    // The window the panel opens in a run, not a stand-in: it must show the
    // preset settings (SAVE TO, NAMING, FORMAT, CONTINUE), not an empty frame.
    auto presenter = QVExportPanelServices::defaults().makeBatchSettings();
    // The presenter comes from the default services, so a null one must stop the test before it is
    // called.
    ASSERT_TRUE(presenter);
    presenter->showWithExportProperties({}, [](std::shared_ptr<QVBatchPreset>) {});
    // Several turns of the event loop give the window time to be created, shown and laid out.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QVWindow* window = nullptr;
    // The presenter hands back no window, so it is looked up among the top-level widgets by its
    // title.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<QVWindow*>(top); w && w->windowTitle() == "EXPORT OPTIONS")
            window = w;
    ASSERT_TRUE(window);
    const QImage image = window->renderToImage(1.0);
    ASSERT_FALSE(image.isNull());
    // QImage::save does not create folders, so the target must exist first.
    QDir().mkpath(vantorel::test::binaryDir() + "/shots");
    image.save(vantorel::test::binaryDir() + "/shots/export-options-from-the-panel.png");
    // Below the title bar: the labels and the white CONTINUE button are light.
    int light = 0;
    // Sampling every second pixel both ways sees a quarter of them, so 500 hits stand for roughly
    // 2000 light pixels.
    for (int y = 40; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            light += qGray(image.pixel(x, y)) > 200 ? 1 : 0;
    EXPECT_GT(light, 500) << "the options window is empty";
}

TEST(PanelBeginView, GalleryGetsNoSliderAndCountsItsPhotos)
{
    QVExportPanelServices s = QVExportPanelServices::defaults();
    // The other services stay at their defaults, since no export is started here.
    s.beginPills = [] { return QVExportBeginPills::standIns(); };
    // The log and the gallery are declared before the panel, so they are still alive when it is
    // destroyed.
    QStringList log;
    Screen gallery;
    gallery.log = &log;
    gallery.showSlider = false;
    gallery.paths = {"/a.jpg", "/b.jpg", "/c.jpg"};
    QVExportViewController panel(s);
    panel.setDelegate(&gallery);
    panel.setDataSource(&gallery);
    auto* begin = dynamic_cast<QVExportBeginView*>(panel.exportBeginView());
    ASSERT_NE(begin, nullptr);
    EXPECT_FALSE(begin->showSlider());
    EXPECT_EQ(begin->itemsCount(), 3u);
    // Three photos give no single image to show; the controls test gets a path because it has just
    // one.
    EXPECT_EQ(begin->originalImagePath(), std::nullopt);
    gallery.paths = {"/a.jpg"};
    // Changing the data source's list does not tell the panel anything, so this call makes it
    // count again. One photo gives the plain title.
    panel.updateExportedItemsCount();
    EXPECT_EQ(begin->exportMenu()->collapsedTitle(), "EXPORT");
}

} // namespace
