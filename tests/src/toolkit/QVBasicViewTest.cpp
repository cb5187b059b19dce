/*
 * Checks how a QVView runs its set-up steps, routes presses, answers window drags, rounds its
 * corners and works with the helper functions for groups of views. The tests build small view
 * trees, change them through setters or mouse events, and read back state or sample a rendered
 * image. Work that waits for layout needs layoutSubtreeIfNeeded first, and animated work needs the
 * manual clock moved on, so the order of calls matters. A view taken out of its superview belongs
 * to the test, which deletes it; a view still in a tree is left to that tree.
 */
#include "ToolkitTestSupport.h"
#include "toolkit/views/QVView.h"
#include "toolkit/views/QVViewExtensions.h"
#include "toolkit/views/QVViewVariants.h"
#include "ui/animation/QVAnimationClock.h"
#include "ui/layout/QVLayoutHelpers.h"
#include "ui/window/QVWindow.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// Records the template steps and installs one constraint per set-up.
class RecordingView : public QVView {
public:
    // Borrowed from the test, so the list must live for as long as a step can still run on the
    // view.
    QStringList* log;
    explicit RecordingView(QStringList* l) : log(l) {}
    void initialize() override
    {
        // Logged ahead of the base call, unlike the two steps below, so this entry comes first
        // even if the base runs further steps from inside initialize.
        log->append("initialize");
        QVView::initialize();
    }
    void addSubviews() override
    {
        QVView::addSubviews();
        log->append("addSubviews");
    }
    void setupLayoutConstraints() override
    {
        QVView::setupLayoutConstraints();
        log->append("setupLayoutConstraints");
        // Needs a superview, so this step can run only after insertion. Pinning puts one
        // constraint per edge on the superview, which is why the table counts in fours; the four
        // different margins keep the edges distinct.
        QVPinEdgesToSuperview(this, QMarginsF(1, 2, 3, 4));
    }
};

TEST(QVBasicView, LifeCycleTable)
{
    struct Step {
        const char* name;
        std::function<void(RecordingView*, QVView& a, QVView& b)> action;
        QStringList expectedLog; // steps added by the action
        // Read from a even while the view sits in b, so a 0 there says that a let go of its
        // constraints and nothing about b.
        int constraintsOnA;
    };
    QStringList log;
    QVView a, b;
    // Views built on the stack get initialize by hand. QVMakeView has already run it by the time
    // it returns, as the log check below shows.
    a.initialize();
    b.initialize();
    RecordingView* v = QVMakeView<RecordingView>(&log);
    EXPECT_EQ(log, (QStringList{"initialize", "addSubviews"})); // made, never added: no set-up
    EXPECT_FALSE(v->wereConstraintsSetUp());

    // The steps build on one another, so their order is part of the test. The constraint count on
    // a runs 4, 0, 0, 0, 4, 8: moving straight between superviews loses the constraints but not
    // the set-up mark, removal clears the mark, and awakeFromNib adds a second set of four to the
    // one already there.
    const Step steps[] = {
        {"first insertion sets up", [](RecordingView* v, QVView& a, QVView&) { a.addSubview(v); },
         {"setupLayoutConstraints"}, 4},
        {"re-parenting without removal keeps the set-up",
         [](RecordingView* v, QVView&, QVView& b) { b.addSubview(v); }, {}, 0},
        {"back to the first superview, still no set-up", [](RecordingView* v, QVView& a, QVView&) { a.addSubview(v); },
         {}, 0},
        {"removal drops constraints", [](RecordingView* v, QVView&, QVView&) { v->removeFromSuperview(); }, {}, 0},
        {"insertion after removal sets up again", [](RecordingView* v, QVView& a, QVView&) { a.addSubview(v); },
         {"setupLayoutConstraints"}, 4},
        {"interface builder path runs both, unconditionally",
         [](RecordingView* v, QVView&, QVView&) { v->awakeFromNib(); },
         {"initialize", "addSubviews", "setupLayoutConstraints"}, 8},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // The log grows across the whole table, so the old length is kept and just the entries
        // added by this step are compared.
        const qsizetype before = log.size();
        s.action(v, a, b);
        EXPECT_EQ(log.mid(before), s.expectedLog);
        EXPECT_EQ(a.constraints().size(), s.constraintsOnA);
    }
    EXPECT_TRUE(v->wereConstraintsSetUp());
    // Lays out with the doubled constraints from the last step still in place. No value is
    // checked; the pass has to cope with duplicates that agree.
    a.layoutSubtreeIfNeeded();
}

