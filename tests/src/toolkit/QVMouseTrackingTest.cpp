/*
 * Checks how a tracking view turns mouse events into delegate calls, hooks and cursor changes, and
 * how a scalable view shrinks on springs while pressed. The logging delegate and the logging view
 * write to one shared list, with the prefixes d: and v:, so a test can compare the order in which
 * both were told. Some events go straight to a view, others pass through a scene, where grabs and
 * double clicks come into play. The scalable tests run on a manual clock and let the springs come
 * to rest before they compare frames.
 */
#include "ToolkitSpringTestSupport.h"
#include "toolkit/tracking/QVScalableSpringView.h"
#include "ui/layout/QVLayoutHelpers.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

class LoggingDelegate : public QVMouseEventTrackingViewDelegate {
public:
    // Without an answer the delegate reports that it does not handle the overlap question; true or
    // false makes it respond with that value.
    explicit LoggingDelegate(QStringList* l, std::optional<bool> answer = std::nullopt) : log(l), overlapAnswer(answer) {}
    void mouseTrackingViewLeftMouseDown(QVMouseEventTrackingView*, QGraphicsSceneMouseEvent*) override { log->append("d:down"); }
    void mouseTrackingViewLeftMouseDragged(QVMouseEventTrackingView*, QGraphicsSceneMouseEvent*) override
    {
        log->append("d:drag");
    }
    void mouseTrackingViewLeftMouseUp(QVMouseEventTrackingView*, QGraphicsSceneMouseEvent*) override { log->append("d:up"); }
    bool respondsToShouldInvalidateCursor() const override { return overlapAnswer.has_value(); }
    bool mouseTrackingViewShouldInvalidateCursorCollisingWithOtherTrackers(
        QVMouseEventTrackingView*, const QList<QVMouseEventTrackingView*>& others) override
    {
        // Needs an answer: the dereference below is valid only while
        // respondsToShouldInvalidateCursor() returns true.
        othersSeen = int(others.size());
        return *overlapAnswer;
    }
    QStringList* log;
    std::optional<bool> overlapAnswer;
    // -1 means never asked, which keeps that apart from being asked with no other tracker around,
    // which gives 0.
    int othersSeen = -1;
};

class LoggingTracker : public QVMouseEventTrackingView {
public:
    // Must point to a list before the first press, since the hooks write through it.
    QStringList* log = nullptr;
    void leftMouseDown(QGraphicsSceneMouseEvent* e) override
    {
        // Logged before the base call. If the base hook were what tells the delegate, v:down would
        // come ahead of d:down in the log.
        log->append("v:down");
        QVMouseEventTrackingView::leftMouseDown(e);
    }
    // The base is not called here, yet the log still shows d:drag, so the delegate is told outside
    // this hook.
    void leftMouseDragged(QGraphicsSceneMouseEvent*) override { log->append("v:drag"); }
    void leftMouseUp(QGraphicsSceneMouseEvent* e) override
    {
        log->append("v:up");
        QVMouseEventTrackingView::leftMouseUp(e);
    }
};

class ReleaseCountingView : public QVScalableSpringView {
public:
    int released = 0;
    // Lets a test switch the click animation on and off in the middle of a run.
    bool animates = true;
    // Only counts and leaves the look alone, so a test sees what the view itself does on a
    // release.
    void onClickReleased() override { ++released; }
    bool shouldAnimateClick() const override { return animates; }
};

TEST(MouseTrackingView, AreasFollowTheSwitchesAndTheCursor)
{
    auto* v = QVMakeView<QVMouseEventTrackingView>(QRectF(0, 0, 50, 40));
    std::unique_ptr<QVMouseEventTrackingView> owner(v);
    EXPECT_FALSE(v->mouseDownCanMoveWindow());
    ASSERT_EQ(v->trackingAreas().size(), 1);
    EXPECT_EQ(v->mouseEnteredOrExitedArea()->options, 0x21u);
    EXPECT_TRUE(v->acceptHoverEvents());

    v->setViewCursor(QCursor(Qt::SizeHorCursor));
    EXPECT_EQ(v->mouseEnteredOrExitedArea()->options, 0x21u) << "the cursor counts only at the next rebuild";
    v->updateTrackingAreas();
    // The cursor adds 0x04 to the options of the area: 0x21 + 0x04 = 0x25.
    EXPECT_EQ(v->mouseEnteredOrExitedArea()->options, 0x25u);

    // Unlike the cursor, this switch takes effect at once, without a call to
    // updateTrackingAreas().
    v->setMouseMoveTrackEnabled(true);
    ASSERT_TRUE(v->mouseMovedArea());
    EXPECT_EQ(v->mouseMovedArea()->options, 0x22u);
    EXPECT_EQ(v->trackingAreas().size(), 2);

    // Disabling hides the view and drops both areas and the hover events, but the two tracking
    // switches are remembered: enabling it again brings both areas back.
    v->setEnabled(false);
    EXPECT_TRUE(v->isHidden());
    EXPECT_TRUE(v->trackingAreas().isEmpty());
    EXPECT_FALSE(v->acceptHoverEvents());
    EXPECT_EQ(v->hitTest(QPointF(10, 10)), nullptr);
    v->setEnabled(true);
    EXPECT_FALSE(v->isHidden());
    EXPECT_EQ(v->trackingAreas().size(), 2);
    EXPECT_EQ(v->hitTest(QPointF(10, 10)), v);

    // Only the moved area is left, so the two switches work independently of each other.
    v->setMouseEnteredOrExitedTrackEnabled(false);
    EXPECT_FALSE(v->mouseEnteredOrExitedArea());
    EXPECT_EQ(v->trackingAreas().size(), 1);
}

