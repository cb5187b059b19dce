/*
 * Drives spring animations on views with a manually advanced clock, so that motion, completion
 * callbacks and settling times are checked without real waiting. The fixture owns the clock and a
 * view that records its frames; a test adds a spring, steps the clock or lets the view settle,
 * then compares frames and completion counts. Other tests cover the parameter records that
 * describe springs, the helpers that start springs from those records, child lookup by type and
 * the mouse tracking loop. Results delivered through the event loop need processEvents before they
 * can be checked.
 */
#include "ui/animation/QVAnimationClock.h"
#include "ui/events/QVTrackingLoop.h"
#include "ui/spring/QVViewSpringAnimation.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Counts every frame the view is given, as an observer of its bounds would.
class RecordingView : public QVLayerView {
public:
    using QVLayerView::QVLayerView;
    void setFrame(const QRectF& frame) override
    {
        QVLayerView::setFrame(frame);
        frames.append(frame);
    }
    // Holds the frames as they were passed in, in call order, starting with the one a test or
    // SetUp assigns before any spring runs.
    QList<QRectF> frames;
};

// Q_OBJECT in a source file is the reason for the moc include at the end; without that include the
// meta-object of this class would not be defined.
class OtherView : public QVLayerView {
    Q_OBJECT
public:
    using QVLayerView::QVLayerView;
};

// A spring that ended early shows up as calls going up while finished stays, so both counters are
// checked together.
struct CompletionLog {
    int calls = 0;
    int finished = 0;
    QVSpringCompletion block()
    {
        // The block captures this log by address, so the log must stay in place and alive until
        // the spring has ended.
        return [this](bool f) {
            ++calls;
            finished += f ? 1 : 0;
        };
    }
};

class SpringTest : public ::testing::Test {
protected:
    // The centre of this frame is (60, 45), which later appears as the view's position once the
    // anchor point is centred.
    void SetUp() override { view.setFrame(QRectF(10, 20, 100, 50)); }
    // Runs the clock until nothing springs on the view any more (bounded).
    double settle(QVLayerView& v, double limit = 5.0)
    {
        // This is simulated time, counted in 60 Hz steps. The loop can leave before the limit only
        // when no spring key is left, so a result below 5.0 proves that the view came to rest,
        // while a spring that never rests returns at least the limit.
        double t = 0;
        while (!QVSpringEngine::animationKeys(&v).isEmpty() && t < limit) {
            scoped.clock.advance(1.0 / 60);
            t += 1.0 / 60;
        }
        return t;
    }
    // Bounciness comes before speed here, the reverse of the record factories, where
    // paramsWithPosition(p, 7, 2) means speed 7 and bounciness 2. No start value is set, so the
    // spring leaves from the view's current size.
    std::shared_ptr<QVSpringAnimation> sizeSpring(QSizeF to, double bounciness, double speed, CompletionLog* log = nullptr)
    {
        auto s = QVSpringAnimation::animationWithProperty(QVSpringProperty::Size);
        s->setToValue(to);
        s->setSpringBounciness(bounciness);
        s->setSpringSpeed(speed);
        if (log)
            s->setCompletionBlock(log->block());
        return s;
    }
    // Declared before the view so that it is destroyed after it; the view and its springs go away
    // while the manual clock is still in place.
    QVScopedManualClock scoped;
    RecordingView view;
};

// ---- records ----------------------------------------------------------------

