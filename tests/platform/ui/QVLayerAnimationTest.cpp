/*
 * Drives layer animations with clocks that are advanced by hand, so frames happen when a test asks
 * for them and no real time has to pass. A test adds animations to a view, moves the clock, then
 * compares presented values with model values and reads the stops a delegate recorded. Other cases
 * cover delegates that remove animations or delete the view from inside the stop call, implicit
 * actions, groups and timing curves. The clock has to be current before an animation starts,
 * because the animation stays on the clock it started on.
 */
#include "services/QVRunNoAnimationBlock.h"
#include "ui/animation/QVAnimationClock.h"
#include "ui/view/QVLayerView.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <utility>

namespace {

// Keeps the stops in call order as pairs of animation id and finished flag, so tests can check how
// many came, in which order and how each ended.
struct RecordingDelegate : QVAnimationDelegate {
    std::vector<std::pair<QString, bool>> stops;
    void animationDidStop(QVBasicAnimation& a, bool finished) override
    {
        // The id comes from the animation itself, where fade() stored it, so one delegate can
        // serve several animations.
        stops.emplace_back(a.value("kQVAnimationIdKey").toString(), finished);
    }
};

// Builds an opacity animation with linear timing, which makes expected values easy to work out:
// from 0 to 1 over 1.0 s gives 0.5 after 0.5 s.
std::shared_ptr<QVBasicAnimation> fade(double from, double to, double duration, const QString& id,
                                       std::shared_ptr<QVAnimationDelegate> delegate, bool keep)
{
    auto a = QVBasicAnimation::animationWithKeyPath("opacity");
    a->setFromValue(from);
    a->setToValue(to);
    a->setDuration(duration);
    a->setTimingFunction(QVTimingFunction::linear());
    a->setValue(id, "kQVAnimationIdKey");
    a->setDelegate(std::move(delegate));
    if (keep) {
        // Together these leave the animation on the view after its end and hold its end value; the
        // delegate is still told when the duration is over.
        a->setRemovedOnCompletion(false);
        a->setFillMode(QVFillMode::Forwards);
    }
    return a;
}

// Members are destroyed in reverse order, so the view goes before the manual clock it may still be
// registered with.
class QVLayerAnimationTest : public ::testing::Test {
protected:
    QVScopedManualClock manual;
    QVLayerView view;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(QVLayerAnimationTest, PresentationFollowsTheClockAndReturnsToModel)
{
    // A model value that differs from the sampled animation value, so the checks can tell the two
    // apart.
    view.setAlphaValue(0.2);
    view.addAnimation(fade(0, 1, 1.0, "a", delegate, false), "fade");
    manual.clock.advance(0.5);
    EXPECT_NEAR(view.presentationValue("opacity").toDouble(), 0.5, 1e-6);
    EXPECT_NEAR(view.opacity(), 0.5, 1e-6);
    EXPECT_DOUBLE_EQ(view.alphaValue(), 0.2); // the model is untouched
    // Now at exactly 1.0 s, the full duration, which already counts as finished.
    manual.clock.advance(0.5);
    ASSERT_EQ(delegate->stops.size(), 1u);
    EXPECT_EQ(delegate->stops[0], std::make_pair(QString("a"), true));
    EXPECT_TRUE(view.animationKeys().isEmpty());
    EXPECT_NEAR(view.opacity(), 0.2, 1e-6);
}

TEST_F(QVLayerAnimationTest, KeptAnimationHoldsEndValueUntilRemovedAndStopsOnce)
{
    view.addAnimation(fade(0, 0.7, 0.25, "kept", delegate, true), "k");
    // Four times the duration in one step: the value stops at 0.7 instead of running on, and one
    // stop is reported.
    manual.clock.advance(1.0);
    ASSERT_EQ(delegate->stops.size(), 1u);
    EXPECT_TRUE(delegate->stops[0].second);
    EXPECT_EQ(view.animationKeys(), QStringList{"k"});
    EXPECT_NEAR(view.opacity(), 0.7, 1e-6);
    view.removeAllAnimations();
    EXPECT_EQ(delegate->stops.size(), 1u); // no second stop for an ended animation
    // With the animation gone the view shows its model opacity, which this test left at the
    // default of 1.
    EXPECT_NEAR(view.opacity(), 1.0, 1e-6);
}

TEST_F(QVLayerAnimationTest, RemovalAndReplacementReportUnfinished)
{
    view.addAnimation(fade(0, 1, 1.0, "first", delegate, false), "fade");
    manual.clock.advance(0.25);
    // Reusing the key replaces the running animation, and the old one is reported as unfinished
    // during this call, before the clock moves again.
    view.addAnimation(fade(1, 0, 1.0, "second", delegate, false), "fade");
    ASSERT_EQ(delegate->stops.size(), 1u);
    EXPECT_EQ(delegate->stops[0], std::make_pair(QString("first"), false));
    view.removeAnimationForKey("fade");
    ASSERT_EQ(delegate->stops.size(), 2u);
    EXPECT_EQ(delegate->stops[1], std::make_pair(QString("second"), false));
    EXPECT_EQ(manual.clock.observerCount(), 1); // still ticking until the next frame
    manual.clock.advance(1.0 / 60);
    EXPECT_EQ(manual.clock.observerCount(), 0);
}

TEST_F(QVLayerAnimationTest, DelegateMayRemoveOtherAnimationsWhileStopping)
{
    // The fade's clean-up pattern: the first stop removes every animation.
    struct Remover : QVAnimationDelegate {
        QVLayerView* view = nullptr;
        int stops = 0;
        void animationDidStop(QVBasicAnimation&, bool) override
        {
            ++stops;
            view->removeAllAnimations();
        }
    };
    auto remover = std::make_shared<Remover>();
    remover->view = &view;
    view.addAnimation(fade(0, 1, 0.5, "a", remover, true), "a");
    view.addAnimation(fade(0, 1, 0.5, "b", remover, true), "b");
    manual.clock.advance(0.5);
    // Both animations end in the same frame, and the first stop empties the list while the other
    // may still be waiting. Each must still be told once, so the count is 2, neither 1 nor 3.
    EXPECT_EQ(remover->stops, 2);
    EXPECT_TRUE(view.animationKeys().isEmpty());
}

// Removing animations tells delegates synchronously; one of them may delete
// the view, and the removal must not touch it afterwards.
TEST_F(QVLayerAnimationTest, DelegateMayDeleteTheViewWhileAnimationsAreRemoved)
{
    struct Deleting : RecordingDelegate {
        QVLayerView* victim = nullptr;
        void animationDidStop(QVBasicAnimation& a, bool finished) override
        {
            // The base call reads the id from the animation, so it runs before the view is
            // deleted.
            RecordingDelegate::animationDidStop(a, finished);
            // The pointer is cleared before the delete starts, so another stop arriving during
            // destruction would delete null instead of the same view twice.
            delete std::exchange(victim, nullptr);
        }
    };
    // Two routes to the same situation: clearing all animations, and replacing the one under the
    // key "first".
    const std::function<void(QVLayerView*)> removals[] = {
        [](QVLayerView* v) { v->removeAllAnimations(); },
        [](QVLayerView* v) { v->addAnimation(QVBasicAnimation::animationWithKeyPath("opacity"), "first"); },
    };
    for (const auto& remove : removals) {
        auto deleting = std::make_shared<Deleting>();
        // A raw pointer, because the delegate deletes the view in the middle of the call below.
        auto* doomed = new QVLayerView;
        deleting->victim = doomed;
        doomed->addAnimation(fade(0, 1, 1.0, "first", deleting, false), "first");
        doomed->addAnimation(fade(0, 1, 1.0, "second", delegate, false), "second");
        remove(doomed);
        EXPECT_EQ(deleting->victim, nullptr);
        ASSERT_EQ(deleting->stops.size(), 1u);
        // The animation left on the dead view is told on the next turn, once.
        EXPECT_TRUE(delegate->stops.empty());
        QCoreApplication::processEvents();
        ASSERT_EQ(delegate->stops.size(), 1u);
        EXPECT_EQ(delegate->stops[0], std::make_pair(QString("second"), false));
        // The fixture's delegate serves both rounds; without this the second round would find the
        // earlier stop and fail.
        delegate->stops.clear();
    }
}

TEST_F(QVLayerAnimationTest, ImplicitActionsAnimateOutsideNoAnimationBlocksOnly)
{
    // The tagged constructor gives a layer that animates its own property changes, unlike the
    // fixture's view at the end of the test.
    struct Layer : QVLayerView {
        Layer() : QVLayerView(LayerOnlyTag{}, nullptr) {}
    } layer;
    layer.setLayerValue("cornerRadius", 10.0);
    EXPECT_EQ(layer.animationKeys(), QStringList{"cornerRadius"});
    // The implicit animation must be under way at 0.125 s and over by 0.325 s. The value in
    // between is checked as a range, so the test does not depend on the curve.
    manual.clock.advance(0.125);
    EXPECT_GT(layer.presentationValue("cornerRadius").toDouble(), 0.0);
    EXPECT_LT(layer.presentationValue("cornerRadius").toDouble(), 10.0);
    manual.clock.advance(0.2);
    EXPECT_TRUE(layer.animationKeys().isEmpty());

    QVRunNoAnimationBlock([&] { layer.setLayerValue("cornerRadius", 2.0); });
    EXPECT_TRUE(layer.animationKeys().isEmpty());
    // A provider that answers false switches the implicit action off, so 4.0 is presented without
    // moving the clock.
    layer.setActionForKeyProvider([](const QString&) { return false; });
    layer.setLayerValue("cornerRadius", 4.0);
    EXPECT_TRUE(layer.animationKeys().isEmpty());
    EXPECT_DOUBLE_EQ(layer.presentationValue("cornerRadius").toDouble(), 4.0);

    // Views have no implicit actions.
    view.setLayerCornerRadius(5);
    EXPECT_TRUE(view.animationKeys().isEmpty());
}

TEST_F(QVLayerAnimationTest, GroupCompletionRunsAfterItsAnimationsOrOnNextFrameWhenEmpty)
{
    int done = 0;
    QVAnimationContext::runAnimationGroup(
        0.5, QVTimingFunction::easeInEaseOut(), [&] { view.animateLayerValue("opacity", 0.0); }, [&] { ++done; });
    // The model takes the target value at once, while the presented value still starts from 1.
    EXPECT_DOUBLE_EQ(view.alphaValue(), 0.0);
    EXPECT_NEAR(view.opacity(), 1.0, 1e-6);
    manual.clock.advance(0.25);
    EXPECT_EQ(done, 0);
    EXPECT_NEAR(view.opacity(), 0.5, 1e-6); // ease in-ease out is symmetric
    manual.clock.advance(0.25);
    EXPECT_EQ(done, 1);

    // The completion of an empty group is not called from inside this call, so the count stays at
    // 1 until a frame passes.
    QVAnimationContext::runAnimationGroup(0.5, QVTimingFunction::linear(), [] {}, [&] { ++done; });
    EXPECT_EQ(done, 1);
    manual.clock.advance(1.0 / 60);
    EXPECT_EQ(done, 2);
}

// Observer ids are per clock: a view that started on one clock must stop
// ticking on that clock, not remove whatever holds its id on the current one.
TEST(QVLayerAnimationClocks, AnAnimationEndsOnTheClockItStartedOn)
{
    QVManualAnimationClock first, second;
    auto delegate = std::make_shared<RecordingDelegate>();
    QVAnimationClock::setCurrent(&first);
    {
        QVLayerView early, late;
        early.addAnimation(fade(0, 1, 1.0, "early", delegate, false), "fade");
        QVAnimationClock::setCurrent(&second);
        late.addAnimation(fade(0, 1, 2.0, "late", delegate, false), "fade");
        QVAnimationContext::runAnimationGroup(1.0, QVTimingFunction::linear(), {}, [] {});
        // The two observers are the late view and the empty group waiting for its frame.
        ASSERT_EQ(second.observerCount(), 2);
        // The clock that is not being advanced is made current on purpose, so code that
        // unregisters from the current clock would leave the wrong count.
        QVAnimationClock::setCurrent(&first);
        second.advance(1.0 / 60); // the empty group ends on the clock it waited on
        EXPECT_EQ(second.observerCount(), 1);
        QVAnimationClock::setCurrent(&second);
        first.advance(1.0);
        EXPECT_EQ(first.observerCount(), 0);
        EXPECT_EQ(second.observerCount(), 1);
        // The late animation has already run 1/60 s, so this step takes it past its 2 s.
        second.advance(2.0);
        EXPECT_EQ(second.observerCount(), 0);
        EXPECT_EQ(delegate->stops, (std::vector<std::pair<QString, bool>>{{"early", true}, {"late", true}}));
    }
    // Done before the two local clocks go out of scope, so that no pointer to a destroyed clock
    // stays current.
    QVAnimationClock::setCurrent(nullptr);
}

TEST(QVTimingFunction, CurvesHitTheirEndsAndKnownMidpoints)
{
    for (const QVTimingFunction& f : {QVTimingFunction::linear(), QVTimingFunction::easeIn(),
                                      QVTimingFunction::easeOut(), QVTimingFunction::easeInEaseOut(),
                                      QVTimingFunction::defaultTiming()}) {
        EXPECT_DOUBLE_EQ(f.valueAt(0), 0);
        EXPECT_DOUBLE_EQ(f.valueAt(1), 1);
        // Input outside 0 to 1 is clamped to the nearer end.
        EXPECT_DOUBLE_EQ(f.valueAt(-3), 0);
        EXPECT_DOUBLE_EQ(f.valueAt(7), 1);
        double last = 0;
        for (int i = 1; i <= 20; ++i) {
            const double v = f.valueAt(i / 20.0);
            // The curve may not run backwards; the small tolerance allows for rounding.
            EXPECT_GE(v, last - 1e-9);
            last = v;
        }
    }
    EXPECT_NEAR(QVTimingFunction::linear().valueAt(0.3), 0.3, 1e-6);
    EXPECT_NEAR(QVTimingFunction::easeInEaseOut().valueAt(0.5), 0.5, 1e-6);
    EXPECT_LT(QVTimingFunction::easeIn().valueAt(0.5), 0.5);
    EXPECT_GT(QVTimingFunction::easeOut().valueAt(0.5), 0.5);
}

} // namespace