TEST(QVBasicView, TagIsSettableAndStartsAtZero)
{
    // The plain layer view answers -1 while a QVView starts at 0, so code that tests for an
    // untagged view must know which class it holds.
    QVLayerView plain;
    EXPECT_EQ(plain.tag(), -1);
    QVView* view = QVMakeView<QVView>();
    EXPECT_EQ(view->tag(), 0);
    view->setTag(42);
    EXPECT_EQ(view->tag(), 42);
    // Both fragments are matched to the letter, including the trailing space, so a change to the
    // description format has to be made here too.
    EXPECT_TRUE(view->description().endsWith("; UIE: 1 "));
    EXPECT_TRUE(view->description().contains("TAMIC: 1, "));
    delete view;
}

TEST(QVView, HitTestingSkipsViewsWithInteractionOffAndTheirSubviews)
{
    QVView* root = QVMakeView<QVView>(QRectF(0, 0, 200, 200));
    QVView* panel = QVMakeView<QVView>(QRectF(50, 50, 100, 100));
    QVView* button = QVMakeView<QVView>(QRectF(10, 10, 20, 20));
    root->addSubview(panel);
    panel->addSubview(button);
    // Points go down through each view's origin: (65, 65) is (15, 15) in the panel, which lies
    // inside the button's 10 to 30 range. (100, 100) becomes (50, 50) there, past the button, so
    // the panel itself answers.
    EXPECT_EQ(root->hitTest(QPointF(65, 65)), button);
    EXPECT_EQ(root->hitTest(QPointF(100, 100)), panel);
    EXPECT_EQ(root->hitTest(QPointF(150, 150)), root); // maximum edge is outside the panel
    EXPECT_EQ(root->hitTest(QPointF(250, 10)), nullptr);

    panel->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest(QPointF(65, 65)), root);
    EXPECT_EQ(root->hitTest(QPointF(100, 100)), root);
    // The point is given in the superview's coordinates, so it does lie in the panel's 50 to 150
    // frame; the nil answer comes from the interaction flag, not from a miss.
    EXPECT_EQ(panel->hitTest(QPointF(65, 65)), nullptr);

    // The window's own press routing agrees: the press falls through to the root.
    QVWindow window;
    window.setContentSize(QSizeF(200, 200));
    window.setContentView(root);
    // Counts the presses that reach this exact view, so the test can tell which of two overlapping
    // views got the event.
    struct Counter : QVView {
        using QVView::QVView;
        int presses = 0;
        void mouseDown(QGraphicsSceneMouseEvent*) override { ++presses; }
    };
    auto* target = QVMakeView<Counter>(QRectF(0, 0, 30, 30));
    // At the panel's origin this covers 50 to 80 in the root, the same square as the view added
    // below it. A press at (60, 60) hits both, so the counts depend on the panel's subtree being
    // skipped.
    panel->addSubview(target);
    auto* under = QVMakeView<Counter>(QRectF(50, 50, 30, 30));
    root->addSubview(under, false, nullptr); // below the panel
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setScenePos(QPointF(60, 60));
    press.setButton(Qt::LeftButton);
    press.setButtons(Qt::LeftButton);
    QCoreApplication::sendEvent(window.scene(), &press);
    EXPECT_EQ(target->presses, 0);
    EXPECT_EQ(under->presses, 1);
}