TEST(SpringParams, DefaultsAndFactoriesAnswerTheirOwnClass)
{
    auto base = QVSpringParams::defaultParams();
    EXPECT_EQ(base->speed(), 10);
    EXPECT_EQ(base->bounciness(), 10);
    // Resetting does not return to the defaults of 10 and 10: it removes the bounce and doubles
    // the speed to 20.
    base->resetSpringEffect();
    EXPECT_EQ(base->speed(), 20);
    EXPECT_EQ(base->bounciness(), 0);

    // The casts give both elements one type, which a loop over a braced list needs in order to
    // deduce its element type.
    for (auto scale : {std::static_pointer_cast<QVSpringScaleParams>(QVSpringScaleParams::defaultParams()),
                       std::static_pointer_cast<QVSpringScaleParams>(QVSpringSizeScaleParams::defaultParams())}) {
        EXPECT_DOUBLE_EQ(scale->scale(), 1.1);
        EXPECT_EQ(scale->speed(), 10);
        EXPECT_EQ(scale->bounciness(), 10);
        EXPECT_FALSE(scale->anchor().has_value());
    }
    // The factory is also reachable through the base class, so the dynamic type is checked: a
    // plain scale record here would later animate the transform instead of the size.
    EXPECT_TRUE(std::dynamic_pointer_cast<QVSpringSizeScaleParams>(QVSpringSizeScaleParams::paramsWithScale(0.9, 1, 2)));
    auto frame = QVSpringFrameParams::defaultParams();
    EXPECT_EQ(frame->frame(), QRectF());
    EXPECT_EQ(frame->speed(), 10);
    auto position = QVSpringPositionParams::paramsWithPosition(QPointF(3, 4), 7, 2);
    EXPECT_EQ(position->position(), QPointF(3, 4));
    EXPECT_EQ(position->speed(), 7);
    EXPECT_EQ(position->bounciness(), 2);
}

TEST(SpringParams, CopyCarriesOnlyTheCopiedFields)
{
    // Original and target size fall back to zero in the copy of a size record, while anchor and
    // speed survive. The size-scale record below differs: its original size is copied as well.
    auto size = QVSpringSizeParams::defaultParams();
    size->setOriginalSize(QSizeF(5, 6));
    size->setTargetSize(QSizeF(7, 8));
    size->setAnchor(QPointF(1, 0));
    size->setSpeed(33);
    auto sizeCopy = QVCopySpringParams(size);
    EXPECT_EQ(sizeCopy->originalSize(), QSizeF(0, 0));
    EXPECT_EQ(sizeCopy->targetSize(), QSizeF(0, 0));
    EXPECT_EQ(sizeCopy->anchor(), QPointF(1, 0));
    EXPECT_EQ(sizeCopy->speed(), 33);
    EXPECT_EQ(sizeCopy->bounciness(), 10);

    auto sizeScale = QVSpringSizeScaleParams::paramsWithScale(0.8, 12, 3);
    sizeScale->setOriginalSize(QSizeF(40, 20));
    sizeScale->setAnchor(QPointF(0.25, 0.75));
    // Copying through a base pointer checks that the copy keeps the dynamic type; a copy made as
    // the base class would lose the original size.
    std::shared_ptr<QVSpringScaleParams> asScale = sizeScale;
    auto copy = std::dynamic_pointer_cast<QVSpringSizeScaleParams>(asScale->copy());
    ASSERT_TRUE(copy);
    // Compares the pointers, not the contents.
    EXPECT_NE(copy, sizeScale);
    EXPECT_DOUBLE_EQ(copy->scale(), 0.8);
    EXPECT_EQ(copy->originalSize(), QSizeF(40, 20));
    EXPECT_EQ(copy->anchor(), QPointF(0.25, 0.75));
    EXPECT_EQ(copy->speed(), 12);
    EXPECT_EQ(copy->bounciness(), 3);
    copy->setScale(2);
    EXPECT_DOUBLE_EQ(sizeScale->scale(), 0.8) << "a copy is a separate record";

    auto corner = std::make_shared<QVSpringCornerRadiusParams>(4, 5);
    corner->setCornerRadius(9);
    EXPECT_EQ(QVCopySpringParams(corner)->cornerRadius(), 0);
}

// The halves are what matter: 45 * 0.9 = 40.5 must give 41 and 12.5 must give 13, where rounding
// to even would give 40 and 12. For -7.5 the result is -8, where adding a half and flooring would
// give -7.
TEST(SpringParams, TargetSizeRoundsHalvesAwayFromZero)
{
    struct Row {
        QSizeF original;
        double scale;
        QSizeF expected;
    };
    const Row rows[] = {
        {{101, 45}, 0.9, {91, 41}},
        {{15, 25}, 0.5, {8, 13}},
        {{-15, -25}, 0.5, {-8, -13}},
        {{200, 44}, 1.0, {200, 44}},
        {{0, 0}, 1.1, {0, 0}},
    };
    for (const Row& row : rows) {
        auto p = QVSpringSizeScaleParams::paramsWithScale(row.scale, 10, 10);
        p->setOriginalSize(row.original);
        EXPECT_EQ(p->targetSize(), row.expected) << row.original.width() << "x" << row.original.height();
    }
}

