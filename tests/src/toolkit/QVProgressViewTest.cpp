/*
 * Drives a progress bar and its sliding background by hand, on two separate clocks. The manual
 * clock handed to the bar moves the 0.1 s wait and the sawtooth ticks, while the scoped clock
 * moves the fill animations, so a test can let one pass while the other stands still. Changes to
 * the bar are followed by a turn of the event loop before fills are read. Expected widths,
 * durations and completion counts are then compared at exact moments.
 */
#include "ToolkitTestSupport.h"
#include "foundation/QVManualClock.h"
#include "toolkit/progress/QVProgressView.h"
#include "ui/animation/QVAnimationClock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// The bar is 202 by 12, so a 1 point inset leaves 200 by 10 for the fill, and a full bar has the
// frame (1, 1, 200, 10). The owner is declared after both clocks and is therefore destroyed before
// them.
class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar = QVMakeView<QVProgressView>(clock);
        owner.reset(bar);
        bar->setFrame(QRectF(0, 0, 202, 12)); // inset width 200
        bar->setBackgroundColor(QColor(59, 59, 59));
        bar->setRoundsCornersToFitHeight(true);
        bar->layoutSubtreeIfNeeded();
    }
    void turn() { QCoreApplication::processEvents(); }
    void start(quint64 parts)
    {
        bar->setPartsCount(parts);
        bar->startAnimation();
        turn();
    }
    // Runs every pending fill animation to its end.
    void finishFill() { scoped.clock.advance(3.1); }
    // Gives -1 when no fill runs, so a missing animation shows up as a failed comparison with 3.0
    // or 1.0 and not as a null access.
    double fillDuration() const
    {
        auto a = bar->progressLayer()->animationForKey("group.bounds.size");
        return a ? a->duration() : -1;
    }

    QVManualClock clock;
    QVScopedManualClock scoped;
    QVProgressView* bar = nullptr;
    std::unique_ptr<QVProgressView> owner;
};

TEST_F(ProgressTest, FillWidthsAndDurations)
{
    struct Row {
        quint64 parts, current;
        double width, duration;
    };
    const Row rows[] = {
        {4, 1, 80, 3.0},   // round(1.6 × 50)
        {4, 0, 30, 3.0},   // 0.6 of a part shows before any is done
        {3, 1, 107, 3.0},  // round(1.6 × 66.67)
        {4, 4, 200, 1.0},  // the completing step
        {4, 9, 200, 1.0},  // more than the parts: full, as the completing step
    };
    for (const Row& row : rows) {
        // Each row starts from idle. In the 4/0 row the reset has already put the current part at
        // 0, and the 30 wide fill must still appear.
        bar->prepareForReuse();
        start(row.parts);
        bar->setCurrentPart(row.current);
        turn();
        // The duration has to be read before finishFill(), while the animation is still attached
        // under its key.
        EXPECT_DOUBLE_EQ(fillDuration(), row.duration) << row.parts << "/" << row.current;
        finishFill();
        EXPECT_EQ(bar->progressLayer()->frame(), QRectF(1, 1, row.width, 10)) << row.parts << "/" << row.current;
        EXPECT_FALSE(bar->isUpdating());
    }
    bar->setCurrentPart(3);
    turn();
    finishFill();
    renderForReview(*bar, "progress_view_3_of_4");
}

TEST_F(ProgressTest, NoFillWithoutPartsOrStart)
{
    // A part set before the start, and then a start with zero parts, must both leave the width at
    // 0 and the count untouched.
    bar->setCurrentPart(2);
    turn();
    EXPECT_EQ(bar->progressLayer()->frame().width(), 0) << "not started";
    start(0);
    bar->setCurrentPart(3);
    turn();
    EXPECT_EQ(bar->progressLayer()->frame().width(), 0) << "zero parts";
    EXPECT_EQ(bar->animationCount(), 0);
}

TEST_F(ProgressTest, SamePartAgainStartsNothing)
{
    start(4);
    bar->setCurrentPart(1);
    turn();
    // The count so far serves as the baseline, so the test does not depend on how many fills the
    // start itself caused.
    const qint64 count = bar->animationCount();
    bar->setCurrentPart(1);
    turn();
    EXPECT_EQ(bar->animationCount(), count);
}

