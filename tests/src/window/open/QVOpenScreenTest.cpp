// Photos entering through the open screen: the window's drop view and its
// export-state switch, the open screen's choose-files panel, its edge insets
// and the views it names for the transitions.
#include "../support/WindowTestSupport.h"

#include "core/interfaces/QVExportServices.h"
#include "core/interfaces/QVVantorelWindowControlling.h"
#include "foundation/QVNotificationCenter.h"
#include "library/source/QVSourceManager.h"
#include "library/validation/QVImageValidationReporting.h"
#include "ui/animation/QVAnimationClock.h"
#include "ui/window/QVWindow.h"
#include "window/open/QVBlurredMovableImageView.h"
#include "window/open/QVDragViewAssistant.h"
#include "window/open/QVOpenDragView.h"
#include "window/open/QVOpenView.h"
#include "window/open/QVOpenViewController.h"
#include "window/topbar/QVVantorelTopBarView.h"

#include <QCoreApplication>

#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

using namespace vantorel::window_test;

namespace {

// Enter, exit and drop share one list of paths while moves have their own, so entry n of paths
// belongs to the nth event that is not a move.
struct RecordingDragDelegate : QVOpenDragViewDelegate {
    QStringList events;
    QList<QPointF> moves;
    QList<QStringList> paths;
    void openDragViewDidEnter(const QStringList& p) override { events << "enter", paths << p; }
    void openDragViewDidMoveWhileDragging(const QPointF& p) override { events << "move", moves << p; }
    void openDragViewDidExit(const QStringList& p) override { events << "exit", paths << p; }
    void openDragViewDidDrop(const QStringList& p) override { events << "drop", paths << p; }
};

// The caller owns the returned data; the tests put it in a unique_ptr that lasts as long as the
// drag they simulate.
QMimeData* mimeWithFiles(const QStringList& paths)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << QUrl::fromLocalFile(p);
    data->setUrls(urls);
    return data;
}

class QVOpenDragViewTest : public ::testing::Test {
protected:
    QString dir = vantorel::test::makeTempDir("drag");
    // Has to stay below dir, because members are initialised in declaration order and this one
    // writes its file into that folder.
    QString jpeg = writePhoto(dir, "one.jpg");
    QVOpenDragView* drag = QVMakeView<QVOpenDragView>(QRectF(0, 0, 452, 440));
    RecordingDragDelegate delegate;
    void SetUp() override { drag->setDragDelegate(&delegate); }
    // The view has no parent to delete it. Deleting it here, before the fixture's members are
    // destroyed, means it never outlives the delegate it points to.
    void TearDown() override { delete drag; }
};

TEST_F(QVOpenDragViewTest, AJpegDragEntersOnceMovesAndDrops)
{
    std::unique_ptr<QMimeData> data(mimeWithFiles({jpeg}));
    EXPECT_EQ(drag->draggingEntered(*data), Qt::CopyAction);
    EXPECT_EQ(drag->URLs(), QStringList{jpeg});
    EXPECT_EQ(drag->draggingUpdated(QPointF(10, 20)), Qt::CopyAction);
    EXPECT_EQ(drag->draggingUpdated(QPointF(30, 40)), Qt::CopyAction);
    EXPECT_TRUE(drag->performDragOperation());
    drag->draggingEnded();
    // A drop ends the drag without an exit, even though draggingEnded follows it. The two path
    // lists checked below are therefore those of the enter and the drop.
    EXPECT_EQ(delegate.events, (QStringList{"enter", "move", "move", "drop"}));
    EXPECT_EQ(delegate.moves.last(), QPointF(30, 40));
    EXPECT_EQ(delegate.paths, (QList<QStringList>{{jpeg}, {jpeg}}));
    EXPECT_TRUE(drag->URLs().isEmpty());
}