TEST(QVView, WindowDragAnswerTable)
{
    struct Case {
        bool set, value, interaction, expected;
    };
    // Interaction off gives true whatever was set. With interaction on, an explicit value wins,
    // and a view that was not told anything answers true; the first case skips the setter, so its
    // value field plays no part.
    for (const Case& c : {Case{false, false, true, true}, Case{true, false, true, false}, Case{true, true, true, true},
                          Case{true, false, false, true}, Case{true, true, false, true}}) {
        QVView* view = QVMakeView<QVView>();
        if (c.set)
            view->setMouseDownCanMoveWindow(c.value);
        view->setUserInteractionEnabled(c.interaction);
        EXPECT_EQ(view->mouseDownCanMoveWindow(), c.expected) << c.set << c.value << c.interaction;
        delete view;
    }
    // In a window the answer also becomes the window's movable flag.
    QVWindow window;
    QVView* content = QVMakeView<QVView>();
    window.setContentView(content);
    // Set after the view became the content view, because the check is that a later change reaches
    // the window by itself.
    content->setMouseDownCanMoveWindow(false);
    EXPECT_FALSE(window.isMovable());
    content->setMouseDownCanMoveWindow(true);
    EXPECT_TRUE(window.isMovable());
}

TEST(QVView, PressOnTheBackgroundDragsTheWindowOnlyWhereViewsAllowIt)
{
    QVWindow window;
    window.setContentSize(QSizeF(200, 100));
    QVView* content = QVMakeView<QVView>();
    window.setContentView(content);
    QVView* fixed = QVMakeView<QVView>(QRectF(100, 0, 100, 100));
    content->addSubview(fixed);
    fixed->setMouseDownCanMoveWindow(false);
    // Comes after the content view is installed, since a content view's answer can overwrite the
    // flag. From here the window may move, and the outcome of a drag rests on the view under the
    // press.
    window.setMovable(true); // the content view's answer is left alone
    window.move(300, 300);

    // Plays a whole drag through the viewport, as real input would arrive. The global point is
    // worked out before the press, so the move is exactly the given offset even if the window
    // shifts in between. A move carries no button of its own, just the held left button.
    auto drag = [&](QPointF from, QPointF by) {
        QWidget* viewport = window.graphicsView()->viewport();
        const QPointF global = viewport->mapToGlobal(from);
        QMouseEvent press(QEvent::MouseButtonPress, from, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &press);
        QMouseEvent move(QEvent::MouseMove, from + by, global + by, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, from + by, global + by, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &release);
    };
    // The fixed view spans x from 100 to 200, so 150 lands on it and 50 lands on bare content. The
    // second drag then takes the window from (300, 300) by (30, 40) to (330, 340).
    drag(QPointF(150, 50), QPointF(30, 40)); // on the view that says no
    EXPECT_EQ(window.pos(), QPoint(300, 300));
    drag(QPointF(50, 50), QPointF(30, 40)); // on the background
    EXPECT_EQ(window.pos(), QPoint(330, 340));
    window.setMovable(false);
    drag(QPointF(50, 50), QPointF(30, 40));
    EXPECT_EQ(window.pos(), QPoint(330, 340));
}

TEST(QVView, PillRadiusFollowsHeightUntilARadiusIsSet)
{
    QVView root;
    root.setFrame(QRectF(0, 0, 300, 100));
    QVView* pill = QVMakeView<QVView>(QRectF(10, 10, 120, 30));
    root.addSubview(pill);
    pill->setBackgroundColor(QColor(29, 181, 101));
    pill->setRoundsCornersToFitHeight(true);
    // The radius is worked out during layout, so it is read after the pass: half of height 30 is
    // 15, and half of 44 is 22 after the resize.
    root.layoutSubtreeIfNeeded();
    EXPECT_DOUBLE_EQ(pill->cornerRadius(), 15);
    EXPECT_DOUBLE_EQ(pill->layerCornerRadius(), 15);
    pill->setFrameSize(QSizeF(120, 44));
    root.layoutSubtreeIfNeeded();
    EXPECT_DOUBLE_EQ(pill->cornerRadius(), 22);
    EXPECT_TRUE(pill->roundsCornersToFitHeight());
    // Drawn at scale 1 so that pixels equal points, which puts (60, 22) at the centre of the 120
    // by 44 pill.
    const QImage image = renderForReview(*pill, "QVView-pill", 1.0);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);          // corner cut away
    EXPECT_EQ(image.pixelColor(60, 22), QColor(29, 181, 101)); // body filled

    // Setting a radius by hand switches the height rule off. Without that, the next layout would
    // put 22 back over the 4.
    pill->setCornerRadius(4);
    EXPECT_FALSE(pill->roundsCornersToFitHeight());
    root.layoutSubtreeIfNeeded();
    EXPECT_DOUBLE_EQ(pill->layerCornerRadius(), 4);
    pill->setCornerRadius(std::nan(""));
    root.layoutSubtreeIfNeeded();
    EXPECT_DOUBLE_EQ(pill->layerCornerRadius(), 0); // NaN draws square, never a NaN path
}

