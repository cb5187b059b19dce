/*
 * Drives the loading label, the dots backdrop and the spinner through time that moves only when a
 * test advances a clock, so steps can be pinned to the millisecond. The label walks through the
 * phases of its data source at a pace derived from a stored estimate in seconds per megapixel, and
 * stopping it feeds the measured time back into that estimate. The backdrop fixture puts its view
 * into a window, because its timers run only there. Random numbers come from callables passed in
 * by the tests, which makes the draws repeatable.
 */
#include "ToolkitTestSupport.h"
#include "foundation/QVManualClock.h"
#include "toolkit/loading/QVLoadingAnimationView.h"
#include "toolkit/loading/QVLoadingLabelView.h"
#include "toolkit/loading/QVLoadingSpinnerView.h"
#include "ui/animation/QVAnimationClock.h"
#include "ui/window/QVWindow.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <random>

using namespace std::chrono_literals;

namespace {

// Hands out whatever the test last put in its fields, so phases can be swapped after the label has
// been connected.
class Phases : public QVLoadingLabelDataSource {
public:
    QStringList phases;
    QSizeF size;
    QStringList phaseDescriptinosForLoadingLabel(QVLoadingLabelView*) override { return phases; }
    QSizeF processingImageSizeForLoadingLabel(QVLoadingLabelView*) override { return size; }
};

// A random source that answers a fixed sequence, round and round.
struct Sequence {
    QList<quint32> values;
    int next = 0;
    // next is never reset; the modulo keeps the index valid when a test replaces values with a
    // shorter list. The list must not be empty, as the modulo would then divide by zero.
    quint32 operator()() { return values[next++ % values.size()]; }
};

class LoadingLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 1; i <= 8; ++i)
            source.phases.append(QStringLiteral("Phase %1...").arg(i));
        source.size = QSizeF(4000, 3000); // 12 MP
        // The callable looks random up at each draw, so values changed later in a test reach the
        // label already built.
        label.reset(QVLoadingLabelView::loadingLabelView(clock, defaults, [this] { return (*random)(); }));
        label->setLoadingDataSource(&source);
    }
    // Read through the label class and not straight from the store, so its default and its limits
    // apply.
    float stored() { return QVLoadingLabelView::approxTimeForMPX(defaults); }

    // The clock, the store, the random source and the data source are declared before label and so
    // outlive it, since members are destroyed in reverse order.
    QVManualClock clock;
    QVUserDefaults defaults{QString()}; // in memory
    std::shared_ptr<Sequence> random = std::make_shared<Sequence>(Sequence{{10}});
    Phases source;
    std::unique_ptr<QVLoadingLabelView> label;
};

TEST_F(LoadingLabelTest, WalksThroughThePhasesOnTheEstimate)
{
    EXPECT_FLOAT_EQ(stored(), 2.33f);
    EXPECT_EQ(label->title(), "");
    EXPECT_EQ(label->titleColor(), QColor(Qt::white));
    label->startAnimation();
    EXPECT_EQ(label->title(), "Phase 1...");
    // 2.33 × 12 / 8 = 3.495 s, plus (10 % 40) / 100 − 0.1 = 0: a step every 3.495 s.
    EXPECT_FLOAT_EQ(label->approxTimeForIteration(), 3.495f);
    // 1 ms short of the step at 3495 ms; the next advance ends 1 ms beyond it.
    clock.advance(3494ms);
    EXPECT_EQ(label->title(), "Phase 1...");
    clock.advance(2ms);
    EXPECT_EQ(label->title(), "Phase 2...");
    // Six steps are left, about 21 s, so the rest of the 60 s shows that nothing follows the last
    // phase.
    clock.advance(60s);
    EXPECT_EQ(label->title(), "Phase 8...") << "stops at the last phase";
    EXPECT_EQ(label->currentPhaseIdx(), 7);
    renderOnBackdrop(*label, "loading_label");

    // Jitter in seconds is (random % 40) / 100 - 0.1, so it runs from -0.1 to 0.29. 39 gives the
    // top, and 45 wraps to 5, which gives -0.05.
    struct Row {
        quint32 random;
        float jitter;
    };
    for (const Row& row : {Row{0, -0.1f}, Row{39, 0.29f}, Row{45, -0.05f}}) {
        random->values = {row.random};
        EXPECT_NEAR(label->approxTimeForIteration(), 3.495f + row.jitter, 1e-5) << row.random;
    }
}