TEST_F(ProgressTest, WaitTimeline)
{
    int runs = 0;
    auto wait = [&] { bar->waitEndAnimationWithCompletion([&] { ++runs; }); };

    // Nothing animates: after 0.1 s, once.
    wait();
    clock.advance(99ms);
    EXPECT_EQ(runs, 0);
    clock.advance(1ms);
    EXPECT_EQ(runs, 1);
    clock.advance(1s);
    EXPECT_EQ(runs, 1);

    // A step animates: only when it ends.
    start(4);
    // Clears a fill the start may have begun, so the step to part 2 gets its full 3 s: 2.9 s
    // leaves it running and a further 0.2 s carries it past the end.
    finishFill();
    bar->setCurrentPart(2);
    turn();
    ASSERT_TRUE(bar->isUpdating());
    wait();
    // Only the bar's clock moves here. The 0.1 s passes while the fill stands still, so the block
    // has to stay pending.
    clock.advance(100ms);
    EXPECT_EQ(runs, 1);
    scoped.clock.advance(2.9);
    EXPECT_EQ(runs, 1);
    scoped.clock.advance(0.2);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(bar->hasWaitingCompletion());

    // A newer wait replaces the block still waiting.
    int replaced = 0;
    bar->setCurrentPart(3);
    turn();
    bar->waitEndAnimationWithCompletion([&] { ++replaced; });
    wait();
    // The bar's clock has not moved since the wait began, so the end of the fill alone delivers
    // the block, without the 0.1 s.
    finishFill();
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(runs, 3);
}

TEST_F(ProgressTest, WaitIsNeverLost)
{
    int runs = 0;
    // A part changes on a bar that shows no fill: no animation ever ends the update.
    bar->setCurrentPart(1);
    bar->waitEndAnimationWithCompletion([&] { ++runs; });
    turn();
    clock.advance(100ms);
    EXPECT_EQ(runs, 1);

    // Stopping resolves a wait whose fill is still running, once.
    start(4);
    bar->setCurrentPart(2);
    turn();
    bar->waitEndAnimationWithCompletion([&] { ++runs; });
    // The 0.1 s runs out during the fill, which leaves the block waiting for the fill's end;
    // stopAnimation() then has to deliver it early.
    clock.advance(100ms);
    EXPECT_EQ(runs, 1);
    bar->stopAnimation();
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(bar->isUpdating()) << "a pending fill keeps the bar updating";
    finishFill();
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(bar->isUpdating());
}

TEST_F(ProgressTest, ReuseReturnsToIdle)
{
    start(4);
    bar->setCurrentPart(2);
    turn();
    bar->prepareForReuse();
    EXPECT_TRUE(bar->progressLayer()->isHidden());
    EXPECT_FALSE(bar->isProgressStarted());
    EXPECT_EQ(bar->partsCount(), 0u);
    EXPECT_EQ(bar->currentPart(), 0u);
    EXPECT_EQ(bar->animationCount(), 0);
    EXPECT_FALSE(bar->isUpdating()) << "no fill animation runs, so nothing is updating";
    finishFill(); // the fill started before the reuse ends without counting
    EXPECT_EQ(bar->animationCount(), 0);
}

TEST_F(ProgressTest, SawtoothSlidesAndWraps)
{
    auto* background = bar->animatedBackgroundLayer();
    EXPECT_EQ(background->zPosition(), -10);
    // The 33 high pattern is centred on the 10 high inset area: 1 + (10 - 33) × 0.5 puts its top
    // at -10.5.
    EXPECT_EQ(background->frame(), QRectF(0, 1 + (10 - 33) * 0.5, 300, 33));
    background->startAnimation();
    background->startAnimation(); // replaces the running slide
    const double x0 = background->sawtoothLayer()->position().x();
    EXPECT_EQ(x0, 0);
    // A tick moves the pattern 13/30 to the left. Two slides running together would already show
    // -26/30 here.
    clock.advance(33ms);
    EXPECT_NEAR(background->sawtoothLayer()->position().x(), -13.0 / 30, 1e-9) << "one step per tick, not two";
    clock.advance(33ms);
    EXPECT_NEAR(background->sawtoothLayer()->position().x(), -26.0 / 30, 1e-9);
    int ticks = 2;
    // A travel of 130 at 13/30 a tick takes 300 ticks, so the wrap to 0 is due on tick 301, with
    // one more allowed for rounding. The cap of 400 ends the loop if the wrap never comes.
    while (background->sawtoothLayer()->position().x() != 0 && ticks < 400) {
        clock.advance(33ms);
        ++ticks;
    }
    EXPECT_GE(ticks, 301) << "wraps at the first tick after the travel reached 130";
    EXPECT_LE(ticks, 302);
    background->stopAnimation();
    clock.advance(1s);
    EXPECT_EQ(background->sawtoothLayer()->position().x(), 0);
}

} // namespace
