// The main window controller's modes and photo intake, against fake screens,
// a fake library and a manual main queue.
#include "WindowTestHarness.h"

#include "core/QVVantorelAlerts.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

TEST(QVVantorelWindowModes, CountsMapToModesAndModesToNames)
{
    // Two is the threshold for the gallery, and any larger count stays there: 2, 3 and 500 all
    // give mode 2.
    const std::pair<qsizetype, qint64> counts[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {500, 2}};
    for (auto [count, mode] : counts)
        EXPECT_EQ(QVViewModeFromPathsCount(count), mode) << count;
    EXPECT_EQ(QVExportViewModeName(0), "QVExportViewMode_Open");
    EXPECT_EQ(QVExportViewModeName(1), "QVExportViewMode_SingleView");
    EXPECT_EQ(QVExportViewModeName(2), "QVExportViewMode_MultipleView");
    // A mode outside the three known ones gets a name too, not an empty string.
    EXPECT_EQ(QVExportViewModeName(7), "None");
}

class WindowControllerTest : public ::testing::Test {
protected:
    WindowHarness h;
};

TEST_F(WindowControllerTest, StartsOnTheOpenScreenWithItsOwnTitleBar)
{
    // Built directly rather than through make(), so that the moment before the first turn of the
    // queue can be seen.
    h.controller = std::make_unique<QVVantorelWindowController>(h.environment());
    EXPECT_EQ(h.controller->currentVC(), nullptr) << "presented on the next turn";
    h.runQueue();
    ASSERT_NE(h.open(), nullptr);
    EXPECT_TRUE(h.log.has("open.titleBar"));
    EXPECT_EQ(h.controller->currentMode(), 0);
    EXPECT_EQ(h.controller->vantorelWindow()->size(), QSize(452, 440));
    EXPECT_FALSE(h.controller->vantorelWindow()->isTitleBarVisible());
    // The window shows a screen by placing its view in the content container, so creating the
    // controller alone would not be enough.
    EXPECT_EQ(h.open()->view()->superview(), h.controller->contentContainer());
}

TEST_F(WindowControllerTest, OnePhotoFromTheOpenScreenIsCheckedAtOnceAndShownAlone)
{
    h.make();
    const QStringList one = h.photos({"one"});
    h.controller->simulateDrop(one);
    h.settle();
    // The open screen shows the dropped photo blurred before the change to the single screen
    // begins.
    EXPECT_TRUE(h.log.has("open.blur:/photos/one.jpg"));
    EXPECT_TRUE(h.log.has("coordinator.animate:0>1"));
    EXPECT_EQ(h.controller->currentMode(), 1);
    ASSERT_NE(h.single(), nullptr);
    EXPECT_EQ(h.single()->path, one.first());
    EXPECT_EQ(h.controller->imagesPaths(), one);
    EXPECT_EQ(h.library->list, one);
    // One load is recorded for the drop, and the exported flag is written once, as false, since
    // the new photo has not been exported.
    EXPECT_EQ(h.loads, QList<QStringList>{one});
    EXPECT_EQ(h.exportedWrites, QList<bool>{false});
    EXPECT_FALSE(h.controller->isTransitAnimating());
}

TEST_F(WindowControllerTest, ARefusedPhotoLeavesTheOpenScreenWithoutItsBlur)
{
    h.make();
    // The second argument makes photos that the fake library refuses during validation.
    h.controller->simulateDrop(h.photos({"bad"}, false));
    h.settle();
    EXPECT_EQ(h.controller->currentMode(), 0);
    EXPECT_NE(h.open(), nullptr);
    // An empty path is how the open screen is told to take the blur away. Without it the refused
    // photo would remain as the background.
    EXPECT_TRUE(h.log.has("open.blur:")) << "the blurred background goes";
    EXPECT_FALSE(h.log.has("coordinator.make:0>1"));
    // Loads are recorded for accepted photos, so a refusal leaves no entry.
    EXPECT_TRUE(h.loads.isEmpty());
}

