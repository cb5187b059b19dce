// The transition template, its factory, the stop dispatch of the gallery
// transition and what the coordinator does with the window's views.
#include "../support/TransitionFixtures.h"

#include "ui/animation/QVAnimationClock.h"
#include "window/transitions/QVExportAnimationHelper.h"
#include "window/transitions/QVMultiAnimationTransitionController.h"
#include "window/transitions/QVOpenAnimationTransitionController.h"
#include "window/transitions/QVSingleAnimationTransitionController.h"
#include "window/transitions/QVSingleMultiAnimationTransitionController.h"

#include <gtest/gtest.h>

using namespace vantorel::window_test;

namespace {

// Checks transitions in layers: the factory that picks a controller for a mode pair, the shared
// make, finish and cancel sequence, the gallery controller's stop dispatch, and the helper that
// installs the transition view in the window. The sequence is tested with a recording subclass
// that holds its completions until the test calls them, so the order of steps shows without any
// timing. The helper tests run real controllers on fake screens, and there advancing the manual
// clock is what ends animations.
TEST(QVTransitionFactoryTest, PicksTheControllerByTheTable)
{
    struct Case {
        QVExportTransition transition;
        const char* className; // nullptr: none
    };
    // Pairs are start mode, then end mode: 0 is the open screen, 1 the single image, 2 the
    // gallery. From 1, only the way to 2 shares the controller used for 2 to 1. Modes outside that
    // range, such as 3 or -1, give no controller.
    const Case cases[] = {
        {{1, 2}, "QVSingleMultiAnimationTransitionController"},
        {{2, 1}, "QVSingleMultiAnimationTransitionController"},
        {{0, 1}, "QVOpenAnimationTransitionController"},
        {{0, 2}, "QVOpenAnimationTransitionController"},
        {{2, 0}, "QVMultiAnimationTransitionController"},
        {{2, 2}, "QVMultiAnimationTransitionController"},
        {{1, 0}, "QVSingleAnimationTransitionController"},
        {{1, 1}, "QVSingleAnimationTransitionController"},
        {{3, 0}, nullptr},
        {{-1, -1}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.transition.startMode << " -> " << c.transition.endMode);
        auto controller = QVExportAnimationTransitionController::transitionControllerWithTransition(c.transition);
        if (!c.className) {
            EXPECT_EQ(controller, nullptr);
            continue;
        }
        ASSERT_NE(controller, nullptr);
        EXPECT_STREQ(controller->metaObject()->className(), c.className);
        EXPECT_FALSE(controller->isAnimating());
    }
}

// Records the template's steps; reports when the test says so.
class RecordingTransition : public QVExportAnimationTransitionController {
public:
    // Has to be set before any step runs, since the overrides write through it.
    QStringList* log = nullptr;
    // Held instead of called, so a test can look at the state between a step's start and its
    // report.
    Completion pendingTransition, pendingCancel;
    bool reportCancel = true;
    void actualTransitionToMode(qint64 mode, Completion completion) override
    {
        *log << QString("actual %1").arg(mode);
        pendingTransition = std::move(completion);
    }
    void actualFinishTransitionWithMode(qint64 mode) override
    {
        // The base goes first because it does the clean-up; the log entry then means that the
        // clean-up is done.
        QVExportAnimationTransitionController::actualFinishTransitionWithMode(mode);
        *log << QString("finish %1").arg(mode);
    }
    void actualCancel(QVExportTransition t, Completion completion) override
    {
        *log << QString("cancel %1,%2").arg(t.startMode).arg(t.endMode);
        pendingCancel = std::move(completion);
    }
};

// A screen naming one view, for the clean-up.
class NamedScreen : public QVViewController, public QVExportOpenContainerAnimatable {
public:
    // Deleted by the destructor below. If something else has already deleted the view, the
    // QPointer is null and the delete does nothing.
    QPointer<QVLayerView> named = new QVLayerView;
    ~NamedScreen() override { delete named.data(); }
    QVAnimatableViews animatableViews() override { return {{QStringLiteral("named"), named}}; }
};
// Differs from NamedScreen in the interface it implements, which is what makes the template hand
// it out as multiVC instead of openVC.
class NamedGallery : public QVViewController, public QVExportMultiContainerAnimatable {
public:
    QPointer<QVLayerView> named = new QVLayerView;
    ~NamedGallery() override { delete named.data(); }
    QVAnimatableViews animatableViews() override { return {{QStringLiteral("grid"), named}}; }
};

// One forward run and one cancel on the same controller, with the test reporting each step by
// hand. The caller's completion comes before the clean-up, so the caller can still read the end
// state or present the end screen.
TEST(QVTransitionTemplateTest, CallerCompletionRunsBeforeTheCleanUpAndCancelResets)
{
    QVScopedManualClock manual;
    QStringList log;
    RecordingTransition transition;
    transition.log = &log;
    auto open = std::make_shared<NamedScreen>();
    auto gallery = std::make_shared<NamedGallery>();
    transition.setStartVC(gallery);
    EXPECT_TRUE(transition.allVCs().isEmpty()) << "both screens are needed";
    EXPECT_EQ(transition.openVC(), nullptr);
    transition.setEndVC(open);
    EXPECT_EQ(transition.openVC(), open);
    EXPECT_EQ(transition.multiVC(), gallery);
    EXPECT_EQ(transition.singleVC(), nullptr);

    // Leftover animations on the named views go in the clean-up.
    auto fade = QVBasicAnimation::standardAnimationWithKeyPath("opacity");
    fade->setToValue(0.0);
    open->named->addAnimation(fade, "fade");
    gallery->named->addAnimation(QVBasicAnimation::standardAnimationWithKeyPath("opacity"), "other");

    transition.makeTransition({2, 0}, [&](bool finished) {
        log << QString("caller %1").arg(finished);
        EXPECT_FALSE(open->named->animationKeys().isEmpty()) << "the caller sees the end state first";
    });
    EXPECT_EQ(transition.currentTransition(), QVExportTransitionMake(2, 0));
    ASSERT_TRUE(transition.pendingTransition);
    // Plays the part of the last animation ending. The stored completion runs the caller's and
    // then the finish step before it returns, so the log is complete on the next line.
    transition.pendingTransition(true);
    EXPECT_EQ(log, (QStringList{"actual 0", "caller 1", "finish 0"}));
    EXPECT_TRUE(open->named->animationKeys().isEmpty());
    EXPECT_TRUE(gallery->named->animationKeys().isEmpty());

    log.clear();
    // Optional, so that never called can be told from called with false.
    std::optional<bool> cancelled;
    // The step receives the recorded pair, 2 to 0, and the controller stays in its cancelling
    // state until the step reports; only then is the current transition reset to none.
    transition.cancelTransition([&](bool finished) { cancelled = finished; });
    EXPECT_TRUE(transition.isCancelling());
    EXPECT_EQ(log, QStringList{"cancel 2,0"});
    transition.pendingCancel(true);
    EXPECT_FALSE(transition.isCancelling());
    EXPECT_EQ(transition.currentTransition(), QVExportTransitionNone());
    EXPECT_EQ(cancelled, std::optional<bool>(true));
}

// The clock is never advanced, so each completion has to come from within the call itself. False
// tells the caller that the transition did not run to its end.
TEST(QVTransitionTemplateTest, PathsThatWouldNeverReportEndAtOnceUnfinished)
{
    QVScopedManualClock manual;
    struct Case {
        const char* name;
        QVExportTransition transition;
    };
    // The never-requested single controller, and the gallery transition to anything but the open screen.
    const Case cases[] = {{"single to open", {1, 0}}, {"gallery to gallery", {2, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto controller = QVExportAnimationTransitionController::transitionControllerWithTransition(c.transition);
        std::optional<bool> finished;
        controller->makeTransition(c.transition, [&](bool f) { finished = f; });
        EXPECT_EQ(finished, std::optional<bool>(false));
        // A cancel of a controller with nothing to undo reports too.
        std::optional<bool> cancelled;
        controller->cancelTransition([&](bool f) { cancelled = f; });
        EXPECT_EQ(cancelled, std::optional<bool>(false));
        EXPECT_EQ(controller->currentTransition(), QVExportTransitionNone());
    }
}

// Each completion sits in its own slot, which is emptied when its identifier arrives; a second
// stop with the same identifier then finds nothing to run.
TEST(QVMultiStopDispatchTest, EachIdentifierRunsItsCompletionOnce)
{
    QVMultiAnimationTransitionController controller;
    QStringList ran;
    controller.setCollectionFadeOutCompletion([&] { ran << "fade"; });
    controller.setGallerySizeCompletion([&] { ran << "size"; });
    controller.setOpenButtonFadeInCompletion([&] { ran << "button"; });
    auto stop = [&](const QString& id) {
        QVBasicAnimation animation("opacity");
        if (!id.isEmpty())
            animation.setValue(id, kQVAnimationIdKey);
        // The finished flag is false here and the completions still run: the dispatch goes by the
        // identifier, not by the flag.
        controller.animationDidStop(animation, false);
    };
    stop("kQVSomethingElse");
    stop(QString());
    EXPECT_TRUE(ran.isEmpty()) << "unknown or missing identifiers call nothing";
    // Six stops, two for each identifier and out of the steps' usual order, leave three entries in
    // order of first arrival: size, fade, button.
    stop(kQVGallerySizeAnimationKey);
    stop(kQVGallerySizeAnimationKey);
    stop(kQVCollectionFadeAnimationKey);
    stop(kQVOpenButtonFadeInAnimationKey);
    stop(kQVOpenButtonFadeInAnimationKey);
    stop(kQVCollectionFadeAnimationKey);
    EXPECT_EQ(ran, (QStringList{"size", "fade", "button"}));
    EXPECT_FALSE(controller.collectionFadeOutCompletion());
    EXPECT_FALSE(controller.gallerySizeCompletion());
    EXPECT_FALSE(controller.openButtonFadeInCompletion());
}

class QVCoordinatorTest : public ::testing::Test {
protected:
    QVScopedManualClock manual;
    FakeWindowController wc{QSizeF(1000, 700)};
    std::shared_ptr<FakeGalleryScreen> gallery = std::make_shared<FakeGalleryScreen>();
    QImage photo = QImage(800, 600, QImage::Format_RGB32);
    std::shared_ptr<FakeSingleScreen> single = std::make_shared<FakeSingleScreen>(photo);
    void SetUp() override { photo.fill(Qt::darkCyan); }
    QVLayerView* transitionView(QVExportAnimationHelper& helper) { return helper.transitionVC()->view(); }
};

// The end screen is the single one in both cases, so only the mode pair can make the difference.
TEST_F(QVCoordinatorTest, OnlyGalleryToOpenKeepsTheCurrentScreenUnderTheTransition)
{
    struct Case {
        const char* name;
        QVExportTransition transition;
        bool currentStays;
    };
    const Case cases[] = {{"gallery to open", {2, 0}, true}, {"gallery to single", {2, 1}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wc.present(gallery);
        QVExportAnimationHelper helper(c.transition, wc, single);
        helper.animateTransition({});
        EXPECT_EQ(transitionView(helper)->superview(), wc.container);
        EXPECT_EQ(transitionView(helper)->frame(), wc.container->bounds()) << "laid out at once";
        if (c.currentStays)
            EXPECT_TRUE(gallery->view()->superview() != nullptr);
        else
            EXPECT_NE(gallery->view()->superview(), wc.container);
        // Runs the animations out before the helper leaves scope; the shared gallery is then taken
        // away so that the next case starts without it.
        manual.clock.advance(2.0);
        gallery->view()->removeFromSuperview();
    }
}

// Takes one helper through start, restart, cancel, start again and finish. A cancel must therefore
// leave it fit for another run, with the transition view out of the window.
TEST_F(QVCoordinatorTest, SingleToGalleryCancelsBackAndCanRunAgain)
{
    gallery->visibleCells = 3;
    wc.present(single);
    wc.tempPaths = {"/nonexistent/a.jpg"};
    QVExportAnimationHelper helper({1, 2}, wc, gallery);
    helper.animateTransition({});
    manual.clock.advance(0.5);
    QVLayerView* installed = transitionView(helper);
    EXPECT_EQ(installed->superview(), wc.container);
    // A second drag: the view is already in place, nothing moves.
    const QList<QVLayerView*> before = wc.container->subviews();
    helper.animateTransition({});
    EXPECT_EQ(wc.container->subviews(), before);
    manual.clock.advance(0.5);

    // A null completion is accepted; the grow back still runs, and the helper counts as animating
    // until it ends.
    helper.cancelTransition(nullptr);
    EXPECT_TRUE(helper.isAnimating());
    manual.clock.advance(0.5);
    EXPECT_FALSE(helper.isAnimating());
    EXPECT_EQ(installed->superview(), nullptr);
    EXPECT_EQ(single->view()->superview(), wc.container) << "the start screen is back";
    EXPECT_NEAR(single->view()->alphaValue(), 1.0, 1e-9);

    helper.animateTransition({});
    manual.clock.advance(0.5);
    helper.finishTransition();
    EXPECT_EQ(gallery->view()->superview(), wc.container);
    EXPECT_EQ(installed->superview(), nullptr);
}

// Calls the helper's measuring functions directly, on controllers set up by hand instead of by
// animateTransition.
TEST_F(QVCoordinatorTest, GalleryMeasuresAtMostSixteenCellsAndAZeroFirstCellWhenItHasNone)
{
    auto controller = QVExportAnimationTransitionController::transitionControllerWithTransition({0, 2});
    auto open = std::make_shared<NamedScreen>();
    wc.current = open;
    QVExportAnimationHelper helper({0, 2}, wc, gallery);
    controller->setStartVC(open);
    controller->setEndVC(gallery);
    // Nothing installs this view in a window here, so it is given its size by hand before the
    // cells are measured in it.
    controller->view()->setFrame(QRectF(0, 0, 1000, 700));
    gallery->visibleCells = 20;
    const auto rects = helper.exportAnimationTransitionCalculateGalleryCellRects(controller.get());
    ASSERT_TRUE(rects);
    EXPECT_EQ(rects->size(), 16);
    // Grid rectangles land in the cells' container, which starts under the 36-point title bar.
    EXPECT_EQ(rects->first(), gallery->cellFrame(0));
    EXPECT_EQ(gallery->view()->superview(), nullptr) << "measured, then taken out again";
    // The switches nest: thumbs goes off first and comes back last, with the disable pair inside,
    // so both end where they began.
    EXPECT_EQ(gallery->switches, (QStringList{"thumbs 0", "disable 1", "disable 0", "thumbs 1"}));
    EXPECT_GT(gallery->layouts, 0);

    auto singleGallery = QVExportAnimationTransitionController::transitionControllerWithTransition({1, 2});
    singleGallery->setStartVC(single);
    singleGallery->setEndVC(gallery);
    // Called for the direction it records: 1 to 2 asks for the gallery's first cell, 2 to 1 for
    // the rectangle the gallery kept.
    singleGallery->makeTransition({1, 2});
    EXPECT_EQ(helper.exportAnimationTransitionCalculateGalleryFirstCellRect(singleGallery.get()),
              gallery->cellFrame(0).translated(0, 36));
    // With no first item the result is a null rectangle, which the inset calculation turns into a
    // point at the top-left corner.
    gallery->hasFirstItem = false;
    EXPECT_EQ(helper.exportAnimationTransitionCalculateGalleryFirstCellRect(singleGallery.get()), QRectF());
    // Leaving for the single image: the rectangle the gallery kept.
    gallery->lonely = QRectF(10, 20, 30, 40);
    // The kept (10, 20) becomes (10, 56) after the 36-point shift. It is used even though
    // hasFirstItem is still false.
    singleGallery->makeTransition({2, 1});
    EXPECT_EQ(helper.exportAnimationTransitionCalculateGalleryFirstCellRect(singleGallery.get()),
              gallery->lonely.translated(0, 36));

    // Without a photo size the window keeps its frame.
    EXPECT_EQ(helper.exportAnimationTransitionImageSize(controller.get()), std::nullopt);
    wc.imageSize = QSizeF(1200, 900);
    EXPECT_EQ(helper.exportAnimationTransitionImageSize(controller.get()), QSizeF(1200, 900));
    manual.clock.advance(1.0);
}

TEST_F(QVCoordinatorTest, AStartModeWithoutAnAnimationPresentsTheEndScreenAtOnce)
{
    QVExportAnimationHelper helper({5, 1}, wc, single);
    QVScreenRef presented;
    // The clock stands still in this test, so both this completion and the cancel's have to run
    // inside their calls.
    helper.animateTransition([&](const QVScreenRef& end) { presented = end; });
    EXPECT_EQ(presented, single);
    bool cancelled = false;
    helper.cancelTransition([&] { cancelled = true; });
    EXPECT_TRUE(cancelled);
}

} // namespace