// ---- physics ------------------------------------------------------------------

TEST_F(SpringTest, ConvergesToTheEndValueAndFinishesOnce)
{
    CompletionLog log;
    QVSpringEngine::addAnimation(&view, sizeSpring(QSizeF(200, 80), 10, 10, &log), "size");
    EXPECT_EQ(QVSpringEngine::animationKeys(&view), QStringList{"size"});
    const double took = settle(view);
    EXPECT_LT(took, 5.0);
    EXPECT_EQ(view.frame().size(), QSizeF(200, 80)) << "snaps to the end at rest";
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.finished, 1);
    // Every intermediate step reached the view's own frame.
    EXPECT_GT(view.frames.size(), 10);
    // Time goes on after the spring has come to rest; a spring that was still registered would
    // report a second completion here.
    scoped.clock.advance(1);
    EXPECT_EQ(log.calls, 1);
}

TEST_F(SpringTest, OvershootsOnlyWithBounciness)
{
    // A new view for each value keeps the recorded frames and any leftover velocity of one run out
    // of the next.
    for (double bounciness : {0.0, 5.0, 10.0, 20.0}) {
        RecordingView v;
        v.setFrame(QRectF(0, 0, 100, 100));
        QVSpringEngine::addAnimation(&v, sizeSpring(QSizeF(200, 100), bounciness, 10), "size");
        settle(v);
        // The widest recorded frame shows the overshoot, since the last frame is the end value in
        // each case. The bound of 200.5 for bouncy springs keeps rounding noise from passing as an
        // overshoot.
        double widest = 0;
        for (const QRectF& f : v.frames)
            widest = std::max(widest, f.width());
        if (bounciness == 0)
            EXPECT_LE(widest, 200.0) << "critically damped springs never pass the end";
        else
            EXPECT_GT(widest, 200.5) << "bounciness " << bounciness;
    }
}

TEST_F(SpringTest, HigherSpeedSettlesSooner)
{
    // Starts far above any settling time so that the first speed passes. Times are whole numbers
    // of 1/60 s steps, so each faster spring has to win by at least one step.
    double previous = 1e9;
    for (double speed : {5.0, 10.0, 20.0, 40.0}) {
        RecordingView v;
        v.setFrame(QRectF(0, 0, 10, 10));
        QVSpringEngine::addAnimation(&v, sizeSpring(QSizeF(300, 10), 10, speed), "size");
        const double took = settle(v);
        EXPECT_LT(took, previous) << "speed " << speed;
        previous = took;
    }
}

TEST_F(SpringTest, ReplacementKeepsVelocityAndEndsTheOldSpringOnceUnfinished)
{
    CompletionLog first, second, third;
    QVSpringEngine::addAnimation(&view, sizeSpring(QSizeF(300, 50), 0, 10, &first), "grow");
    // Stops the first spring in mid flight, when the width is past 100 and still growing.
    scoped.clock.advance(0.1);
    const double before = view.frame().width();
    // Same property under another key: replaces, carrying the motion on.
    QVSpringEngine::addAnimation(&view, sizeSpring(QSizeF(100, 50), 0, 10, &second), "other");
    // The completion of the replaced spring has already run when addAnimation returns, without a
    // clock step in between.
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.finished, 0);
    EXPECT_EQ(QVSpringEngine::animationKeys(&view), QStringList{"other"});
    // The new target of 100 lies below the current width, so a spring started from rest would
    // shrink at once. Growing for one more step is only possible if the velocity was handed over.
    scoped.clock.advance(1.0 / 60);
    EXPECT_GT(view.frame().width(), before) << "the old spring's velocity still pushes outwards";

    // Same key, other property: replaces too.
    auto position = QVSpringAnimation::animationWithProperty(QVSpringProperty::Position);
    position->setToValue(QPointF(0, 0));
    position->setCompletionBlock(third.block());
    // A key holds one spring, so this position spring ends the size spring although the two
    // properties do not clash.
    QVSpringEngine::addAnimation(&view, position, "other");
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.finished, 0);
    QVSpringEngine::removeAnimationForKey(&view, "other");
    EXPECT_EQ(third.calls, 1);
    EXPECT_EQ(third.finished, 0);
    // Nothing is registered any more; the extra two seconds would expose a completion that fires
    // late or twice.
    scoped.clock.advance(2);
    EXPECT_EQ(first.calls + second.calls + third.calls, 3) << "every completion exactly once";
}