TEST_F(LoadingLabelTest, RestartCancelsThePendingStep)
{
    label->startAnimation();
    clock.advance(3s);
    label->startAnimation(); // 0.5 s before the first run's step
    // Now at 4 s, past the 3.495 s at which the first run would have stepped.
    clock.advance(1s);
    EXPECT_EQ(label->title(), "Phase 1...") << "the old step does not fire";
    clock.advance(2494ms);
    EXPECT_EQ(label->title(), "Phase 1...");
    // 1000 + 2494 + 1 = 3495 ms since the restart: the new run counts a full step from its own
    // start.
    clock.advance(1ms);
    EXPECT_EQ(label->title(), "Phase 2...");
}

TEST_F(LoadingLabelTest, PhasesAreTrackedByIndexAndTheOwnerCanTakeOver)
{
    source.phases = {"Working...", "Working...", "Done"};
    label->startAnimation();
    // Three phases make the step 2.33 × 12 / 3 = 9.32 s. The sequence keeps answering 10, so this
    // call gets the same zero jitter as the label's own steps.
    const float step = label->approxTimeForIteration();
    // The extra millisecond keeps rounding from landing just before the step.
    clock.advance(std::chrono::milliseconds(std::llround(step * 1000) + 1));
    EXPECT_EQ(label->currentPhaseIdx(), 1) << "a repeated text still advances";
    clock.advance(std::chrono::milliseconds(std::llround(step * 1000) + 1));
    EXPECT_EQ(label->title(), "Done");

    label->startAnimation();
    label->setTitle("Saving");
    // Both steps of this run would fall due within 19 s, so a walk still alive would have replaced
    // the text.
    clock.advance(60s);
    EXPECT_EQ(label->title(), "Saving") << "a text of the owner ends the walk";

    label->startAnimation();
    label->showLastPhase();
    EXPECT_EQ(label->title(), "Done");
    clock.advance(60s);
    EXPECT_EQ(label->title(), "Done");
}

TEST_F(LoadingLabelTest, LearnsTheEstimateFromWholeSeconds)
{
    label->startAnimation();
    clock.advance(20s);
    label->stopAnimation();
    // 20 s / 12 MP = 1.667; 2.33 + (1.667 − 2.33) / 3 = 2.109.
    EXPECT_NEAR(stored(), 2.109f, 1e-3);
    // The variant must hold a float; a double of the same value would fail here.
    EXPECT_EQ(defaults.objectForKey(QVLoadingLabelView::kApproxTimeKey).typeId(), QMetaType::Float);
    // Five steps fit into 20 s (5 × 3.495 = 17.475), so phase 6 is showing. The sixth is due at
    // 20.97 s and still comes after the stop.
    EXPECT_EQ(label->title(), "Phase 6...") << "stopping changes neither the text nor the pending step";
    clock.advance(10s);
    EXPECT_EQ(label->title(), "Phase 8...");

    const float before = stored();
    label->stopAnimation();
    EXPECT_FLOAT_EQ(stored(), before) << "a second stop learns nothing";
    label->startAnimation();
    // 999 ms count as 0 whole seconds; learning from that would pull the estimate towards zero.
    clock.advance(999ms);
    label->stopAnimation();
    EXPECT_FLOAT_EQ(stored(), before) << "under one whole second";

    // Shares the clock and the store with the fixture's label, so anything it learned would show
    // in stored(). Without a data source it has no image size to relate its 5 s to.
    QVLoadingLabelView lonely(clock, defaults);
    lonely.initialize();
    lonely.startAnimation();
    EXPECT_TRUE(lonely.title().isEmpty()) << "no data source: nothing shown";
    clock.advance(5s);
    lonely.stopAnimation();
    EXPECT_FLOAT_EQ(stored(), before);
}