TEST_F(QVOpenDragViewTest, WhatADragCarriesDecidesWhetherItEnters)
{
    const QString text = dir + "/readme.txt";
    // Opening for writing creates an empty file, so the refusal expected below is about the kind
    // of file and not about a missing one.
    QFile(text).open(QIODevice::WriteOnly);
    const QString folder = dir + "/album";
    QDir().mkpath(folder + "/deeper");
    const QString inFolder = writePhoto(folder, "two.png", QSize(900, 700));
    writePhoto(folder + "/deeper", "three.jpg"); // two levels down: not taken

    // The data comes from a factory so that every pass builds and owns its own copy, and the
    // image-bytes case can be built a second time after the loop. The files field is the number of
    // paths the view should hold after the enter.
    struct Case {
        const char* name;
        std::function<QMimeData*()> make;
        Qt::DropAction operation;
        int files;
    };
    const Case cases[] = {
        {"a text file is refused", [&] { return mimeWithFiles({text}); }, Qt::IgnoreAction, 0},
        {"a folder gives its photos one level deep", [&] { return mimeWithFiles({folder}); }, Qt::CopyAction, 1},
        {"image bytes become a private file",
         [&] {
             auto* d = new QMimeData;
             QFile f(jpeg);
             f.open(QIODevice::ReadOnly);
             d->setData("image/jpeg", f.readAll());
             return d;
         },
         Qt::CopyAction, 1},
        {"plain text is refused",
         [] {
             auto* d = new QMimeData;
             d->setText("hello");
             return d;
         },
         Qt::IgnoreAction, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Just the events are cleared between cases; the recorded paths keep growing, so they are
        // not checked in this loop.
        delegate.events.clear();
        std::unique_ptr<QMimeData> data(c.make());
        EXPECT_EQ(drag->draggingEntered(*data), c.operation);
        EXPECT_EQ(drag->URLs().size(), c.files);
        for (const QString& path : drag->URLs())
            EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
        EXPECT_EQ(delegate.events.contains("enter"), c.files > 0);
        // A move repeats the answer the enter gave, so a refused drag stays refused while it moves
        // over the view.
        EXPECT_EQ(drag->draggingUpdated(QPointF(1, 1)), c.operation);
        drag->draggingExited();
        EXPECT_EQ(delegate.events.last(), "exit") << "the exit is reported whatever the drag carried";
        drag->draggingEnded();
    }
    // The written copy of dropped bytes is a real photo in a private folder.
    std::unique_ptr<QMimeData> bytes(cases[2].make());
    // This drag is entered but not ended, so the file is examined while the view still holds its
    // path.
    drag->draggingEntered(*bytes);
    const QFileInfo written(drag->URLs().value(0));
    EXPECT_EQ(QImage(written.filePath()).size(), QSize(1200, 900));
    // QFileInfo::path() is the containing folder, so the group and other read bits are tested on
    // the folder and not on the photo.
    EXPECT_EQ(QFile(written.path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(QVOpenDragViewTest, DropsFollowTheExportState)
{
    QVDragViewAssistant assistant(drag);
    struct Step {
        const char* name;
        std::optional<qulonglong> postedState; // nothing: start over re-enables
        bool accepted;
    };
    // The steps share one view and run in order, each starting from the state the last one left.
    // The final step follows a refusal and posts nothing, so dropping can come back on just
    // through the direct call.
    const Step steps[] = {
        {"idle accepts", 0ull, true},
        {"exporting refuses", 1ull, false},
        {"finished still refuses", 2ull, false},
        {"back to idle accepts", 0ull, true},
        {"exporting again", 1ull, false},
        {"start over turns dropping on", std::nullopt, true},
    };
    std::unique_ptr<QMimeData> data(mimeWithFiles({jpeg}));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        delegate.events.clear();
        // Tests whether there is a state to post, not its value: the idle state 0 is posted like
        // the others, and an empty optional takes the other branch.
        if (s.postedState)
            QVNotificationCenter::defaultCenter().post(kQVExportStateChangedNotificationName, *s.postedState);
        else
            drag->setDraggingEnabled(true);
        const Qt::DropAction expected = s.accepted ? Qt::CopyAction : Qt::IgnoreAction;
        EXPECT_EQ(drag->draggingEntered(*data), expected);
        EXPECT_EQ(drag->draggingUpdated(QPointF(5, 5)), expected);
        drag->draggingExited();
        drag->draggingEnded();
        EXPECT_EQ(delegate.events.contains("enter"), s.accepted);
        EXPECT_EQ(delegate.events.contains("move"), s.accepted);
        // The exit is expected on refused steps as well, unlike the enter and the move.
        EXPECT_TRUE(delegate.events.contains("exit"));
    }
    // An assistant without a view observes nothing and changes nothing.
    QVDragViewAssistant idle(nullptr);
    // The loop ended with dropping turned on, so this post has a visible effect: the assistant
    // made at the top of the test has to switch it off.
    QVNotificationCenter::defaultCenter().post(kQVExportStateChangedNotificationName, 1ull);
    EXPECT_FALSE(drag->draggingEnabled()) << "the first assistant still follows the state";
}

struct RecordingOpenDelegate : QVOpenViewControllerDelegate {
    QList<QStringList> opened;
    void openViewControllerDidOpenPaths(QVViewController*, const QStringList& paths) override { opened << paths; }
};

// Empty bodies let the validator report rejections without an alert, so the tests see a rejection
// purely as a path that does not come back.
struct SilentReporter : QVImageValidationReporting {
    void trackEvent(qint64, qint64) override {}
    void showAllertNotSupportExtension(const QString&) override {}
    void showAlertSourceNotAvailable() override {}
    void showAlertLessThanMinimumSize() override {}
    void cancelLoadingImageAtPath(const QString&, qint64) override {}
};

class QVOpenViewControllerTest : public ::testing::Test {
protected:
    QVScopedManualClock manual;
    DeferredLoader blur;
    SilentReporter reporter;
    QString dir = vantorel::test::makeTempDir("open");
    RecordingOpenDelegate delegate;
    // Holds what the choose-files panel will answer: nothing means cancelled, a list means those
    // files were picked. It is read when the panel is shown, so a test has to set it before that.
    std::optional<QStringList> panelAnswer;
    int panelShown = 0;
    std::unique_ptr<QVOpenViewController> controller;

    void SetUp() override
    {
        // The default sources are static, so they are set before the controller builds its views,
        // which then send their blur requests to the deferred loader.
        QVBlurredMovableImageView::setDefaultSources({}, blur.loader());
        controller = std::make_unique<QVOpenViewController>();
        controller->setDelegate(&delegate);
        // This panel completes inside the call that shows it, so a test can check the outcome as
        // soon as that call returns.
        controller->setChooseFilesPanel([this](auto completion) {
            ++panelShown;
            completion(panelAnswer);
        });
        // Runs the real validation with the silent reporter and a callback that ignores the work
        // it is handed. No result becomes an empty list, so a cancelled and a fully rejected
        // choice look the same to the controller.
        controller->setValidator([this](const QStringList& paths) {
            return QVSourceManager::validatedFilenames(paths, {}, reporter, [](std::function<void()>) {})
                .value_or(QStringList());
        });
        controller->view()->layoutSubtreeIfNeeded();
    }
    void TearDown() override
    {
        controller.reset();
        // The static sources would otherwise keep a loader made from this fixture's blur member
        // after the fixture is gone. The controller is destroyed first, while its loader is still
        // set.
        QVBlurredMovableImageView::setDefaultSources({}, {});
    }
    QVOpenView* open() { return controller->mainView(); }
    // Reads the scale as animated at the current clock time and not its target, so tests advance
    // the manual clock before they check it.
    double springScale() { return open()->springView()->presentationValue("transform.scale.x").toDouble(); }
};

TEST_F(QVOpenViewControllerTest, ChooseFilesHandsOverTheValidPhotosAndBlursTheFirstOfThem)
{
    const QString small = writePhoto(dir, "small.jpg", QSize(300, 200)); // under 800 x 600: rejected
    const QString second = writePhoto(dir, "second.jpg");
    const QString third = writePhoto(dir, "third.png", QSize(900, 800));
    QPointer<QVVantorelTopBarView> titleBar = QVVantorelTopBarView::topBar();
    controller->insertTitleBarView(titleBar);
    // The rejected photo comes first on purpose: the blur has to use the first valid photo,
    // second.jpg, and not simply the first one picked.
    panelAnswer = QStringList{small, second, third};
    controller->loadDocument();
    EXPECT_EQ(panelShown, 1);
    ASSERT_EQ(delegate.opened.size(), 1);
    EXPECT_EQ(delegate.opened[0], (QStringList{second, third}));
    EXPECT_EQ(open()->blurImageURL(), second);
    ASSERT_EQ(blur.requests.size(), 1u);
    EXPECT_EQ(blur.requests[0].path, second);
    EXPECT_TRUE(controller->needToShowBlurredImageDuringAnimation());
    EXPECT_EQ(open()->titleBarView(), nullptr) << "the window's top bar takes over";
    // No event loop runs in the test, so objects passed to deleteLater would stay alive; sending
    // the deferred deletes by hand lets the QPointer show whether the bar was deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(titleBar.isNull()) << "the screen owned its bar";
}

TEST_F(QVOpenViewControllerTest, NothingChosenOrNothingValidPopsBackAndTellsNobody)
{
    struct Case {
        const char* name;
        std::optional<QStringList> answer;
    };
    const QString tooSmall = writePhoto(dir, "tiny.jpg", QSize(120, 90));
    // The two routes to an empty result: no answer at all, and an answer that validation empties.
    const Case cases[] = {{"cancelled", std::nullopt}, {"only rejected photos", QStringList{tooSmall}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panelAnswer = c.answer;
        controller->showAndHandleChooseFilesPanel();
        // Two seconds give the spring time to settle, and the 0.01 tolerance below allows for the
        // small movement that may remain.
        manual.clock.advance(2.0);
        EXPECT_NEAR(springScale(), 1.0, 0.01);
        EXPECT_TRUE(delegate.opened.isEmpty());
        EXPECT_FALSE(controller->needToShowBlurredImageDuringAnimation());
        EXPECT_TRUE(blur.requests.empty());
    }
    // While the panel is up the drop area stays popped.
    controller->setChooseFilesPanel([](auto) {});
    // The panel set just above drops its completion, as if the user had not answered yet, so the
    // scale has to rest at 1.1 and not return to 1.0.
    controller->showAndHandleChooseFilesPanel();
    manual.clock.advance(2.0);
    EXPECT_NEAR(springScale(), 1.1, 0.01);
}

// Insets are listed as top, left, bottom, right, with y growing downwards. In the first case the
// bottom is 440 - (140 + 200) = 100 and the right is 452 - (76 + 300) = 76.
TEST_F(QVOpenViewControllerTest, EdgeInsetsMeasureTheDropAreaFromTheContentEdges)
{
    // A 300 x 200 area whose bottom is 100 above the bottom of a 452 x 440 content.
    EXPECT_EQ(QVOpenViewController::edgeInsetsForArea(QRectF(76, 140, 300, 200), QSizeF(452, 440)),
              (QVEdgeInsets{140, 76, 100, 76}));
    EXPECT_EQ(QVOpenViewController::edgeInsetsForArea(QRectF(), QSizeF(0, 0)), QVEdgeInsets{});

    // The real screen in a window: measured against the window's content view.
    QVWindow window;
    window.setContentSize(QSizeF(452, 440));
    auto* content = new QVLayerView;
    window.setContentView(content);
    content->setFrame(QRectF(0, 0, 452, 440));
    auto* holder = new QVLayerView(content);
    // The holder, the content and the controller's view all start at 0,0 with the same size, so
    // the drop area's frame can be compared with the content's edges without mapping coordinates.
    holder->setFrame(QRectF(0, 0, 452, 440));
    controller->view()->setFrame(holder->bounds());
    holder->addSubview(controller->view());
    content->layoutSubtreeIfNeeded();
    const QRectF area = open()->springView()->frame();
    // An empty area would make the inset comparison below meaningless, so the test stops here if
    // layout gave it no size.
    ASSERT_FALSE(area.isEmpty());
    EXPECT_EQ(window.contentView()->bounds().size(), QSizeF(452, 440));
    EXPECT_EQ(controller->contentsEdgeInset(),
              (QVEdgeInsets{area.y(), area.x(), 440 - area.bottom(), 452 - area.right()}));
    // The window is a local and is destroyed before the fixture's controller, so the view is taken
    // out of the window's tree first.
    controller->view()->removeFromSuperview();
}

TEST_F(QVOpenViewControllerTest, AnimatableViewsNameTheScreensMovingParts)
{
    QVAnimatableViews views = controller->animatableViews();
    EXPECT_EQ(views.value(kQVOpenViewControllerExportButtonKey), open()->openButton());
    EXPECT_EQ(views.value(kQVOpenViewControllerBackgroundViewKey), open()->springView()->backgroundView());
    EXPECT_EQ(views.value(kQVOpenViewControllerBlurredBackgroundViewKey), open()->springView()->blurredView());
    EXPECT_EQ(views.value(kQVOpenViewControllerControlsViewKey), open()->controlsContainer());
    EXPECT_EQ(views.value(kQVOpenViewControllerTitleBarContainerKey), open()->titleBarContainer());
    EXPECT_EQ(views.value(kQVOpenViewControllerSpringViewKey), open()->springView());
    EXPECT_FALSE(views.contains(kQVOpenViewControllerTitleBarKey)) << "no top bar inserted yet";
    EXPECT_FALSE(controller->needToShowBlurredImageDuringAnimation());

    auto* bar = QVVantorelTopBarView::topBar();
    controller->insertTitleBarView(bar);
    // The views are asked for again because the first set was taken before the bar was inserted.
    // Until then the title bar key is absent, not present with a null view.
    views = controller->animatableViews();
    EXPECT_EQ(views.value(kQVOpenViewControllerTitleBarKey), bar);
    // The top bar's container stays in front of the drop area's own views.
    EXPECT_EQ(open()->springView()->subviews().last(), open()->titleBarContainer());
}

TEST_F(QVOpenViewControllerTest, TheSampleLinkPostsItsNoticeAndAppearingLeavesTheWindowsNoticeAlone)
{
    int appeared = 0, sample = 0;
    // The handlers refer to the counters, which are declared first and so outlast both returned
    // observer handles.
    auto a = QVNotificationCenter::defaultCenter().addObserver(kQVOpenViewDidAppear, {}, [&](auto&) { ++appeared; });
    auto s = QVNotificationCenter::defaultCenter().addObserver(kQVOpenSampleImageClicked, {}, [&](auto&) { ++sample; });
    // The window controller posts the appear notice; a second one would hand launch files twice.
    controller->viewDidAppear();
    open()->openSampleButton()->performClick();
    EXPECT_EQ(appeared, 0);
    EXPECT_EQ(sample, 1);
}

TEST_F(QVOpenViewControllerTest, DragRequestsReachTheOpenView)
{
    const QString photo = writePhoto(dir, "drag.jpg");
    int applied = 0;
    controller->updateBlurredImageWithURL(photo, [&] { ++applied; });
    // The update's callback adds 1 and the waiter adds 10, so the 11 expected below means that
    // each ran exactly once.
    controller->waitForBlurredImageApply([&] { applied += 10; });
    ASSERT_EQ(blur.requests.size(), 1u);
    // Answers the held request by hand; the 1.1 s that follow carry the clock past the picture's
    // fade-in, after which both callbacks are due.
    blur.requests[0].completion(softened(QImage(photo)));
    manual.clock.advance(1.1);
    EXPECT_EQ(applied, 11);
    controller->handleDragDidMoveWhileDragging(QPointF(5, 5));
    EXPECT_EQ(open()->dragLocation(), QPointF(5, 5));
    // Window coordinates reach the drop area as its own, then lose the pop scale.
    const QRectF area = open()->springView()->frame();
    const QPointF centre = open()->springView()->blurredView()->bounds().center();
    // Taking off the area's origin and dividing by 1.1 leaves a point 30 to the right of the
    // picture's centre. The picture moves a third of that, which gives the shift of 10, 0.
    controller->handleDragDidMoveWhileDragging(area.topLeft() + QPointF((centre.x() + 30) * 1.1, centre.y() * 1.1));
    EXPECT_EQ(open()->springView()->blurredView()->contentsShift(), QPointF(10, 0));
    // The exit clears the blur URL even though it names the same photo that is being shown.
    controller->handleDragDidExitWithURLs({photo});
    EXPECT_TRUE(open()->blurImageURL().isEmpty());
}

} // namespace