TEST(QVRoundedView, MaskFollowsSizeAndSurvivesResetToNoCorners)
{
    QVRoundedView* view = QVMakeView<QVRoundedView>(QRectF(0, 0, 80, 40));
    view->setBackgroundColor(Qt::white);
    // Four radii are passed but just the two named corners are cut. The point (0.5, 0.5) is about
    // 16.3 from the arc's centre at (12, 12), beyond the radius of 12, so it falls outside the
    // mask.
    view->setRoundParams({QVRectCorner::TopLeft | QVRectCorner::BottomRight, QVSMakeCornerRadii(12, 12, 12, 12)});
    view->layoutSubtreeIfNeeded();
    ASSERT_TRUE(view->maskPath().has_value());
    EXPECT_TRUE(view->masksToBounds());
    // A copy, kept so the path can be compared after the view has been given new parameters and a
    // new size.
    const QPainterPath mask = *view->maskPath();
    EXPECT_FALSE(mask.contains(QPointF(0.5, 0.5)));  // rounded top-left
    EXPECT_TRUE(mask.contains(QPointF(79.5, 0.5)));  // square top-right
    EXPECT_FALSE(mask.contains(QPointF(79.5, 39.5))); // rounded bottom-right
    renderForReview(*view, "QVRoundedView-two-corners");

    // With no corners asked for, layout does not rebuild the path, so it still describes the 80 by
    // 40 view although the width is now 200.
    view->setRoundParams({0, QVSMakeCornerRadii(0, 0, 0, 0)});
    view->setFrameSize(QSizeF(200, 40));
    view->layoutSubtreeIfNeeded();
    EXPECT_EQ(*view->maskPath(), mask); // the old mask stays
    delete view;
}

TEST(QVViewVariants, FrameHookAndAutohide)
{
    struct Hooked : QVFrameChangingView {
        using QVFrameChangingView::QVFrameChangingView;
        int calls = 0;
        void onViewFrameChanged() override { ++calls; }
    };
    Hooked* hooked = QVMakeView<Hooked>(QRectF(0, 0, 10, 10));
    hooked->layoutSubtreeIfNeeded();
    hooked->setFrameSize(QSizeF(20, 10));
    hooked->layoutSubtreeIfNeeded();
    // One call comes from the first layout and one from the layout after the width went from 10 to
    // 20.
    EXPECT_EQ(hooked->calls, 2);
    delete hooked;

    QVAutohideView* autohide = QVMakeView<QVAutohideView>(QRectF(0, 0, 50, 10));
    autohide->layoutSubtreeIfNeeded();
    EXPECT_FALSE(autohide->isHidden()); // no rule: left alone
    autohide->setFrameHideValidation([](const QRectF& f) { return f.width() < 100; });
    // The frame has not changed since the last pass, so layout is requested by hand to have the
    // new rule applied. Width 50 is under 100 and hides the view; the resize to 150 below needs no
    // such request, and a hidden view is still laid out, so it can come back.
    autohide->setNeedsLayout(true);
    autohide->layoutSubtreeIfNeeded();
    EXPECT_TRUE(autohide->isHidden());
    autohide->setFrameSize(QSizeF(150, 10));
    autohide->layoutSubtreeIfNeeded();
    EXPECT_FALSE(autohide->isHidden());
    QVFlippedView flipped;
    EXPECT_TRUE(flipped.isFlipped());
    delete autohide;
}

