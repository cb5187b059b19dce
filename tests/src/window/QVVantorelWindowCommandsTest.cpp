// Start over, the quit question, the Export submenus and the other menu
// commands of the main window controller.
#include "WindowTestHarness.h"

#include "core/QVVantorelAlerts.h"
#include "core/menus/QVMenuItem.h"

#include <gtest/gtest.h>

namespace {

// Brings a fresh harness to the single image or the gallery. The ASSERT in each helper leaves just
// that helper when it fails, so the calling test would still run on from the wrong mode.
class WindowCommandsTest : public ::testing::Test {
protected:
    void toSingle()
    {
        h.make();
        h.controller->simulateDrop(h.photos({"one"}));
        h.settle();
        ASSERT_EQ(h.controller->currentMode(), 1);
    }
    void toGallery()
    {
        h.make();
        h.controller->addImagesAtPaths(h.photos({"a", "b"}));
        h.settle();
        ASSERT_EQ(h.controller->currentMode(), 2);
    }
    // Options such as pluginMode are set on the harness before a helper calls make(), so that the
    // controller is built with them.
    WindowHarness h;
};

struct CloseDelegate : QVVantorelWindowControllerDelegate {
    int closes = 0;
    void vantorelWindowControllerWillCloseWindow(QVVantorelWindowControlling*) override { ++closes; }
};

// Walks through closing the window in each mode. The controller refuses the close itself in every
// row and tells its delegate when the window should really go, so the return value alone says
// nothing about the outcome.
TEST_F(WindowCommandsTest, TheCloseQuestionByModeAnswerAndExportedFlag)
{
    struct Case {
        const char* name;
        int photos;     // 0 open, 1 single, 2 gallery
        bool exported;
        // Has no effect in the open screen row, where no question is asked.
        int answer;
        bool asked;
        bool closes;    // the delegate is told
        int modeAfter;
    };
    const Case cases[] = {
        {"open screen quits without a question", 0, false, 0, false, true, 0},
        {"single, quit", 1, false, QVAlertResultQuit, true, true, 1},
        {"single, cancel", 1, false, QVAlertResultCancel, true, false, 1},
        {"gallery, start over", 2, true, QVAlertResultStartOver, true, false, 0},
        {"gallery, save first", 2, false, QVAlertResultSaveFirst, true, false, 2},
    };
    for (const Case& c : cases) {
        // A new harness for each row keeps questions, mode and the exported flag from carrying
        // over.
        WindowHarness w;
        w.make();
        CloseDelegate delegate;
        w.controller->setDelegate(&delegate);
        if (c.photos == 1)
            w.controller->addImagesAtPaths(w.photos({"one"}));
        if (c.photos == 2)
            w.controller->addImagesAtPaths(w.photos({"a", "b"}));
        w.settle();
        // Set after the photos have settled, because taking in new photos writes the flag back to
        // false.
        w.exported = c.exported;
        w.question = c.answer;
        // Null outside the gallery rows, hence the checks before it is used.
        FakeGallery* gallery = w.gallery();
        EXPECT_FALSE(w.controller->windowShouldClose()) << c.name;
        // The fake gallery stores the end of its fold here instead of animating. Start over waits
        // for it, so without this call the mode would stay 2; for the other answers it is empty.
        if (gallery && gallery->startOverFade)
            gallery->startOverFade();
        w.settle();
        EXPECT_EQ(w.questions.size(), c.asked ? 1 : 0) << c.name;
        if (c.asked) {
            // Quit and Cancel are always offered; save first only when nothing was exported.
            EXPECT_EQ(w.questions.first(), std::make_tuple(true, !c.exported, true)) << c.name;
        }
        EXPECT_EQ(delegate.closes, c.closes ? 1 : 0) << c.name;
        EXPECT_EQ(w.controller->currentMode(), c.modeAfter) << c.name;
        // Saving first exports from the gallery's own panel with type 0 and neither closes the
        // window nor leaves the gallery.
        if (c.answer == QVAlertResultSaveFirst) {
            EXPECT_EQ(gallery->panel.exported, QList<qint64>{0}) << c.name;
        }
    }
}

TEST_F(WindowCommandsTest, TheStartOverQuestionsOfTheMenuAndTheGallery)
{
    toGallery();
    // With the exported flag set, both questions leave out the save first choice, the middle value
    // of each tuple.
    h.exported = true;
    h.controller->onStartOverMenuItem(nullptr);
    h.controller->clickStartOverInGalleryController(nullptr);
    ASSERT_EQ(h.questions.size(), 2);
    EXPECT_EQ(h.questions[0], std::make_tuple(false, false, true)) << "menu: no quit, cancel";
    EXPECT_EQ(h.questions[1], std::make_tuple(false, false, false)) << "gallery: neither";
    EXPECT_EQ(h.controller->currentMode(), 2) << "cancelled questions change nothing";
}

TEST_F(WindowCommandsTest, PluginModeClosingCancelsThePluginAndAsksNothing)
{
    h.pluginMode = true;
    toSingle();
    CloseDelegate delegate;
    h.controller->setDelegate(&delegate);
    EXPECT_FALSE(h.controller->windowShouldClose());
    EXPECT_EQ(h.pluginCancels, 1);
    EXPECT_TRUE(h.questions.isEmpty());
    // Closing hands control back to the host through the plug-in cancel; the window's delegate is
    // not told.
    EXPECT_EQ(delegate.closes, 0);
    // Nor do the Export submenus ever come in plug-in mode.
    QVNotificationCenter::defaultCenter().post(kQVExportViewStateDidChange, qint64(1));
    EXPECT_EQ(h.exportMenuAdds, 0);
}

TEST_F(WindowCommandsTest, StartOverFromTheSingleImageIsImmediate)
{
    toSingle();
    // Switched off beforehand so that the check below proves start over turns dragging on again.
    h.controller->dragTarget()->setDraggingEnabled(false);
    // The menus may have been removed several times on the way here, so the test compares with
    // this count and not with zero.
    const int deletes = h.exportMenuDeletes;
    h.controller->startOver();
    EXPECT_EQ(h.controller->currentMode(), 0);
    EXPECT_NE(h.open(), nullptr);
    EXPECT_TRUE(h.controller->imagesPaths().isEmpty());
    EXPECT_TRUE(h.library->list.isEmpty()) << "the next list starts empty";
    EXPECT_EQ(h.cleans, 1);
    EXPECT_TRUE(h.controller->isStartOver());
    EXPECT_TRUE(h.controller->dragTarget()->isDraggingEnabled());
    EXPECT_EQ(h.exportMenuDeletes, deletes + 1);
    EXPECT_EQ(h.controller->vantorelWindow()->sizeMode(), 0);
    // The size mode changes at once, but the window's size is animated and reaches the open
    // screen's 452 by 440 once the clock has moved on.
    h.clock.clock.advance(1.0);
    EXPECT_EQ(h.controller->vantorelWindow()->size(), QSize(452, 440));

    // The next synchronous validation clears the flag.
    h.controller->addImagesAtPaths(h.photos({"again"}));
    // Read without settling: the flag is cleared inside addImagesAtPaths, not on a later turn of
    // the queue.
    EXPECT_FALSE(h.controller->isStartOver());
}

TEST_F(WindowCommandsTest, StartOverFromTheGalleryFoldsItFirst)
{
    toGallery();
    FakeGallery* gallery = h.gallery();
    h.controller->startOver();
    EXPECT_TRUE(h.log.has("gallery.prepareStartOver"));
    EXPECT_EQ(h.controller->currentMode(), 2) << "until the fold ends";
    // Plays the end of the fold. Only after it does the coordinator run the change from mode 2 to
    // 0.
    gallery->startOverFade();
    h.settle();
    EXPECT_TRUE(h.log.has("coordinator.animate:2>0"));
    EXPECT_EQ(h.controller->currentMode(), 0);
    EXPECT_NE(h.open(), nullptr);
    EXPECT_FALSE(h.controller->isTransitAnimating());
}

TEST_F(WindowCommandsTest, StartOverDuringAnExportCancelsItFirstAndTheMenusStayRemoved)
{
    toSingle();
    FakeSingle* single = h.single();
    // State 1 stands for a running export, which makes start over ask the panel to cancel and wait
    // for its answer.
    single->panel.state = 1;
    h.controller->startOver();
    EXPECT_EQ(h.controller->currentMode(), 1) << "the export ends first";
    ASSERT_TRUE(single->panel.pendingCancel);
    // The cancelled panel settles and reports the screen can export again.
    single->panel.pendingCancel();
    EXPECT_EQ(h.controller->currentMode(), 0);
    // Taken after the mode is back at 0, so that just the late notice can change it. Value 1 would
    // add the submenus on a screen with photos.
    const int adds = h.exportMenuAdds;
    QVNotificationCenter::defaultCenter().post(kQVExportViewStateDidChange, qint64(1));
    EXPECT_EQ(h.exportMenuAdds, adds) << "a late notice does not bring the Export submenus back";
}

TEST_F(WindowCommandsTest, ExportSubmenusFollowTheScreensState)
{
    toSingle();
    const int deletes = h.exportMenuDeletes;
    QVNotificationCenter::defaultCenter().post(kQVExportViewStateDidChange, qint64(1));
    EXPECT_EQ(h.exportMenuAdds, 1);
    QVNotificationCenter::defaultCenter().post(kQVExportViewStateDidChange, qint64(0));
    EXPECT_EQ(h.exportMenuAdds, 1);
    // The notice with 1 removes and then adds, the one with 0 just removes: one add and two
    // removals. Removing first keeps repeated notices from piling up submenus.
    EXPECT_EQ(h.exportMenuDeletes, deletes + 2) << "every notice removes them first";
}

TEST_F(WindowCommandsTest, MenuExportsGoToTheQuickPreviewWhenItIsOpen)
{
    toGallery();
    FakeGallery* gallery = h.gallery();
    QVMenuItem item(QStringLiteral("Disk"), "onExportMenuItemSelected", QString());
    QVExportMenuItem disk;
    disk.type = 3;
    // The export type travels in the represented object; the controller reads the target from
    // there and not from the title.
    item.setRepresentedObject(QVariant::fromValue(disk));
    h.controller->onExportMenuItemSelected(&item);
    EXPECT_EQ(gallery->panel.exported, QList<qint64>{3});

    ScreenLog previewLog;
    FakeSingle preview(previewLog);
    // From here the preview takes menu exports in place of the gallery, whose own count has to
    // stay at one.
    gallery->preview = &preview;
    h.controller->onExportMenuItemSelected(&item);
    EXPECT_EQ(preview.panel.exported, QList<qint64>{3});
    EXPECT_EQ(gallery->panel.exported.size(), 1);

    // Without a represented export item the command must do nothing, rather than export with a
    // default type.
    QVMenuItem plain(QStringLiteral("Plain"), "onExportMenuItemSelected", QString()); // not an export item
    h.controller->onExportMenuItemSelected(&plain);
    EXPECT_EQ(preview.panel.exported.size(), 1);
}

TEST_F(WindowCommandsTest, PluginCommandsPostTheirNotices)
{
    h.make();
    QStringList seen;
    auto a = QVNotificationCenter::defaultCenter().addObserver(kQVApplyPluginNotificationName, {},
                                                               [&](const QVNotification& n) { seen << n.name; });
    auto c = QVNotificationCenter::defaultCenter().addObserver(kQVCancelPluginNotificationName, {},
                                                               [&](const QVNotification& n) { seen << n.name; });
    h.controller->applyPlugin(nullptr);
    h.controller->cancelPlugin(nullptr);
    EXPECT_EQ(seen, QStringList({kQVApplyPluginNotificationName, kQVCancelPluginNotificationName}));
}

TEST_F(WindowCommandsTest, SheetsDropBelowTheTopBarAndTheDropArea)
{
    h.make();
    const QRectF proposed(100, 0, 400, 300);
    // Only the top edge moves. The proposed 0 becomes 36 for the top bar, plus 20 on the open
    // screen, which gives 56; with a photo shown it is 36.
    EXPECT_EQ(h.controller->willPositionSheet(proposed), QRectF(100, 56, 400, 300)) << "open: 36 and the inset 20";
    h.controller->addImagesAtPaths(h.photos({"one"}));
    h.settle();
    EXPECT_EQ(h.controller->willPositionSheet(proposed), QRectF(100, 36, 400, 300));
}

TEST_F(WindowCommandsTest, MenuValidationCountsTheValidatedPhotos)
{
    h.make();
    QAction item;
    EXPECT_FALSE(h.controller->validateMenuItem(&item));
    h.controller->addImagesAtPaths(h.photos({"one"}));
    // Not settled on purpose: one photo added from the open screen is validated inside the call,
    // so the menu item is enabled at once.
    EXPECT_TRUE(h.controller->validateMenuItem(&item));
}

} // namespace