TEST_F(WindowControllerTest, SeveralPhotosShowAsPendingInTheGalleryAndAreCheckedBehindIt)
{
    h.make();
    QStringList three = h.photos({"a", "b"});
    three += h.photos({"c"}, false);
    h.controller->simulateDrop(three);
    h.settle();
    EXPECT_EQ(h.controller->currentMode(), 2);
    ASSERT_NE(h.gallery(), nullptr);
    // The gallery opens before any answer, so even the photo that will be refused counts as
    // pending here.
    EXPECT_EQ(h.controller->imagesPathsWithoutValidation(), three) << "pending until validation answers";
    // Opening the gallery may already have updated it, so the later check looks for an increase
    // over this value.
    const int updates = h.gallery()->updates;
    // The fake library holds background answers until this call. Settling alone would leave all
    // three photos pending; settling afterwards delivers the result to the controller.
    h.library->releaseValidation();
    h.settle();
    EXPECT_EQ(h.controller->imagesPaths(), QStringList({"/photos/a.jpg", "/photos/b.jpg"}));
    EXPECT_TRUE(h.controller->imagesPathsWithoutValidation().isEmpty());
    EXPECT_GT(h.gallery()->updates, updates) << "a rejection reloads the gallery";
    // The two accepted photos belong to one drop and make one load entry, not one for each file.
    EXPECT_EQ(h.loads.size(), 1);
}

TEST_F(WindowControllerTest, AGalleryWhoseEveryPhotoIsRefusedGoesBackToTheOpenScreen)
{
    h.make();
    h.controller->simulateDrop(h.photos({"x", "y"}, false));
    h.settle();
    // The mode follows the number of dropped photos at first. Once both are refused the count is
    // 0, and the controller has to leave the gallery again.
    ASSERT_EQ(h.controller->currentMode(), 2);
    h.library->releaseValidation();
    h.settle();
    EXPECT_EQ(h.controller->currentMode(), 0);
    EXPECT_NE(h.open(), nullptr);
}

TEST_F(WindowControllerTest, APhotoLeavingTheListBehindTheGalleryIsFollowedAfterTheEvent)
{
    // A photo that passed the check but cannot be decoded leaves the source
    // list from outside the gallery; the gallery must hear of it.
    h.make();
    h.controller->simulateDrop(h.photos({"a", "b", "c"}));
    h.settle();
    h.library->releaseValidation();
    h.settle();
    ASSERT_EQ(h.controller->currentMode(), 2);
    FakeGallery* gallery = h.gallery();
    const int before = gallery->followed;
    // Changes the source list alone. The controller learns of it through copyPathsAndNotify on the
    // next line, which copies that list and tells its delegate.
    h.library->deleteImagesWithPaths({"/photos/b.jpg"});
    h.controller->exportPathStorage()->copyPathsAndNotify();
    // The gallery is updated on a later turn, so a photo can leave the list during event handling
    // without the gallery being rebuilt under the code that is still running.
    EXPECT_EQ(gallery->followed, before) << "not inside the event that removed it";
    h.settle();
    EXPECT_EQ(gallery->followed, before + 1);
    // Two photos, a and c, remain, which is still enough for the gallery.
    EXPECT_EQ(h.controller->currentMode(), 2);
}

