/*
 * Steps fades through time on a manual clock and compares the opacity on screen with the alpha
 * stored in the view. A running fade can be looked up from its owner, a view or a controller,
 * until it ends and clears its own entry. The tests follow a fade to its normal end, through an
 * overlap, a deleted view, a cancel and a provider for the last alpha, and then through a
 * controller's cross-fade. Nothing moves between calls to advance, so a state check belongs right
 * after the step that should cause it.
 */
#include "ToolkitTestSupport.h"
#include "toolkit/animators/QVFadeAnimation.h"
#include "toolkit/views/QVView.h"
#include "ui/animation/QVAnimationClock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

class QVFadeTest : public ::testing::Test {
protected:
    // Declared before the views, so it is in place when they are made and outlives the root when
    // the fixture is torn down.
    QVScopedManualClock manual;
    QVView root;
    // SetUp hands both views to the root. A test in which one leaves the root must delete it, and
    // one that deletes a view early clears the pointer.
    QVView* a = QVMakeView<QVView>(QRectF(0, 0, 10, 10));
    QVView* b = QVMakeView<QVView>(QRectF(0, 0, 10, 10));
    void SetUp() override
    {
        root.addSubview(a);
        root.addSubview(b);
    }
    void advance(double s) { manual.clock.advance(s); }
    // The value on screen during a fade, which can differ from alphaValue, the value the view
    // keeps once the fade is over.
    static double shown(QVLayerView* v) { return v->opacity(); }
};

// The fades use the default timing curve over the default second.
double curve(double t) { return QVTimingFunction::defaultTiming().valueAt(t); }