TEST(MouseTrackingView, PressLoopTellsTheDelegateBeforeTheHooks)
{
    QStringList log;
    auto* v = QVMakeView<LoggingTracker>();
    std::unique_ptr<LoggingTracker> owner(v);
    v->setFrame(QRectF(0, 0, 50, 40));
    v->log = &log;
    LoggingDelegate delegate(&log);
    v->setDelegate(&delegate);
    pressAt(*v, {5, 5});
    // x = 60 is outside the 50 wide view; a drag that began inside is still reported.
    dragTo(*v, {60, 5});
    dragTo(*v, {6, 5});
    releaseAt(*v, {6, 5});
    releaseAt(*v, {6, 5}); // a stray second release is not part of the loop
    EXPECT_EQ(log, (QStringList{"d:down", "v:down", "d:drag", "v:drag", "d:drag", "v:drag", "d:up", "v:up"}));

    log.clear();
    {
        LoggingDelegate gone(&log);
        // The delegate is destroyed at the end of this block while still set, so the view has to
        // notice that by itself.
        v->setDelegate(&gone);
    }
    pressAt(*v, {5, 5});
    releaseAt(*v, {5, 5});
    EXPECT_EQ(log, (QStringList{"v:down", "v:up"})) << "a destroyed delegate is never called";
}