TEST_F(WindowControllerTest, ALonePhotoLeavingTheListBehindTheSingleScreenBringsTheOpenScreenBack)
{
    // It passed the check but cannot be decoded: a dead single screen with a
    // photo no longer listed is no place to stay, unless the host or an
    // export holds it.
    const struct {
        const char* name;
        bool pluginMode;
        int exportState;
        // When set, the transition is left unfinished, so the photo disappears while the open
        // screen is still changing into the single one.
        bool duringTheChangeFromTheOpenScreen;
        qint64 mode;
    } cases[] = {
        {"back to the open screen", false, 0, false, 0},
        {"back once the open screen has changed into the single one", false, 0, true, 0},
        {"plug-in mode keeps its screen", true, 0, false, 1},
        {"an export keeps its screen", false, 1, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowHarness harness;
        harness.pluginMode = c.pluginMode;
        // With instant transitions off, a change keeps running until the test calls complete() on
        // the last coordinator.
        harness.instantTransitions = !c.duringTheChangeFromTheOpenScreen;
        harness.make();
        harness.controller->simulateDrop(harness.photos({"lone"}));
        harness.settle();
        ASSERT_EQ(harness.controller->isTransitionRunning(), c.duringTheChangeFromTheOpenScreen);
        // The row in the middle of the transition may not have a single screen yet, so the export
        // state is set just where one exists.
        if (auto* single = harness.single())
            single->panel.state = c.exportState;
        harness.library->deleteImagesWithPaths({"/photos/lone.jpg"});
        harness.controller->exportPathStorage()->copyPathsAndNotify();
        harness.settle();
        // Going back cannot start while the first change is running. Completing it lets the
        // controller notice that its photo is gone and return to the open screen.
        if (c.duringTheChangeFromTheOpenScreen) {
            harness.lastCoordinator->complete();
            harness.settle();
        }
        EXPECT_EQ(harness.controller->currentMode(), c.mode);
        // Mode and screen have to agree; a mode of 0 without an open screen would leave the window
        // empty.
        EXPECT_EQ(harness.open() != nullptr, c.mode == 0);
    }
}

TEST_F(WindowControllerTest, StylePackagesAloneBecomeStylesOnEveryScreenAndMixedDropsArePhotos)
{
    h.make();
    const QStringList styles = {"/s/one.vstyle", "/s/two.vstyle"};
    h.controller->openDragViewDidDrop(styles);
    EXPECT_EQ(h.styles, styles);
    // The drop ends the drag on the open screen as well, or the screen would keep its drag
    // appearance although no photo follows.
    EXPECT_TRUE(h.log.has("open.exit:"));
    EXPECT_EQ(h.controller->currentMode(), 0);

    h.controller->simulateDrop(h.photos({"one"}));
    h.settle();
    ASSERT_EQ(h.controller->currentMode(), 1);
    // Over the single image the drag's entry began a gallery change; the styles undo it.
    h.controller->openDragViewDidEnter(styles);
    h.controller->openDragViewDidDrop(styles);
    h.settle();
    // Two styles from the open screen and the same two again from the single screen.
    EXPECT_EQ(h.styles.size(), 4);
    EXPECT_TRUE(h.log.has("coordinator.cancel"));
    EXPECT_EQ(h.controller->currentMode(), 1);
    EXPECT_EQ(h.controller->imagesPaths(), QStringList{"/photos/one.jpg"});

    // Upper case is not the package extension, and a mix takes the photo road.
    const QStringList mixed = {"/s/three.vstyle", "/s/four.VSTYLE"};
    h.controller->openDragViewDidDrop(mixed);
    EXPECT_EQ(h.styles.size(), 4);
}

TEST_F(WindowControllerTest, CommandDragReplacesTheSinglePhotoWithOneCheck)
{
    h.make();
    h.controller->simulateDrop(h.photos({"old"}));
    h.settle();
    ASSERT_EQ(h.controller->currentMode(), 1);
    const QStringList fresh = h.photos({"new"});
    // Has to be set before the drag enters, since the controller reads the key at that point and
    // remembers it for the drop.
    h.commandKey = true;
    h.controller->openDragViewDidEnter(fresh);
    EXPECT_TRUE(h.single()->blurred);
    EXPECT_TRUE(h.controller->commandKeyWasPressedWhileDragging());
    // Counted here, after the first photo's own synchronous check, so that a further one for the
    // replacement would show up.
    const int syncChecks = h.library->syncValidations;
    // Forgets the load of the old photo, leaving the list to show exactly what the replacement
    // records.
    h.loads.clear();
    h.controller->openDragViewDidDrop(fresh);
    // The replacement is validated in the background. The old photo gives way once this answer has
    // arrived.
    h.library->releaseValidation();
    h.settle();
    EXPECT_EQ(h.controller->currentMode(), 1);
    EXPECT_EQ(h.controller->imagesPaths(), fresh);
    EXPECT_EQ(h.library->list, fresh) << "the old photo left the source list";
    EXPECT_EQ(h.single()->path, fresh.first());
    EXPECT_TRUE(h.log.has("single.replace:/photos/new.jpg"));
    EXPECT_FALSE(h.single()->blurred);
    EXPECT_EQ(h.loads, QList<QStringList>{fresh}) << "the load is recorded once";
    EXPECT_EQ(h.library->syncValidations, syncChecks) << "no second check";
    // A replacement keeps the count at one, so the change to the gallery that an ordinary drag
    // starts must not begin.
    EXPECT_FALSE(h.log.has("coordinator.make:1>2"));
}

TEST_F(WindowControllerTest, ACommandDragOfARefusedPhotoKeepsTheOldOne)
{
    h.make();
    const QStringList old = h.photos({"old"});
    h.controller->simulateDrop(old);
    h.settle();
    h.commandKey = true;
    const QStringList bad = h.photos({"bad"}, false);
    h.controller->openDragViewDidEnter(bad);
    h.controller->openDragViewDidDrop(bad);
    // The refusal arrives after the drop. The controller then has to lift the blur and forget the
    // command key, or the next ordinary drag would be treated as a replacement.
    h.library->releaseValidation();
    h.settle();
    EXPECT_EQ(h.controller->imagesPaths(), old);
    EXPECT_EQ(h.single()->path, old.first());
    EXPECT_FALSE(h.single()->blurred);
    EXPECT_FALSE(h.controller->commandKeyWasPressedWhileDragging());
}

TEST_F(WindowControllerTest, ADragOverTheSingleImageAndOutCancelsAndTheNextDragReusesTheCoordinator)
{
    h.make();
    h.controller->simulateDrop(h.photos({"one"}));
    h.settle();
    const QStringList more = h.photos({"two", "three"});
    // An entry alone starts the change to the gallery, before anything is dropped, so that leaving
    // can still undo it.
    h.controller->openDragViewDidEnter(more);
    EXPECT_TRUE(h.log.has("single.cancelState"));
    EXPECT_EQ(h.log.calls.count("coordinator.make:1>2"), 1);
    EXPECT_TRUE(h.controller->isTransitionRunning());
    h.controller->openDragViewDidExit(more);
    EXPECT_TRUE(h.log.has("coordinator.cancel"));
    EXPECT_FALSE(h.controller->isTransitionRunning());
    // The cancelled coordinator is kept, which is why isTransitAnimating stays true while no
    // transition is running. The two calls answer different questions.
    EXPECT_TRUE(h.controller->isTransitAnimating()) << "kept for the next drag";

    h.controller->openDragViewDidEnter(more);
    // Making a second coordinator would build another gallery for the same change, so the count
    // must stay at one.
    EXPECT_EQ(h.log.calls.count("coordinator.make:1>2"), 1) << "reused";
    h.controller->openDragViewDidDrop(more);
    h.library->releaseValidation();
    h.settle();
    EXPECT_EQ(h.controller->currentMode(), 2);
    // The number is that of the photos just dropped; together with the one already shown they make
    // three.
    EXPECT_TRUE(h.log.has("gallery.reloadLast:2"));
    EXPECT_TRUE(h.log.has("coordinator.finish"));
    EXPECT_FALSE(h.controller->isTransitAnimating());
    EXPECT_EQ(h.controller->imagesPaths().size(), 3);
    EXPECT_EQ(h.controller->vantorelWindow()->sizeMode(), 2);
}

TEST_F(WindowControllerTest, PluginModeTakesNoDropsOnTheSingleImageAndCancelsWithoutAPhoto)
{
    h.pluginMode = true;
    h.make();
    // In plug-in mode the host hands in its photo this way, and the single screen is made in its
    // plug-in form.
    h.controller->addImagesAtPaths(h.photos({"host"}));
    h.settle();
    ASSERT_EQ(h.controller->currentMode(), 1);
    EXPECT_TRUE(h.log.has("make.pluginSingle"));
    h.controller->openDragViewDidEnter(h.photos({"two"}));
    h.controller->openDragViewDidDrop(h.photos({"two"}));
    h.settle();
    EXPECT_FALSE(h.log.has("coordinator.make:1>2"));
    // The drop is turned away before validation, so nothing is left waiting in the library.
    EXPECT_TRUE(h.library->pending.isEmpty());
    EXPECT_EQ(h.controller->imagesPaths().size(), 1);
}

TEST_F(WindowControllerTest, APluginHandOverWithoutAValidPhotoHidesTheWindowAndCancels)
{
    h.pluginMode = true;
    h.make();
    h.controller->showWindow();
    // Not settled: the check, the cancel to the host and the hiding of the window all happen
    // inside this call.
    h.controller->addImagesAtPaths(h.photos({"unreadable"}, false));
    EXPECT_EQ(h.pluginCancels, 1);
    EXPECT_FALSE(h.controller->window()->isVisible());
}

TEST_F(WindowControllerTest, PhotosHandedInDuringAnExportWaitForThePanelOnEveryRoad)
{
    h.make();
    h.controller->simulateDrop(h.photos({"one"}));
    h.settle();
    // State 1 marks a running export. A photo taken in now would change the screen under the
    // panel, so both ways of adding one have to wait.
    h.single()->panel.state = 1;
    h.controller->addImagesAtPaths(h.photos({"added"}));
    h.controller->simulateDrop(h.photos({"dropped"}));
    h.settle();
    // The count is of hand-overs, one from addImagesAtPaths and one from the drop, not of photos.
    EXPECT_EQ(h.controller->heldHandOverCount(), 2);
    EXPECT_EQ(h.controller->imagesPaths().size(), 1);

    h.single()->panel.state = 2; // the end state still holds them
    // The controller reacts to the notice by looking at the panel again; changing the fake's state
    // alone would not wake it.
    QVNotificationCenter::defaultCenter().post(kQVExportStateChangedNotificationName, qint64(2));
    EXPECT_EQ(h.controller->heldHandOverCount(), 2);
    EXPECT_FALSE(h.controller->dragTarget() && h.controller->dragTarget()->isDraggingEnabled());

    // State 0 is the one that lets the held photos through. State 2 ends the export but still
    // shows its result.
    h.single()->panel.state = 0;
    QVNotificationCenter::defaultCenter().post(kQVExportStateChangedNotificationName, qint64(0));
    // The first settle lets the held photos start their validation, the release answers it, and
    // the second settle brings the result into the list.
    h.settle();
    h.library->releaseValidation();
    h.settle();
    EXPECT_EQ(h.controller->heldHandOverCount(), 0);
    EXPECT_TRUE(h.controller->imagesPaths().contains("/photos/added.jpg"));
    EXPECT_TRUE(h.controller->imagesPaths().contains("/photos/dropped.jpg"));
    EXPECT_EQ(h.controller->currentMode(), 2);
}

TEST_F(WindowControllerTest, ValidationsFromBeforeAStartOverAreDropped)
{
    h.make();
    // Validation of these two is left unanswered, so it is still open when the window starts over.
    h.controller->simulateDrop(h.photos({"a", "b"}));
    h.settle();
    ASSERT_EQ(h.controller->currentMode(), 2);
    h.question = QVAlertResultStartOver;
    h.controller->onStartOverMenuItem(nullptr);
    ASSERT_TRUE(h.gallery()->startOverFade);
    // Ends the gallery's fold, which start over waits for before it changes the mode.
    h.gallery()->startOverFade();
    h.settle();
    ASSERT_EQ(h.controller->currentMode(), 0);
    h.library->releaseValidation(); // the answer for a and b arrives late
    h.settle();
    // Both photos would pass the check. They are dropped because they were asked for before the
    // start over, and accepting them would fill a list the user has just emptied.
    EXPECT_TRUE(h.controller->imagesPaths().isEmpty());
    EXPECT_TRUE(h.library->list.isEmpty());
    EXPECT_EQ(h.controller->currentMode(), 0);
    EXPECT_TRUE(h.loads.isEmpty());
}

TEST_F(WindowControllerTest, RequestsDuringATransitionWaitForItsEnd)
{
    // Keeps the change to the gallery running, so that the next requests meet a transition in
    // progress.
    h.instantTransitions = false;
    h.make();
    h.controller->simulateDrop(h.photos({"a", "b"}));
    h.settle();
    ASSERT_TRUE(h.controller->isTransitionRunning());
    h.controller->addImagesAtPaths(h.photos({"c"}));
    h.controller->onStartOverMenuItem(nullptr);
    h.controller->simulateDrop(h.photos({"d"}));
    // The two are the added c and the dropped d. Start over would be the third, but a cancelled
    // question leaves no command to wait.
    EXPECT_EQ(h.controller->deferredCommandCount(), 2) << "the question is asked now; its answer was cancel";
    EXPECT_EQ(h.controller->currentMode(), 0);

    h.lastCoordinator->complete();
    // Answers the first batch, a and b. The deferred requests run once the transition has ended
    // and may start checks of their own, so a second release and settle follow.
    h.library->releaseValidation();
    h.settle();
    h.library->releaseValidation();
    h.settle();
    EXPECT_EQ(h.controller->deferredCommandCount(), 0);
    EXPECT_EQ(h.controller->currentMode(), 2);
    // All of a, b, c and d arrive, so waiting loses no photo.
    EXPECT_EQ(h.controller->imagesPaths().size(), 4);
}

TEST_F(WindowControllerTest, OpenMoreFollowsTheScreenNotTheValidatedCount)
{
    h.make();
    h.controller->simulateDrop(h.photos({"a", "b"}));
    h.settle();
    ASSERT_EQ(h.controller->currentMode(), 2);
    // The validated count is 0 here while the gallery is on the screen. Choosing by that count
    // would treat the next photo as the first one and start a change from the open screen.
    ASSERT_TRUE(h.controller->imagesPaths().isEmpty()) << "the first batch is still being checked";
    FakeGallery* gallery = h.gallery();
    h.controller->didClickImportMoreButton(nullptr);
    EXPECT_TRUE(gallery->isOverlayShown());
    // Plays the user's choice in the file panel, which also has to take away the overlay shown
    // while the panel was open.
    h.panelHandler(QStringList{h.photos({"c"}).first()});
    h.settle();
    EXPECT_FALSE(gallery->isOverlayShown());
    EXPECT_EQ(h.controller->currentMode(), 2);
    EXPECT_EQ(h.gallery(), gallery) << "the gallery stays; no transition from the open screen";
    EXPECT_FALSE(h.log.has("coordinator.make:0>1"));
    // This one comes from the first drop; opening more must not add a second.
    EXPECT_EQ(h.log.calls.count("coordinator.make:0>2"), 1);
    // The picked photo is checked at once, while a and b are still waiting for the background
    // answer, so it is listed alone.
    EXPECT_EQ(h.controller->imagesPaths(), QStringList{"/photos/c.jpg"});
}

TEST_F(WindowControllerTest, OpenMoreOnTheOpenScreenTakesItsRoadAfterThePanel)
{
    h.make();
    h.controller->openFiles();
    h.panelHandler(h.photos({"z"}));
    // Nothing has changed yet: the controller gives the panel 0.3 seconds before it starts the
    // change, and the test sees that wait as one delayed call.
    ASSERT_EQ(h.delayed.size(), 1u);
    EXPECT_DOUBLE_EQ(h.delayed.front().first, 0.3);
    h.settle();
    EXPECT_EQ(h.controller->currentMode(), 1);
    EXPECT_TRUE(h.log.has("coordinator.animate:0>1"));
}

TEST_F(WindowControllerTest, AddImagesChangesModeByCountAndRefreshesAGallery)
{
    h.make();
    h.controller->addImagesAtPaths(h.photos({"a"}));
    h.settle();
    EXPECT_EQ(h.controller->currentMode(), 1);
    // The controller counts the photos together: one listed plus one new makes two, and that leads
    // to the gallery.
    h.controller->addImagesAtPaths(h.photos({"b"}));
    h.settle();
    EXPECT_EQ(h.controller->currentMode(), 2);
    FakeGallery* gallery = h.gallery();
    const int updates = gallery->updates;
    h.controller->addImagesAtPaths(h.photos({"c"}));
    h.settle();
    // From 2 to 3 photos the mode stays 2, so the existing gallery is refreshed. A new one would
    // lose its state.
    EXPECT_EQ(h.gallery(), gallery) << "2 to 2 keeps the gallery";
    EXPECT_GT(gallery->updates, updates);
}

TEST_F(WindowControllerTest, LeavingTheGalleryForOnePhotoSweepsTheCurtainLater)
{
    h.make();
    h.controller->addImagesAtPaths(h.photos({"a", "b"}));
    h.settle();
    FakeGallery* gallery = h.gallery();
    ASSERT_NE(gallery, nullptr);
    h.controller->exportPathStorage()->saveTempPath("/photos/a.jpg");
    bool galleryTold = false;
    // Called directly on the delegate, as the gallery does when a single photo is left. The
    // callback tells the gallery that the change is done, and the checks below show that all this
    // happens without settling.
    gallery->delegate->galleryViewControllerDidLeaveASingleImageWithPath(gallery, "/photos/a.jpg",
                                                                        [&] { galleryTold = true; });
    EXPECT_TRUE(h.log.has("single.show:/photos/a.jpg,still"));
    EXPECT_TRUE(h.log.has("coordinator.make:2>1"));
    EXPECT_TRUE(galleryTold);
    EXPECT_EQ(h.controller->currentMode(), 1);
    // The curtain comes later, through the delayed call of 0.1, so the single screen is already in
    // place when it starts.
    EXPECT_FALSE(h.log.has("single.curtain"));
    ASSERT_EQ(h.delayed.size(), 1u);
    EXPECT_DOUBLE_EQ(h.delayed.front().first, 0.1);
    // Runs the delayed call by hand, after which the fake screen holds the curtain's completion
    // for the test to call.
    h.runDelayed();
    ASSERT_TRUE(h.log.has("single.curtain"));
    h.single()->state = 1;
    // Finishing the sweep is what ends the screen's state; until then the single screen stays in
    // the one it was given.
    h.single()->curtain(true);
    EXPECT_TRUE(h.log.has("single.endState:1"));
}

TEST_F(WindowControllerTest, TheSampleImageIsDroppedAndRecorded)
{
    h.make();
    h.controller->onOpenSampleImage();
    // The samples are still empty here. The count has to be checked before the modulo, since a
    // remainder by zero is undefined.
    EXPECT_FALSE(h.log.has("event:1,2")) << "an empty folder does nothing";
    h.samples = h.photos({"s0", "s1", "s2"});
    // The second attempt comes through the notification instead of a direct call and has to lead
    // to the same drop.
    QVNotificationCenter::defaultCenter().post(kQVOpenSampleImageClicked);
    h.settle();
    EXPECT_TRUE(h.log.has("event:1,2"));
    // Three samples and the number 7 give index 1, the second file. The remainder keeps the index
    // inside the list for any number of samples above zero.
    EXPECT_EQ(h.controller->imagesPaths(), QStringList{"/photos/s1.jpg"}) << "7 modulo 3";
}

} // namespace