TEST_F(LoadingLabelTest, StoredEstimateStaysFiniteAndPositive)
{
    struct Row {
        QVariant stored;
        float read;
    };
    // Unreadable and non-finite values fall back to the default 2.33, finite ones outside the
    // range are clamped to the nearer limit, and 3.5 passes unchanged.
    const Row rows[] = {
        {QVariant::fromValue(NAN), 2.33f},
        {QVariant::fromValue(INFINITY), 2.33f},
        {QVariant::fromValue(-4.0f), QVLoadingLabelView::kMinSecondsPerMPX},
        {QVariant::fromValue(0.0f), QVLoadingLabelView::kMinSecondsPerMPX},
        {QVariant::fromValue(1e9f), QVLoadingLabelView::kMaxSecondsPerMPX},
        {QVariant("garbage"), 2.33f},
        {QVariant::fromValue(3.5f), 3.5f},
    };
    for (const Row& row : rows) {
        defaults.setObject(row.stored, QVLoadingLabelView::kApproxTimeKey);
        EXPECT_FLOAT_EQ(stored(), row.read) << row.stored.toString().toStdString();
    }
    defaults.setObject(QVariant::fromValue(2.0f), QVLoadingLabelView::kApproxTimeKey);
    // Updates blend into the stored value, so a single NaN let through would stay in the estimate
    // through all later blends.
    QVLoadingLabelView::updateApproxTimeForMPX(NAN, defaults);
    QVLoadingLabelView::updateApproxTimeForMPX(1e30f, defaults);
    EXPECT_LE(stored(), QVLoadingLabelView::kMaxSecondsPerMPX);
    EXPECT_TRUE(std::isfinite(stored()));
}

// ---- backdrop ------------------------------------------------------------------

TEST(LoadingDots, AccelerationIsNeverZeroAndDotsBounceOnTheEdges)
{
    // A draw r gives r / 10 - 0.4, so 0 to 7 cover -0.4 to 0.3. A 4 would leave the dot without
    // movement on that axis; it is drawn again, and the 5 next in the sequence gives 0.1.
    for (quint32 r = 0; r < 8; ++r) {
        Sequence seq{{r, 5}};
        const float v = QVADot::randomAccelaration([&] { return seq(); });
        EXPECT_NE(v, 0.0f);
        EXPECT_FLOAT_EQ(v, r == 4 ? 0.1f : float(r) / 10 - 0.4f) << "4 draws again";
    }
    Sequence seq{{7, 0}}; // dx 0.3, dy −0.4
    // Speed rate 10 scales the draws to dx 3 and dy -4, and radius 2 makes the frame 4 × 4.
    std::unique_ptr<QVADot> dot(QVADot::dotWithSpeedRate(10, 2, [&] { return seq(); }));
    EXPECT_EQ(dot->frame().size(), QSizeF(4, 4));
    dot->setRangeSize(QSizeF(10, 10));
    dot->setPosition(QPointF(8, 1));
    // (8, 1) + (3, -4) = (11, -3) is outside the range on both axes. Each axis is held at its edge
    // and its direction turned round, so the next move leads to (7, 4).
    dot->updatePosition();
    EXPECT_EQ(dot->position(), QPointF(10, 0)) << "each axis stops on its edge";
    EXPECT_NEAR(dot->dx(), -3, 1e-5);
    EXPECT_NEAR(dot->dy(), 4, 1e-5);
    dot->updatePosition();
    EXPECT_NEAR(dot->position().x(), 7, 1e-6);
    EXPECT_NEAR(dot->position().y(), 4, 1e-6);
    EXPECT_TRUE(dot->description().startsWith("radius: 2.000000; opacity: 1.000000"));
}

class BackdropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = new QVLoadingAnimationView(QRectF(0, 0, 200, 100), clock, [this] { return quint32(random()); });
        view->initialize();
        // Takes the place of the real mouse: a test moves the pointer by assigning to the member.
        view->setMouseLocationProvider([this](const QVLoadingAnimationView&) { return pointer; });
        window.setContentSize(QSizeF(200, 100));
        auto* content = new QVLayerView;
        content->setFrame(QRectF(0, 0, 200, 100));
        content->addSubview(view);
        window.setContentView(content);
    }
    QVManualClock clock;
    // Separate from clock, which drives the view's timers; this one holds animation time still.
    QVScopedManualClock animationClock;
    std::mt19937 random{42}; // seeded: the same field on every run
    std::optional<QPointF> pointer = QPointF(100, 50);
    // Declared after the clocks, the random source and the pointer, so it is destroyed before
    // them; the view inside it uses them.
    QVWindow window;
    // Belongs to the window's view tree while attached. A test that takes it out must put it back
    // or delete it.
    QVLoadingAnimationView* view = nullptr;
};

TEST_F(BackdropTest, DefaultsRebuildsAndLines)
{
    EXPECT_EQ(view->dots().size(), 100);
    // The rate is a float widened to double, which differs from the literal 0.08 by more than
    // EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(view->strongDotConnectionDinstanceRate(), double(0.08f));
    EXPECT_FALSE(view->canDrawLines());
    clock.advance(400ms);
    EXPECT_TRUE(view->canDrawLines()) << "lines return 0.4 s after a rebuild";

    // The dot's address tells a plain store from a rebuild: the dots survive a new radius rate,
    // while a new count makes another field and holds the lines back again.
    const QVADot* first = view->dots().first();
    view->setMouseRadiusRate(0.8);
    EXPECT_EQ(view->dots().first(), first) << "a plain store";
    EXPECT_TRUE(view->canDrawLines());
    view->setDotsCount(30);
    EXPECT_EQ(view->dots().size(), 30);
    EXPECT_FALSE(view->canDrawLines());
    for (const QVADot* d : view->dots()) {
        EXPECT_GE(d->position().x(), 0);
        EXPECT_LT(d->position().x(), 200);
        EXPECT_EQ(d->position().x(), std::floor(d->position().x())) << "whole coordinates";
        EXPECT_EQ(d->rangeSize(), QSizeF(200, 100));
    }

    // Only 50 ms after the rebuild, well inside the 0.4 s pause for drawing, the paths must
    // already hold lines. Strong or weak will do, as the check fails only when both are empty.
    clock.advance(50ms);
    EXPECT_DOUBLE_EQ(view->strongLineWidth(), double(0.4f));
    EXPECT_FALSE(view->strongLinesPath().isEmpty() && view->weakLinesPath().isEmpty())
        << "30 dots around the pointer are linked";
    clock.advance(400ms);
    view->setDotsColor(QColor(181, 181, 181));
    // Longer than the 0.4 s pause, so lines can appear in the picture even if the new colour
    // rebuilt the field.
    clock.advance(450ms);
    renderForReview(*view, "loading_backdrop", 1.0);

    // The copy must carry the settings changed above, not the default of 100 dots.
    auto copy = view->copy();
    EXPECT_EQ(copy->dotsCount(), 30u);
    EXPECT_EQ(copy->dots().size(), 30);
    EXPECT_EQ(copy->frame(), QRectF(0, 0, 200, 100));
    EXPECT_DOUBLE_EQ(copy->mouseRadiusRate(), 0.8);
    EXPECT_EQ(copy->dots().first()->color(), QColor(181, 181, 181));
}