// assignedFrame() is what owners and layout gave: a spring's steps move the
// frame only, while frames handed to other views during a step still count.
TEST(SpringSteps, LeaveTheAssignedFrameAlone)
{
    // Forwards its width from inside setFrame, which puts an ordinary assignment to another view
    // in the middle of a spring step.
    struct Leader : QVLayerView {
        QVLayerView* follower = nullptr;
        void setFrame(const QRectF& frame) override
        {
            QVLayerView::setFrame(frame);
            if (follower)
                follower->setFrame(QRectF(0, 0, frame.width(), 5));
        }
    };
    Leader leader;
    QVLayerView follower;
    leader.setFrame(QRectF(10, 10, 100, 50));
    leader.follower = &follower;
    // Applies a single spring value without a running spring. The leader's frame changes to 40 by
    // 20 and its assigned frame does not, while the follower's frame, set within the same step,
    // counts as assigned.
    QVSpringEngine::applyValue(&leader, QVSpringProperty::Size, QSizeF(40, 20));
    EXPECT_EQ(leader.frame(), QRectF(10, 10, 40, 20));
    EXPECT_EQ(leader.assignedFrame(), QRectF(10, 10, 100, 50));
    EXPECT_EQ(follower.assignedFrame(), QRectF(0, 0, 40, 5));
    leader.setFrame(QRectF(0, 0, 60, 60));
    EXPECT_EQ(leader.assignedFrame(), QRectF(0, 0, 60, 60));
}

TEST_F(SpringTest, SpringsAreSeparateFromBasicAnimations)
{
    CompletionLog log;
    QVSpringEngine::addAnimation(&view, sizeSpring(QSizeF(150, 50), 5, 10, &log), "size");
    auto fade = QVBasicAnimation::animationWithKeyPath("opacity");
    fade->setToValue(0.0);
    view.addAnimation(fade, "fade");
    // Clears the basic animations only; the fade goes and the size spring runs on to its normal
    // end.
    view.removeAllAnimations();
    EXPECT_EQ(QVSpringEngine::animationKeys(&view), QStringList{"size"});
    EXPECT_TRUE(view.animationKeys().isEmpty());
    settle(view);
    EXPECT_EQ(log.finished, 1);
}

TEST_F(SpringTest, RefusesMissingOrNonFiniteValues)
{
    // In order: no value, a NaN component, a number where a size is expected, and an infinite
    // component.
    const QVariant bad[] = {QVariant(), QVariant(QSizeF(NAN, 3)), QVariant(12.0), QVariant(QSizeF(INFINITY, 1))};
    for (const QVariant& value : bad) {
        CompletionLog log;
        auto s = sizeSpring(QSizeF(), 10, 10, &log);
        s->setToValue(value);
        QVSpringEngine::addAnimation(&view, s, "size");
        // A refused spring still reports, at once and as unfinished, so that a caller waiting for
        // the completion is not left hanging. It is not registered under its key.
        EXPECT_EQ(log.calls, 1);
        EXPECT_EQ(log.finished, 0);
        EXPECT_TRUE(QVSpringEngine::animationKeys(&view).isEmpty());
    }
    EXPECT_EQ(view.frame(), QRectF(10, 20, 100, 50));
}

TEST_F(SpringTest, DestroyedViewStillEndsItsSpringsOnce)
{
    CompletionLog log;
    // Allocated on the heap so that it can be deleted while its spring is still running.
    auto* v = new QVLayerView;
    v->setFrame(QRectF(0, 0, 10, 10));
    QVSpringEngine::addAnimation(v, sizeSpring(QSizeF(90, 90), 10, 10, &log), "size");
    delete v;
    // The clock step must not reach the deleted view. Counting after the event loop has run
    // accepts a completion that comes directly as well as one that is posted.
    scoped.clock.advance(0.2);
    QCoreApplication::processEvents();
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.finished, 0);
}