TEST_F(QVFadeTest, ShowHideAndSwitchTimelines)
{
    struct Case {
        const char* name;
        double startAlpha;
        std::function<void(QVLayerView*, QVAnimator::Completion)> start;
        double from, to; // on screen along the fade
        double endAlpha;
    };
    // The start alphas differ from 0 to show where a fade begins: show and switch start at 0
    // whatever the view had, while hide starts at the view's own 0.8. Half-way, the switch is at
    // 0.6 * curve(0.5) and the hide at 0.8 - 0.8 * curve(0.5).
    const Case cases[] = {
        {"show rises from 0", 0.3, [](QVLayerView* v, auto c) { QVShow(v, c); }, 0, 1, 1},
        {"switchToAlpha rises to its alpha", 1.0, [](QVLayerView* v, auto c) { QVSwitchAlpha(v, c, 0.6); }, 0, 0.6,
         0.6},
        // Mended: hide fades from where the view is instead of snapping to 0.
        {"hide fades out", 0.8, [](QVLayerView* v, auto c) { QVHide(v, c); }, 0.8, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one view, so leftovers of the previous fade are cleared before the new
        // start alpha is set.
        a->removeAllAnimations();
        a->setAlphaValue(c.startAlpha);
        int completions = 0;
        bool finishedFlag = false;
        c.start(a, [&](bool finished) { ++completions, finishedFlag = finished; });
        EXPECT_TRUE(QVFadeAnimatorOf(a));
        double now = 0;
        for (double t : {0.0, 0.25, 0.5, 0.9}) {
            // Advances by the difference, since the clock takes steps and not absolute times. The
            // first step is 0 and samples the fade at its very start.
            advance(t - now);
            now = t;
            EXPECT_NEAR(shown(a), c.from + (c.to - c.from) * curve(t), 1e-6) << "at " << t;
            EXPECT_EQ(completions, 0);
        }
        advance(1.0 - now);
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(finishedFlag);
        EXPECT_DOUBLE_EQ(a->alphaValue(), c.endAlpha);
        EXPECT_DOUBLE_EQ(shown(a), c.endAlpha);
        EXPECT_TRUE(a->animationKeys().isEmpty());
        // The entry must be gone when the fade ends, or a later lookup would find a finished
        // animator.
        EXPECT_FALSE(QVFadeAnimatorOf(a));
    }
}

TEST_F(QVFadeTest, HideAndRemoveLeavesAfterTheFade)
{
    QVHideAndRemoveOnCompletion(a);
    advance(0.5);
    // The view stays in the tree for the whole fade; removal at the end hands it back to the test,
    // which deletes it.
    EXPECT_EQ(a->superview(), &root);
    EXPECT_GT(shown(a), 0.0);
    advance(0.5);
    EXPECT_EQ(a->superview(), nullptr);
    delete a;
}

TEST_F(QVFadeTest, SecondShowRunsOnAfterTheFirstCleansUpOnlyItsOwn)
{
    int first = 0, second = 0;
    // Adding the flag counts just the completions that report a finished fade; one reporting false
    // would leave the count at 0.
    QVShow(a, [&](bool f) { first += f; });
    advance(0.5);
    QVShow(a, [&](bool f) { second += f; });
    auto secondAnimator = QVFadeAnimatorOf(a);
    // Some other code's animation on the same layer survives the fades' clean-ups.
    auto other = QVBasicAnimation::animationWithKeyPath("cornerRadius");
    other->setToValue(8.0);
    other->setDuration(5);
    a->addAnimation(other, "other");
    // The clock is now at 1.0: the first fade ends while the second, started at 0.5, is half-way.
    // The second therefore shows curve(0.5), having begun again from 0.
    advance(0.5);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(QVFadeAnimatorOf(a), secondAnimator); // the running fade stays reachable
    EXPECT_NEAR(shown(a), curve(0.5), 1e-6);
    advance(0.5);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(QVFadeAnimatorOf(a));
    EXPECT_EQ(a->animationKeys(), QStringList{"other"});
}

TEST_F(QVFadeTest, AViewDeletedMidFadeStillLetsTheFadeFinish)
{
    int completions = 0;
    // The first list holds the views to show, the second the views to hide.
    auto fade = QVFadeAnimator::make({a, b}, {});
    fade->animateWithDuration(1.0, [&](bool) { ++completions; });
    advance(0.5);
    delete b;
    b = nullptr;
    // Lets queued work from the deletion run before the clock moves on, so the fade's end meets
    // the view already gone.
    QCoreApplication::processEvents();
    advance(0.5);
    EXPECT_EQ(completions, 1);
    EXPECT_DOUBLE_EQ(a->alphaValue(), 1);
    EXPECT_FALSE(fade->isAnimating());
}

TEST_F(QVFadeTest, CancelKeepsMidStateAndDropsTheCompletion)
{
    int completions = 0;
    auto fade = QVFadeAnimator::make({a}, {b});
    fade->animateWithDuration(1.0, [&](bool) { ++completions; });
    EXPECT_TRUE(fade->isAnimating());
    advance(0.4);
    // At 0.4 the views do not keep their on-screen values: the shown one drops to its stored 0,
    // and the hidden one stays at 1 because hiding takes effect at the end. The completion is
    // released at once, so the later advance has nothing to call.
    fade->cancel();
    EXPECT_TRUE(fade->isCancelled());
    EXPECT_FALSE(fade->completion());
    advance(2);
    EXPECT_EQ(completions, 0);
    EXPECT_DOUBLE_EQ(shown(a), 0); // shown views stay at 0, hidden at the fade value
    EXPECT_DOUBLE_EQ(shown(b), 1);
    EXPECT_TRUE(a->animationKeys().isEmpty());
}

TEST_F(QVFadeTest, LastAlphaProviderSettlesTheShownViews)
{
    // Answers with an optional, so it can also decline to give a last alpha.
    struct Provider : QObject, QVLastAlphaValueProvider {
        std::optional<double> value;
        std::optional<double> lastAlphaValue() const override { return value; }
    };
    auto* provider = new Provider;
    provider->value = 0.5;
    auto fade = QVFadeAnimator::make({a}, {});
    fade->setLastAlphaProvider(provider);
    fade->animateWithDefaultDurationAndCompletion({});
    advance(0.9);
    // The provider does not bend the curve. The view heads for 1 and takes the provided 0.5 when
    // the fade ends.
    EXPECT_NEAR(shown(a), curve(0.9), 1e-6); // rises towards the fade value, 1
    advance(0.1);
    EXPECT_DOUBLE_EQ(a->alphaValue(), 0.5);

    provider->value.reset(); // answers nothing: the fade value stays
    fade = QVFadeAnimator::make({b}, {});
    fade->setLastAlphaProvider(provider);
    fade->animateWithDuration(0.2, {});
    advance(0.2);
    EXPECT_DOUBLE_EQ(b->alphaValue(), 1.0);

    fade = QVFadeAnimator::make({a}, {});
    fade->setLastAlphaProvider(provider);
    // Set to 0.25 so that use of the deleted provider's value would show up against the expected
    // 1.
    provider->value = 0.25;
    fade->animateWithDuration(0.2, {});
    delete provider; // gone before the end: the fade value stays
    advance(0.2);
    EXPECT_DOUBLE_EQ(a->alphaValue(), 1.0);
}

// Supplies a plain 120 by 80 view, the area that a newly embedded view is expected to fill.
class SwitchController : public QVViewController {
public:
    void loadView() override
    {
        auto* v = new QVLayerView;
        v->setFrame(QRectF(0, 0, 120, 80));
        setView(v);
    }
};

TEST_F(QVFadeTest, CrossFadeEmbedsNewViewsAndRemovesOldOnes)
{
    SwitchController controller;
    QVLayerView* container = controller.view();
    QVView* oldView = QVMakeView<QVView>(QRectF(0, 0, 120, 80));
    container->addSubview(oldView);
    QVView* newView = QVMakeView<QVView>();
    int postHide = 0;
    EXPECT_TRUE(QVChangeVisibility(&controller, {oldView}, {newView}, true, [&] { ++postHide; }));
    // The new view was made without a frame and gets its size from layout, so the pass has to run
    // before the frame is read.
    container->layoutSubtreeIfNeeded();
    EXPECT_EQ(newView->superview(), container);
    EXPECT_EQ(newView->frame(), QRectF(0, 0, 120, 80)); // covers the controller's view
    advance(0.5);
    EXPECT_NEAR(shown(newView), curve(0.5), 1e-6);
    EXPECT_DOUBLE_EQ(shown(oldView), 1); // held until the end
    advance(0.5);
    EXPECT_EQ(oldView->superview(), nullptr);
    EXPECT_DOUBLE_EQ(oldView->alphaValue(), 0);
    EXPECT_DOUBLE_EQ(newView->alphaValue(), 1);
    EXPECT_EQ(postHide, 1);
    EXPECT_FALSE(QVFadeAnimatorOf(&controller));
    delete oldView;

    // Cancelled half-way: nothing removed, no post-hide block.
    QVView* third = QVMakeView<QVView>();
    // Both views are still in the container after the cancel, and the last part of the test starts
    // from that state.
    QVChangeVisibility(&controller, {newView}, {third}, true, [&] { ++postHide; });
    advance(0.3);
    QVCancelVisibilityChange(&controller);
    advance(2);
    EXPECT_EQ(newView->superview(), container);
    EXPECT_EQ(third->superview(), container);
    EXPECT_DOUBLE_EQ(shown(third), 0);
    EXPECT_DOUBLE_EQ(shown(newView), 1);
    EXPECT_EQ(postHide, 1);

    // Nothing to animate answers NO; without animation the end state comes at once.
    EXPECT_FALSE(QVChangeVisibility(&controller, {}, {}, true));
    // No advance follows: removal, final alpha and the post-hide block are done by the time the
    // call returns.
    EXPECT_TRUE(QVChangeVisibility(&controller, {newView}, {third}, false, [&] { ++postHide; }));
    EXPECT_EQ(newView->superview(), nullptr);
    EXPECT_DOUBLE_EQ(third->alphaValue(), 1);
    EXPECT_EQ(postHide, 2);
    delete newView;
}

TEST_F(QVFadeTest, RepeatedFadesKeepOneOwnerConnection)
{
    struct Owner : QObject {
        // QObject::receivers is protected, hence the subclass. It counts the connections to
        // destroyed.
        int endWatchers() const { return receivers(SIGNAL(destroyed(QObject*))); }
    };
    auto* owner = new Owner;
    const int before = owner->endWatchers();
    for (int i = 0; i < 5; ++i) {
        QVSetFadeAnimator(owner, QVFadeAnimator::make({a}, {}));
        // Replaces the animator set just before without clearing it first. The count must stay at
        // one above the baseline; a connection left behind by replacing would make it before + 2.
        QVSetFadeAnimator(owner, QVFadeAnimator::make({b}, {}));
        EXPECT_EQ(owner->endWatchers(), before + 1);
        QVSetFadeAnimator(owner, nullptr);
        EXPECT_EQ(owner->endWatchers(), before);
    }
    QVSetFadeAnimator(owner, QVFadeAnimator::make({a}, {}));
    delete owner; // its entry goes with it
}

} // namespace
