// The single image shrinking into the gallery's first cell and growing back,
// and start over from the gallery to the open screen.
#include "../support/TransitionFixtures.h"

#include "ui/animation/QVAnimationClock.h"
#include "window/open/QVOpenViewController.h"
#include "window/transitions/QVExportAnimationHelper.h"
#include "window/transitions/QVMultiAnimationTransitionController.h"
#include "window/transitions/QVSingleMultiAnimationTransitionController.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace vantorel::window_test;

namespace {

// Steps gallery transitions on a hand-driven clock and checks geometry, alpha and completion
// counts between the steps. The fixtures present a start screen in a fake window controller; a
// QVExportAnimationHelper then starts the transition, and advancing the clock is what moves frames
// and ends animations. Finishing and cancelling go through the same helper, so the transition has
// to be started first. The inset table needs none of this: it feeds plain rectangles to a static
// function.
TEST(QVCellInsetsTest, InsetsPlaceTheSingleScreenOnTheCellInBothDirections)
{
    using C = QVSingleMultiAnimationTransitionController;
    // For the cell at (12, 48) sized 180 x 120, bottom is 700 - 48 - 120 = 532 and trailing is
    // 1000 - 12 - 180 = 808. Right to left, leading is measured from the right edge, so 12 and 808
    // change places.
    struct Case {
        const char* name;
        QRectF cell;
        bool rtl;
        QVCellInsets insets; // top, leading, bottom, trailing
    };
    // A 1000 x 700 transition view.
    const Case cases[] = {
        {"left to right", {12, 48, 180, 120}, false, {48, 12, 532, 808}},
        {"right to left swaps leading and trailing", {12, 48, 180, 120}, true, {48, 808, 532, 12}},
        {"zero cell: a point at the top-left corner", {}, false, {0, 0, 700, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(C::edgeInsetsForCellRect(c.cell, QSizeF(1000, 700), c.rtl), c.insets);
    }
}

class QVSingleGalleryTest : public ::testing::Test {
protected:
    // Declared first, so the clock is in place before the screens are built and outlives them.
    QVScopedManualClock manual;
    FakeWindowController wc{QSizeF(1000, 700)};
    QString dir = vantorel::test::makeTempDir("single");
    // Members initialise in declaration order: the photo needs dir, and the single screen needs
    // the photo.
    QImage photo = QImage(writePhoto(dir, "one.jpg", QSize(1200, 800)));
    std::shared_ptr<FakeSingleScreen> single = std::make_shared<FakeSingleScreen>(photo);
    std::shared_ptr<FakeGalleryScreen> gallery = std::make_shared<FakeGalleryScreen>();
    void SetUp() override
    {
        gallery->visibleCells = 4;
        for (int i = 0; i < 4; ++i)
            gallery->photos << photo;
    }
    // The cast is unchecked. It holds for helpers made with {1, 2} or {2, 1}, the pairs for which
    // the factory returns this controller.
    QVSingleMultiAnimationTransitionController* controllerOf(QVExportAnimationHelper& h)
    {
        return static_cast<QVSingleMultiAnimationTransitionController*>(h.transitionVC());
    }
    // Where the single container shows, in the transition view.
    static QRectF shown(QVSingleMultiAnimationTransitionController* c) { return c->singleViewContainer()->frame(); }
};

TEST_F(QVSingleGalleryTest, SingleShrinksOntoTheFirstCellInEitherDirection)
{
    for (bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        wc.present(single);
        QVExportAnimationHelper helper({1, 2}, wc, gallery);
        controllerOf(helper)->setRightToLeft(rtl);
        int ended = 0;
        helper.animateTransition([&](const QVScreenRef&) { ++ended; });
        auto* c = controllerOf(helper);
        // Cell frames are relative to the grid, which begins 36 points down, under the title bar;
        // the shift turns them into transition view coordinates.
        const QRectF cell = gallery->cellFrame(0).translated(0, 36);
        EXPECT_EQ(c->cellRect(), cell);
        EXPECT_EQ(shown(c), QRectF(0, 0, 1000, 700)) << "it starts covering the window";
        EXPECT_TRUE(c->isAnimating());
        if (!rtl)
            saveShot(wc.render(), "single-to-gallery-0-start");
        manual.clock.advance(0.15);
        if (!rtl)
            saveShot(wc.render(), "single-to-gallery-1-shrinking");
        const QRectF mid = shown(c);
        EXPECT_LT(mid.width(), 1000);
        EXPECT_GT(mid.width(), cell.width());
        EXPECT_GT(single->view()->alphaValue(), 0.0);
        EXPECT_LT(single->view()->alphaValue(), 1.0);
        // 0.15 + 0.2 = 0.35 s takes the shrink past its end, so the completion has run by the next
        // line.
        manual.clock.advance(0.2);
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(c->isAnimating());
        EXPECT_EQ(shown(c), cell) << "exactly on the cell";
        EXPECT_NEAR(single->view()->alphaValue(), 0.0, 1e-9);
        if (!rtl)
            saveShot(wc.render(), "single-to-gallery-2-on-the-cell");
        // Fails only when the single view has constraints and none were retained; a view without
        // constraints passes with an empty list.
        EXPECT_FALSE(c->startVCRetainedConstraints().isEmpty() && !single->view()->constraints().isEmpty());
        helper.finishTransition();
        EXPECT_EQ(gallery->view()->superview(), wc.container);
        // The window controller and both screens are shared by the two passes, so their views come
        // out before the next present.
        gallery->view()->removeFromSuperview();
        single->view()->removeFromSuperview();
    }
}

TEST_F(QVSingleGalleryTest, ACancelDuringTheShrinkGrowsBackFromTheCellAndReportsOnce)
{
    wc.present(single);
    QVExportAnimationHelper helper({1, 2}, wc, gallery);
    int transitionEnded = 0, cancelEnded = 0;
    helper.animateTransition([&](const QVScreenRef&) { ++transitionEnded; });
    auto* c = controllerOf(helper);
    manual.clock.advance(0.1);
    helper.cancelTransition([&] { ++cancelEnded; });
    // The grow starts from the cell at once, whatever the shrink had reached.
    EXPECT_EQ(shown(c), c->cellRect());
    EXPECT_NEAR(single->view()->alphaValue(), 0.0, 1e-9);
    // Only the grow is counted; the interrupted shrink no longer is.
    EXPECT_EQ(c->animCount(), 1);
    manual.clock.advance(0.15);
    saveShot(wc.render(), "single-gallery-cancel-growing");
    manual.clock.advance(0.2);
    EXPECT_EQ(cancelEnded, 1);
    EXPECT_EQ(transitionEnded, 0) << "the interrupted shrink never reports";
    EXPECT_EQ(single->view()->superview(), wc.container);
    EXPECT_EQ(c->currentTransition(), QVExportTransitionNone());
    // Another second gives a late stop from either animation the chance to report again; the count
    // must stay at 1.
    manual.clock.advance(1.0);
    EXPECT_EQ(cancelEnded, 1);
}

TEST_F(QVSingleGalleryTest, GalleryToSingleGrowsFromTheKeptCellAndKeepsNoConstraints)
{
    // With the 36-point shift the grow has to start at (200, 136), size unchanged.
    gallery->lonely = QRectF(200, 100, 180, 120);
    wc.present(gallery);
    QVExportAnimationHelper helper({2, 1}, wc, single);
    int ended = 0;
    helper.animateTransition([&](const QVScreenRef&) { ++ended; });
    auto* c = controllerOf(helper);
    EXPECT_EQ(shown(c), gallery->lonely.translated(0, 36)) << "the kept rectangle is the grid's, under the title bar";
    saveShot(wc.render(), "gallery-to-single-0-cell");
    manual.clock.advance(0.15);
    saveShot(wc.render(), "gallery-to-single-1-growing");
    manual.clock.advance(0.2);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(shown(c), QRectF(0, 0, 1000, 700));
    EXPECT_NEAR(single->view()->alphaValue(), 1.0, 1e-9);
    saveShot(wc.render(), "gallery-to-single-2-full");
    helper.finishTransition();
    EXPECT_TRUE(c->startVCRetainedConstraints().isEmpty());
    EXPECT_EQ(single->view()->superview(), wc.container);
    // A cancel of anything but single → gallery reports at once.
    int cancelled = 0;
    // The flag adds 0 or 1, so a total of 1 means one report that said finished.
    c->cancelTransition([&](bool finished) { cancelled += finished; });
    EXPECT_EQ(cancelled, 1);
}

class QVGalleryToOpenTest : public ::testing::Test {
protected:
    QVScopedManualClock manual;
    FakeTransitionWindow fakeWindow;
    FakeWindowController wc{QSizeF(1000, 700)};
    std::shared_ptr<FakeGalleryScreen> gallery = std::make_shared<FakeGalleryScreen>();
    std::shared_ptr<QVOpenViewController> open = std::make_shared<QVOpenViewController>();
    void SetUp() override
    {
        // The provider is set on the class, not on one helper. It hands out forwarders while
        // fakeWindow itself stays in the fixture, which lets the test read the window's state
        // afterwards.
        QVExportAnimationHelper::setWindowProvider(
            [this](QVExportWindowControllable&) { return std::make_unique<ForwardingTransitionWindow>(&fakeWindow); });
        fakeWindow.currentFrame = QRectF(140, 100, 1000, 700);
        fakeWindow.sizeMode = 2;
        // Feeds window resizes to the window controller, so the container follows the frame the
        // transition sets.
        fakeWindow.onResize = [this](const QSizeF& size) { wc.resize(size); };
        QImage photo(600, 400, QImage::Format_RGB32);
        photo.fill(QColor(90, 140, 200));
        gallery->visibleCells = 7;
        for (int i = 0; i < 7; ++i)
            gallery->photos << photo;
        wc.present(gallery);
    }
    // The provider captures this fixture; left in place, it would point at a destroyed object in
    // later tests.
    void TearDown() override { QVExportAnimationHelper::setWindowProvider({}); }
};

TEST_F(QVGalleryToOpenTest, ThreeStepsThenTheWindowTakesTheOpenSizeWhereTheControlsAre)
{
    QVExportAnimationHelper helper({2, 0}, wc, open);
    QStringList order;
    helper.animateTransition([&](const QVScreenRef& end) {
        order << "presented";
        EXPECT_EQ(end, open);
        EXPECT_NE(gallery->view()->superview(), nullptr) << "the gallery goes only in the clean-up";
        wc.present(end);
    });
    auto* c = static_cast<QVMultiAnimationTransitionController*>(helper.transitionVC());
    EXPECT_FALSE(fakeWindow.topControlsVisible);
    EXPECT_FALSE(fakeWindow.shadow);
    ASSERT_NE(c->sampleControlsView(), nullptr);
    // The boxes are centred in the transition view.
    EXPECT_EQ(c->sampleControlsView()->frame(), QRectF(274, 130, 452, 440));
    // A completion that is still set marks a step that has not ended; running it empties the slot.
    // The checks below follow the three steps that way.
    EXPECT_TRUE(c->collectionFadeOutCompletion());
    manual.clock.advance(0.15);
    saveShot(wc.render(), "gallery-to-open-0-grid-fading");
    manual.clock.advance(0.17);
    EXPECT_FALSE(c->collectionFadeOutCompletion());
    EXPECT_TRUE(c->gallerySizeCompletion());
    manual.clock.advance(0.15);
    saveShot(wc.render(), "gallery-to-open-1-shrinking");
    manual.clock.advance(0.17);
    EXPECT_TRUE(c->openButtonFadeInCompletion());
    manual.clock.advance(0.15);
    saveShot(wc.render(), "gallery-to-open-2-open-button");
    EXPECT_TRUE(order.isEmpty());
    manual.clock.advance(0.2);
    EXPECT_EQ(order, QStringList{"presented"});
    // 452 x 440 at the controls box's place on the screen.
    EXPECT_EQ(fakeWindow.currentFrame, QRectF(140 + 274, 100 + 130, 452, 440));
    EXPECT_EQ(fakeWindow.sizeMode, 0);
    EXPECT_TRUE(fakeWindow.shadow);
    EXPECT_EQ(gallery->view()->superview(), nullptr);
    EXPECT_EQ(c->view()->superview(), nullptr);
    for (const QPointer<QVLayerView>& v : open->animatableViews()) {
        ASSERT_TRUE(v);
        // No leftover animation may be holding the alpha: the 1.0 has to be the view's own value.
        EXPECT_TRUE(v->animationKeys().isEmpty());
        EXPECT_NEAR(v->alphaValue(), 1.0, 1e-9);
    }
    saveShot(wc.render(), "gallery-to-open-3-end");
}

} // namespace