// ---- view springs from records --------------------------------------------------

TEST_F(SpringTest, ScaleRecordsPickTransformOrResize)
{
    auto scale = QVSpringScaleParams::paramsWithScale(1.5, 10, 0);
    EXPECT_EQ(QVAnimateSpringScale(&view, scale), "bounce");
    EXPECT_TRUE(QVIsAnchorPointCentered(&view)) << "no anchor centres the anchor point";
    EXPECT_EQ(view.frame(), QRectF(10, 20, 100, 50)) << "moving the anchor keeps the frame";
    settle(view);
    // The plain scale record ends in the transform, so the frame keeps its 100 by 50 size.
    EXPECT_DOUBLE_EQ(view.modelValue("transform.scale.x").toDouble(), 1.5);
    EXPECT_EQ(view.frame().size(), QSizeF(100, 50));

    RecordingView other;
    other.setFrame(QRectF(0, 0, 101, 45));
    // The size-scale record changes the frame itself: 101 by 45 times 0.9 rounds to 91 by 41, and
    // the transform stays at 1.
    auto sizeScale = QVSpringSizeScaleParams::paramsWithScale(0.9, 10, 0);
    sizeScale->setOriginalSize(QSizeF(101, 45));
    sizeScale->setAnchor(QPointF(0, 0));
    const QString key = QVAnimateSpringScale(&other, sizeScale);
    EXPECT_TRUE(QRegularExpression("^size_scale_[0-9A-F-]{36}$").match(key).hasMatch()) << key.toStdString();
    settle(other);
    EXPECT_EQ(other.frame(), QRectF(0, 0, 91, 41)) << "resized about the top-left anchor";
    EXPECT_DOUBLE_EQ(other.modelValue("transform.scale.x").toDouble(), 1.0);
}

TEST_F(SpringTest, SizeSpringStartsFromZeroOnlyForAZeroOriginalSize)
{
    auto params = QVSpringSizeParams::defaultParams();
    params->setTargetSize(QSizeF(120, 60));
    params->setAnchor(QPointF(0, 0));
    QVAnimateSpringSize(&view, params);
    // A zero original size takes effect immediately: the frame is already empty before the clock
    // has moved.
    EXPECT_EQ(view.frame().size(), QSizeF(0, 0));

    RecordingView other;
    other.setFrame(QRectF(0, 0, 100, 50));
    // An original size of (1, 1) is not used as the start. Leaving from 1 the width would be far
    // below 100 after one step; leaving from the current 100 towards 120 it is just above.
    params->setOriginalSize(QSizeF(1, 1));
    QVAnimateSpringSize(&other, params);
    scoped.clock.advance(1.0 / 60);
    EXPECT_GT(other.frame().width(), 100) << "starts from the current size";
}

TEST_F(SpringTest, FrameSpringLandsOnTheFrameWhateverTheAnchorAndReportsOnce)
{
    // With a centred anchor the origin depends on both position and size, so the spring pair has
    // to bring the position to (140, 75) for the frame to land at (40, 60).
    QVCenterAnchorPoint(&view);
    int calls = 0;
    QRectF reported;
    const QRectF target(40, 60, 200, 30);
    QVAnimateSpringFrame(&view, QVSpringFrameParams::paramsWithFrame(target, 20, 5),
                         [&](bool finished, const QRectF& frame) {
                             ++calls;
                             EXPECT_TRUE(finished);
                             reported = frame;
                         });
    // The parentheses around the list keep the macro from splitting it at the comma.
    EXPECT_EQ(QVSpringEngine::animationKeys(&view), (QStringList{"position", "size"}));
    settle(view);
    EXPECT_EQ(calls, 0) << "delivered on a later turn of the main thread";
    // The callback refers to locals of this test, so it has to be delivered before they go out of
    // scope.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(reported, target);
    EXPECT_NEAR(view.frame().x(), 40, 1e-9);
    EXPECT_NEAR(view.frame().y(), 60, 1e-9);
    EXPECT_EQ(view.frame().size(), target.size());
}