TEST(QVViewExtensions, SetViewsEnabledAndRemovalAnswerWhatChanged)
{
    QVView root;
    QVView* a = QVMakeView<QVView>();
    QVView* b = QVMakeView<QVView>();
    QVLayerView* plain = new QVLayerView;
    root.addSubview(a);
    b->setUserInteractionEnabled(false);
    // The plain layer view is passed over because it is not a QVView, and b was already off, which
    // leaves a as the one real change.
    const QList<QVView*> changed = QVView::setViewsEnabled({a, plain, b}, false);
    EXPECT_EQ(changed, QList<QVView*>{a});
    // Neither b nor the plain view has a superview yet, so they are left out of the answer.
    EXPECT_EQ(QVRemoveFromSuperviews({b, a, plain}), QList<QVLayerView*>{a});
    EXPECT_TRUE(root.subviews().isEmpty());
    // Removed, not deleted: the caller gets them back to own.
    root.addSubview(b);
    root.addSubview(plain);
    EXPECT_EQ(QVRemoveAllSubviews(&root), (QList<QVLayerView*>{b, plain}));
    EXPECT_TRUE(root.subviews().isEmpty());
    EXPECT_EQ(b->superview(), nullptr);
    delete a;
    delete b;
    delete plain;
}

TEST(QVViewExtensions, AppearAnswersChangedViewsAndAlwaysCompletes)
{
    QVScopedManualClock manual;
    QVView* a = QVMakeView<QVView>();
    QVView* b = QVMakeView<QVView>();
    b->setAlphaValue(0);
    int completions = 0;
    // View a already has alpha 1, the target, so just b is animated and returned.
    EXPECT_EQ(QVAppear(true, true, 0.3, {a, b}, [&] { ++completions; }), QList<QVLayerView*>{b});
    manual.clock.advance(0.15);
    EXPECT_GT(b->opacity(), 0.0);
    EXPECT_LT(b->opacity(), 1.0);
    EXPECT_EQ(completions, 0);
    manual.clock.advance(0.15);
    EXPECT_EQ(completions, 1);
    EXPECT_DOUBLE_EQ(b->opacity(), 1.0);

    // All at the target: nothing animates, the completion still comes at the group's end.
    EXPECT_TRUE(QVAppear(true, true, 0.3, {a, b}, [&] { ++completions; }).isEmpty());
    EXPECT_EQ(completions, 1);
    // One frame's tick is enough to deliver it. Callers cannot count on the completion having run
    // when an animated call returns, even with nothing to animate.
    manual.clock.advance(1.0 / 60);
    EXPECT_EQ(completions, 2);

    // Not animated: every view is set, the completion runs at once.
    a->setAlphaValue(0.5);
    EXPECT_EQ(QVAppear(false, false, 0.3, {a, b}, [&] { ++completions; }), (QList<QVLayerView*>{a, b}));
    EXPECT_EQ(completions, 3);
    EXPECT_DOUBLE_EQ(a->alphaValue(), 0);
    EXPECT_DOUBLE_EQ(b->opacity(), 0);
    delete a;
    delete b;
}

TEST(QVViewExtensions, MouseLocationExcludesMaximumEdges)
{
    QVView root;
    root.setFrame(QRectF(0, 0, 100, 100));
    QVView* child = QVMakeView<QVView>(QRectF(10, 20, 30, 40));
    root.addSubview(child);
    // The child covers x from 10 up to 40 and y from 20 up to 60 in its superview. The minimum
    // edges count as inside, and the two false cases miss on one axis each.
    EXPECT_TRUE(QVIsMouseLocationWithinView(child, QPointF(10, 20)));
    EXPECT_TRUE(QVIsMouseLocationWithinView(child, QPointF(39.9, 59.9)));
    EXPECT_FALSE(QVIsMouseLocationWithinView(child, QPointF(40, 30)));
    EXPECT_FALSE(QVIsMouseLocationWithinView(child, QPointF(20, 60)));
}

} // namespace