TEST(MouseTrackingView, CursorPushesAndPopsArePaired)
{
    auto* v = QVMakeView<QVMouseEventTrackingView>(QRectF(0, 0, 50, 40));
    std::unique_ptr<QVMouseEventTrackingView> owner(v);
    // The override cursor stack belongs to the whole application, so a cursor left over from
    // elsewhere would spoil the checks below.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);

    v->setViewCursor(QCursor(Qt::PointingHandCursor));
    pressAt(*v, {1, 1});
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    // The pop must follow from what the press pushed, not from the cursor set at release time.
    v->setViewCursor(QCursor(Qt::CrossCursor)); // changed during the press
    releaseAt(*v, {1, 1});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the pushed cursor is popped";

    // Someone else's cursor survives a release whose press pushed nothing.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    v->setViewCursor(std::nullopt);
    pressAt(*v, {1, 1});
    // A cursor is set by now, but the press had none and pushed nothing. Popping by the current
    // cursor would take the wait cursor away.
    v->setViewCursor(QCursor(Qt::CrossCursor));
    releaseAt(*v, {1, 1});
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor();

    // Destroyed in the middle of a press: its push is popped all the same.
    pressAt(*v, {1, 1});
    // The cross cursor set above is still the view's, so this press has pushed it.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    owner.reset();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Presses as the scene delivers them. The scene takes the grab away when the
// view leaves it mid-press: the release never comes, and the press must still
// end (cursor popped, delegate and hook told) as a release outside.
TEST(MouseTrackingView, ScenePressesEndOutsideWhenTheReleaseCannotComeAndDoubleClicksPressTwice)
{
    QGraphicsScene scene;
    auto* root = new QVLayerView;
    root->setFrame(QRectF(0, 0, 200, 100));
    scene.addItem(root);
    QStringList log;
    auto* tracker = QVMakeView<LoggingTracker>();
    std::unique_ptr<QVMouseEventTrackingView> owner(tracker);
    tracker->setFrame(QRectF(10, 10, 50, 40));
    tracker->log = &log;
    auto delegate = std::make_unique<LoggingDelegate>(&log);
    tracker->setDelegate(delegate.get());
    tracker->setViewCursor(QCursor(Qt::PointingHandCursor));
    root->addSubview(tracker);

    pressInScene(scene, {20, 20});
    // The press has made the tracker the scene's grabber. Losing that grab on removal is what has
    // to end the press.
    ASSERT_EQ(scene.mouseGrabberItem(), tracker);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    tracker->removeFromSuperview();
    EXPECT_EQ(log, (QStringList{"d:down", "v:down", "d:up", "v:up"}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A release that did arrive ends the loop first: the ungrab adds nothing.
    root->addSubview(tracker);
    log.clear();
    pressInScene(scene, {20, 20});
    releaseAt(*tracker, {20, 20});
    tracker->removeFromSuperview();
    EXPECT_EQ(log, (QStringList{"d:down", "v:down", "d:up", "v:up"}));

    // The scene hands the second press of a double click over as its own
    // event type; it is a press all the same, with its own release.
    root->addSubview(tracker);
    log.clear();
    doubleClickInScene(scene, {20, 20});
    // Two full loops, one for each press of the double click, so no press is left without its
    // release.
    EXPECT_EQ(log.join(' ').toStdString(), "d:down v:down d:up v:up d:down v:down d:up v:up");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The tracker must leave root before root is deleted, or owner would delete it a second time.
    tracker->removeFromSuperview();
    delete root;
}

TEST(MouseTrackingView, OverlappingTrackersSettleTheirCursors)
{
    QVLayerView root;
    root.setFrame(QRectF(0, 0, 200, 200));
    // All three contain (60, 60): a spans 0 to 100 on both axes, b 50 to 150 and c 40 to 70. Only
    // a contains (10, 10).
    auto* a = QVMakeView<QVMouseEventTrackingView>(QRectF(0, 0, 100, 100));
    auto* b = QVMakeView<QVMouseEventTrackingView>(QRectF(50, 50, 100, 100));
    auto* c = QVMakeView<QVMouseEventTrackingView>(QRectF(40, 40, 30, 30));
    for (auto* v : {a, b, c}) {
        root.addSubview(v);
        v->setViewCursor(QCursor(Qt::IBeamCursor));
        v->resetCursorRects();
        EXPECT_TRUE(v->hasCursorRect());
    }
    QStringList log;
    LoggingDelegate yesA(&log, true), yesB(&log, true), silent(&log);
    a->setDelegate(&yesA);
    b->setDelegate(&yesB);
    c->setDelegate(&silent);
    // The search includes the asking view itself, in the order the views were added. The delegate
    // is told only of the others, hence the 2 below.
    EXPECT_EQ(a->findOtherTrackesOnEvent(QPointF(60, 60)), (QList<QVMouseEventTrackingView*>{a, b, c}));
    QGraphicsSceneHoverEvent enter(QEvent::GraphicsSceneHoverEnter);
    enter.setScenePos(QPointF(60, 60));
    a->mouseEntered(&enter);
    EXPECT_FALSE(a->hasCursorRect());
    // b loses its cursor although the event went to a: entering one tracker settles the cursors of
    // those it overlaps at that point too.
    EXPECT_FALSE(b->hasCursorRect());
    EXPECT_TRUE(c->hasCursorRect()) << "a delegate that does not answer keeps the cursor";
    EXPECT_EQ(yesA.othersSeen, 2);

    // Only a under the pointer: nobody else, so the delegate's answer decides alone.
    yesA.overlapAnswer = false;
    // At the exit position there is only a, so its delegate is asked with an empty list, and the
    // answer false gives the cursor rect back.
    QGraphicsSceneHoverEvent exit(QEvent::GraphicsSceneHoverLeave);
    exit.setScenePos(QPointF(10, 10));
    a->mouseExited(&exit);
    EXPECT_TRUE(a->hasCursorRect());
    EXPECT_EQ(yesA.othersSeen, 0);
}

class ScalableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = QVMakeView<ReleaseCountingView>();
        owner.reset(view);
        view->setFrame(QRectF(0, 0, 100, 50));
        view->layoutSubtreeIfNeeded(); // the frame change hands its size to the records
    }
    // Runs the springs to rest first; a frame read earlier would show a size somewhere on the way.
    QSizeF settled()
    {
        settleSprings(scoped.clock, {view});
        return view->frame().size();
    }
    // Declared first and so destroyed last, after the view whose springs run on it.
    QVScopedManualClock scoped;
    ReleaseCountingView* view = nullptr;
    std::unique_ptr<ReleaseCountingView> owner;
};

TEST_F(ScalableTest, PressDragAndReleaseLooks)
{
    // The pressed size is 0.9 times the laid out size: 0.9 × 100 = 90 and 0.9 × 50 = 45.
    EXPECT_EQ(view->clickParams()->targetSize(), QSizeF(90, 45));
    EXPECT_EQ(view->originalParams()->targetSize(), QSizeF(100, 50));
    pressAt(*view, {50, 25});
    EXPECT_TRUE(view->isShrunk());
    EXPECT_FALSE(view->clickAnimationKey().isEmpty());
    EXPECT_EQ(settled(), QSizeF(90, 45));
    EXPECT_EQ(view->frame().center(), QPointF(50, 25)) << "shrinks about its centre";
    EXPECT_TRUE(view->clickAnimationKey().isEmpty()) << "the key goes when the spring ends";

    // Within one press, dragging off the view brings the full size back and dragging onto it
    // shrinks it again.
    dragTo(*view, {300, 25});
    EXPECT_FALSE(view->isShrunk());
    EXPECT_EQ(settled(), QSizeF(100, 50));
    dragTo(*view, {50, 20});
    EXPECT_TRUE(view->isShrunk());
    EXPECT_EQ(settled(), QSizeF(90, 45));
    // The pointer is outside at the release, so it does not count as a click and the hook stays
    // silent.
    dragTo(*view, {300, 20});
    releaseAt(*view, {300, 20});
    EXPECT_EQ(view->released, 0);
    EXPECT_EQ(settled(), QSizeF(100, 50)) << "released outside after dragging off: released look";

    pressAt(*view, {50, 25});
    releaseAt(*view, {50, 25});
    EXPECT_EQ(view->released, 1);
    EXPECT_EQ(settled(), QSizeF(90, 45)) << "a release inside keeps the look for the hook to change";
}

TEST_F(ScalableTest, NoClickAnimationMeansNoSpringAndNothingToCancel)
{
    view->animates = false;
    pressAt(*view, {50, 25});
    EXPECT_TRUE(QVSpringEngine::animationKeys(view).isEmpty());
    releaseAt(*view, {50, 25});
    EXPECT_EQ(view->released, 1);

    view->animates = true;
    view->animateClick(true);
    const QString key = view->clickAnimationKey();
    // The spring was started while animation was allowed. With it switched off, the cancel call
    // must do nothing, so the spring is still listed under its key.
    view->animates = false;
    view->cancelClickAnimation();
    EXPECT_EQ(QVSpringEngine::animationKeys(view), QStringList{key});
}

// Stands apart from ScalableTest, whose SetUp() runs a layout pass. Here the press itself has to
// pick up the 100 × 50 before it can scale it.
TEST(ScalableBeforeLayout, APressScalesTheSizeItWasGiven)
{
    QVScopedManualClock scoped;
    auto* view = QVMakeView<ReleaseCountingView>();
    std::unique_ptr<ReleaseCountingView> owner(view);
    view->setFrame(QRectF(0, 0, 100, 50)); // no layout pass yet
    pressAt(*view, {50, 25});
    settleSprings(scoped.clock, {view});
    EXPECT_EQ(view->frame().size(), QSizeF(90, 45));
}

TEST_F(ScalableTest, LayoutDoesNotUndoThePressedLook)
{
    QVLayerView root;
    root.setFrame(QRectF(0, 0, 300, 200));
    auto* placed = QVMakeView<ReleaseCountingView>();
    root.addSubview(placed);
    QVCenterInSuperview(placed);
    QVSetFixedSize(placed, QSizeF(100, 50));
    root.layoutSubtreeIfNeeded();
    // Centred in root: (300 - 100) / 2 = 100 and (200 - 50) / 2 = 75.
    ASSERT_EQ(placed->frame(), QRectF(100, 75, 100, 50));
    // The points are in root's coordinates: (150, 100) is the centre of the placed view, while
    // (10, 10), used for the drag further down, is outside it.
    pressAt(*placed, {150, 100});
    // Two seconds of frames with a layout pass after each, so layout gets 120 chances to put the
    // constrained 100 × 50 back over the spring's size.
    for (int i = 0; i < 120; ++i) {
        scoped.clock.advance(1.0 / 60);
        root.layoutSubtreeIfNeeded();
    }
    // The centre stays at (150, 100): x = 150 - 45 = 105 and y = 100 - 22.5 = 77.5.
    EXPECT_EQ(placed->frame(), QRectF(105, 77.5, 90, 45));
    // The looks scale the size layout gave, not the pressed size in between.
    dragTo(*placed, {10, 10});
    for (int i = 0; i < 120; ++i) {
        scoped.clock.advance(1.0 / 60);
        root.layoutSubtreeIfNeeded();
    }
    EXPECT_EQ(placed->frame(), QRectF(100, 75, 100, 50));
    // A second press must give 90 × 45 again. Scaling the size left by the first press would give
    // 81 × 40.5.
    pressAt(*placed, {150, 100});
    for (int i = 0; i < 120; ++i) {
        scoped.clock.advance(1.0 / 60);
        root.layoutSubtreeIfNeeded();
    }
    EXPECT_EQ(placed->frame(), QRectF(105, 77.5, 90, 45));
    // A real change of the solved frame still applies.
    root.setFrame(QRectF(0, 0, 400, 200));
    root.layoutSubtreeIfNeeded();
    // root is 100 wider, so x becomes (400 - 100) / 2 = 150. The newly solved frame replaces the
    // shrunken look even though the second press has not been released.
    EXPECT_EQ(placed->frame(), QRectF(150, 75, 100, 50));
}

} // namespace