TEST_F(SpringTest, KeysAnchorsAndPositionAnimation)
{
    // A size spring on purpose: the key prefix comes from the name passed in, not from the
    // animated property.
    auto s = sizeSpring(QSizeF(1, 1), 0, 10);
    const QString unique = QVAddLayerAnimation(&view, s, "position", true);
    EXPECT_TRUE(QRegularExpression("^position_[0-9A-F-]{36}$").match(unique).hasMatch());
    EXPECT_EQ(QVSpringAnimationKeys(&view), QStringList{unique});
    QVRemoveSpringAnimationForKey(&view, unique);
    EXPECT_TRUE(QVSpringAnimationKeys(&view).isEmpty());

    // Being off by 0.00001 already counts as not centred.
    QVSetAnchorPointWithoutMoving(&view, QPointF(0.5, 0.49999));
    EXPECT_FALSE(QVIsAnchorPointCentered(&view));
    EXPECT_EQ(view.frame(), QRectF(10, 20, 100, 50));
    QVAdjustAnchorPoint(&view, std::nullopt);
    EXPECT_TRUE(QVIsAnchorPointCentered(&view));

    // Zero and negative durations fall back to 0.3 seconds.
    for (double duration : {0.0, -1.0}) {
        const QString key = QVAnimatePosition(&view, QPointF(0, 0), duration);
        EXPECT_TRUE(key.startsWith("position_"));
        EXPECT_DOUBLE_EQ(view.animationForKey(key)->duration(), 0.3);
    }
    const QString key = QVAnimatePosition(&view, QPointF(5, 5), 2);
    EXPECT_DOUBLE_EQ(view.animationForKey(key)->duration(), 2.0);
    EXPECT_EQ(view.position(), QPointF(60, 45)) << "the model position is left alone";
}

TEST(SpringHelpers, FindFirstChildSearchesEachSubtreeBeforeTheNextSibling)
{
    QVLayerView root;
    auto* first = new QVLayerView(&root);
    auto* second = new OtherView(&root);
    auto* grandchild = new OtherView(first);
    // The grandchild wins over the second child, although that one is closer to the root, because
    // the subtree of the first child is searched first.
    EXPECT_EQ(QVFindFirstChildWithType<OtherView>(&root), grandchild);
    EXPECT_NE(QVFindFirstChildWithType<OtherView>(&root), second);
    // The view that the search starts from is not a candidate itself.
    EXPECT_EQ(QVFindFirstChildWithType<OtherView>(grandchild), nullptr);
    EXPECT_EQ(QVFindFirstChildWithType<QVLayerView>(&root), first);
}

TEST(TrackingLoop, WithOnlyAMouseUpHandlerDragsAreLeftToTheView)
{
    QVTrackingLoop loop;
    loop.run({}, {});
    EXPECT_FALSE(loop.isRunning()) << "no handler: returns at once";

    int ups = 0;
    loop.run({}, [&](QGraphicsSceneMouseEvent*) { ++ups; });
    QGraphicsSceneMouseEvent drag(QEvent::GraphicsSceneMouseMove);
    drag.setButtons(Qt::LeftButton);
    // False tells the caller that the drag was not consumed, so the view can handle it.
    EXPECT_FALSE(loop.handleDragged(&drag));
    QGraphicsSceneMouseEvent up(QEvent::GraphicsSceneMouseRelease);
    up.setButton(Qt::LeftButton);
    EXPECT_TRUE(loop.handleMouseUp(&up));
    EXPECT_FALSE(loop.handleMouseUp(&up)) << "the first release ends the loop";
    EXPECT_EQ(ups, 1);

    int drags = 0;
    loop.run([&](QGraphicsSceneMouseEvent*) { ++drags; }, {});
    EXPECT_TRUE(loop.handleDragged(&drag));
    // Without a mouse-up handler the release is still consumed.
    EXPECT_TRUE(loop.handleMouseUp(&up));
    EXPECT_EQ(drags, 1);
}

} // namespace

#include "QVSpringAnimationTest.moc"