TEST_F(BackdropTest, TimersStopOutsideAWindowAndWanderingDotStandsInForThePointer)
{
    EXPECT_TRUE(view->isTimerRunning());
    const QPointF before = view->dots().first()->position();
    clock.advance(50ms);
    EXPECT_NE(view->dots().first()->position(), before);

    // Outside the 200 × 100 view, to match the exit that follows. The wait for the wandering dot
    // starts at that exit: 999 ms are too few, and one more completes the second.
    pointer = QPointF(500, 500);
    view->mouseExited(nullptr);
    clock.advance(999ms);
    EXPECT_EQ(view->autoAnimationDot(), nullptr);
    clock.advance(1ms);
    ASSERT_NE(view->autoAnimationDot(), nullptr) << "one second after the pointer left";
    EXPECT_EQ(view->autoAnimationDot()->superview(), nullptr) << "never shown";
    view->mouseEntered(nullptr);
    EXPECT_EQ(view->autoAnimationDot(), nullptr);

    // Leaving the window raises the stop flag at once, but the timers still count as running until
    // a tick notices it, hence the 50 ms before the next check.
    view->removeFromSuperview(); // out of the window; the test owns it now
    EXPECT_TRUE(view->needsStopAnimation());
    clock.advance(50ms);
    EXPECT_FALSE(view->isTimerRunning()) << "the timers end at their next tick";
    const QPointF resting = view->dots().first()->position();
    clock.advance(500ms);
    EXPECT_EQ(view->dots().first()->position(), resting);
    // Adding the view again hands it back to the tree and clears the flag, and the timers start
    // over.
    window.contentView()->addSubview(view);
    EXPECT_FALSE(view->needsStopAnimation());
    clock.advance(50ms);
    EXPECT_NE(view->dots().first()->position(), resting) << "back in a window: running again";

    // A wandering dot in no tree goes with its view.
    view->mouseExited(nullptr);
    clock.advance(1s);
    // QPointer turns null when its object is destroyed. That is how the test sees that the view
    // deleted a dot which no superview owns.
    const QPointer<QVADot> wandering = view->autoAnimationDot();
    ASSERT_TRUE(wandering);
    delete view;
    view = nullptr;
    EXPECT_FALSE(wandering);
}

// ---- spinner --------------------------------------------------------------------

TEST(LoadingSpinner, TurnsFromCreationAndStopsAtRest)
{
    QVScopedManualClock scoped;
    // The clock above must exist first, because the turn starts as soon as the spinner is made,
    // with no call from the test.
    std::unique_ptr<QVLoadingSpinnerView> spinner(QVMakeView<QVLoadingSpinnerView>(QRectF(0, 0, 50, 50)));
    QVImageView* icon = spinner->spinnerIcon();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(icon->image().isNull()) << "the bundle image";
    EXPECT_FALSE(icon->userInteractionEnabled());
    auto turn = icon->animationForKey("rotate");
    ASSERT_TRUE(turn);
    EXPECT_DOUBLE_EQ(turn->duration(), 2.0);
    EXPECT_EQ(icon->anchorPoint(), QPointF(0.5, 0.5));
    scoped.clock.advance(0.5);
    EXPECT_NEAR(icon->presentationValue("transform.rotation.z").toDouble(), std::numbers::pi / 2, 0.05)
        << "a quarter turn in 0.5 s, clockwise on screen";
    // 2.5 s in all, a quarter into the second round at 2 s a turn, so finding the same angle
    // proves that the animation repeats.
    scoped.clock.advance(2.0);
    EXPECT_TRUE(icon->animationForKey("rotate")) << "keeps turning";
    EXPECT_NEAR(icon->presentationValue("transform.rotation.z").toDouble(), std::numbers::pi / 2, 0.1);

    QVLayerView root;
    root.setFrame(QRectF(0, 0, 50, 50));
    root.addSubview(spinner.get());
    spinner->setBackgroundColor(QColor(45, 45, 45));
    root.layoutSubtreeIfNeeded();
    // 0.6 × 50 = 30, which leaves (50 - 30) / 2 = 10 on each side.
    EXPECT_EQ(icon->frame(), QRectF(10, 10, 30, 30)) << "centred at 0.6 of the view";
    renderForReview(root, "loading_spinner");
    // root is destroyed before spinner and would take its subviews along, so the spinner has to
    // leave it while the unique_ptr still owns it.
    spinner->removeFromSuperview();
    spinner->stopAnimating();
    EXPECT_TRUE(icon->animationKeys().isEmpty());
    // With the animation gone, the presentation value falls back to the unrotated model value.
    EXPECT_EQ(icon->presentationValue("transform.rotation.z").toDouble(), 0.0);
    scoped.clock.advance(3);
    EXPECT_TRUE(icon->animationKeys().isEmpty());
}

} // namespace
