/*
 * Runs the pointer handling of a view: tracking areas, the press sequence and its cursor. A press
 * goes to the delegate and the hook at once and then starts m_loop, which mouseDragged, mouseUp
 * and ungrabMouseEvent feed until it ends. Hover events take another path: they collect the
 * trackers under the pointer, ask each one's delegate about overlap and reset the cursors. The
 * cursor has two separate forms, one set on the view by resetCursorRects and an application-wide
 * override held during a press, each with its own flag.
 */
#include "toolkit/tracking/QVMouseEventTrackingView.h"

#include <QGuiApplication>

#include <functional>

QVMouseEventTrackingView::~QVMouseEventTrackingView()
{
    // The override cursor belongs to the application, so a push left behind would outlive this
    // view. Without an application object there is nothing to restore.
    if (m_cursorPushed && QGuiApplication::instance())
        QGuiApplication::restoreOverrideCursor();
}

void QVMouseEventTrackingView::initialize()
{
    QVFrameChangingView::initialize();
    m_enabled = true;
    m_mouseMoveTrackEnabled = false;
    m_enteredExitedTrackEnabled = true;
    m_trackingViewsOverlap = false;
    setMouseDownCanMoveWindow(false);
    // Comes last because it reads the switches set above.
    updateTrackingAreas();
}

void QVMouseEventTrackingView::setEnabled(bool enabled)
{
    m_enabled = enabled;
    setUserInteractionEnabled(enabled);
    setHidden(!enabled);
    // Has to follow the change of m_enabled, which decides whether areas are built again after the
    // old ones are removed.
    updateTrackingAreas();
}

void QVMouseEventTrackingView::setMouseMoveTrackEnabled(bool enabled)
{
    if (enabled == m_mouseMoveTrackEnabled)
        return;
    m_mouseMoveTrackEnabled = enabled;
    enabled ? createMovedTrackingArea() : removeMovedTrackingArea();
}

void QVMouseEventTrackingView::setMouseEnteredOrExitedTrackEnabled(bool enabled)
{
    if (enabled == m_enteredExitedTrackEnabled)
        return;
    m_enteredExitedTrackEnabled = enabled;
    enabled ? createEnteredExitedTrackingArea() : removeEnteredExitedTrackingArea();
}

void QVMouseEventTrackingView::createMovedTrackingArea()
{
    // Removing first keeps at most one such area; overwriting m_movedArea alone would lose the
    // handle needed to remove the old one.
    removeMovedTrackingArea();
    m_movedArea = m_areas.add(bounds(), QVTrackingMouseMoved | QVTrackingActiveInKeyWindow);
}

void QVMouseEventTrackingView::removeMovedTrackingArea()
{
    m_areas.remove(m_movedArea);
    m_movedArea.reset();
}

void QVMouseEventTrackingView::createEnteredExitedTrackingArea()
{
    removeEnteredExitedTrackingArea();
    unsigned options = QVTrackingMouseEnteredAndExited | QVTrackingActiveInKeyWindow;
    // The cursor is looked at only while the area is built. setViewCursor just stores its value,
    // so a cursor set later adds this option at the next rebuild.
    if (m_viewCursor)
        options |= QVTrackingCursorUpdate;
    m_enteredExitedArea = m_areas.add(bounds(), options);
}

void QVMouseEventTrackingView::removeEnteredExitedTrackingArea()
{
    m_areas.remove(m_enteredExitedArea);
    m_enteredExitedArea.reset();
}

void QVMouseEventTrackingView::updateTrackingAreas()
{
    // Both areas go before the enabled check, so a disabled view ends up with none.
    removeMovedTrackingArea();
    removeEnteredExitedTrackingArea();
    if (!m_enabled)
        return;
    if (m_mouseMoveTrackEnabled)
        createMovedTrackingArea();
    if (m_enteredExitedTrackEnabled)
        createEnteredExitedTrackingArea();
}

void QVMouseEventTrackingView::resetCursorRects()
{
    if (!m_viewCursor) {
        // Without a cursor of its own the view shows whatever is under it.
        if (m_cursorRectInstalled)
            unsetCursor();
        m_cursorRectInstalled = false;
        return;
    }
    if (m_trackingViewsOverlap) {
        unsetCursor();
        m_cursorRectInstalled = false;
    } else {
        setCursor(*m_viewCursor);
        m_cursorRectInstalled = true;
    }
}

void QVMouseEventTrackingView::onViewFrameChanged()
{
    QVFrameChangingView::onViewFrameChanged();
    // Areas cover the bounds, which may just have changed.
    updateTrackingAreas();
}

void QVMouseEventTrackingView::mouseDown(QGraphicsSceneMouseEvent* event)
{
    notifyDelegateAndCallRoutine(event);
    QPointer<QVMouseEventTrackingView> self(this);
    // The press itself was reported above, so the loop gets handlers only for the drags and the
    // release. They hold a guarded pointer because the view may be gone by the time they are
    // called.
    m_loop.run(
        [self](QGraphicsSceneMouseEvent* e) {
            if (self)
                self->notifyDelegateAndCallRoutine(e);
        },
        [self](QGraphicsSceneMouseEvent* e) {
            if (self)
                self->notifyDelegateAndCallRoutine(e);
        });
}

void QVMouseEventTrackingView::mouseDragged(QGraphicsSceneMouseEvent* event)
{
    // The loop gets the first chance at the event; the base class sees it only when the loop does
    // not take it.
    if (!m_loop.handleDragged(event))
        QVFrameChangingView::mouseDragged(event);
}

void QVMouseEventTrackingView::mouseUp(QGraphicsSceneMouseEvent* event)
{
    if (!m_loop.handleMouseUp(event))
        QVFrameChangingView::mouseUp(event);
}

void QVMouseEventTrackingView::ungrabMouseEvent(QEvent* event)
{
    QVFrameChangingView::ungrabMouseEvent(event);
    // After a lost grab no mouseUp arrives to end the press, so the loop is told here.
    m_loop.handleGrabLost();
}

void QVMouseEventTrackingView::notifyDelegateAndCallRoutine(QGraphicsSceneMouseEvent* event)
{
    if (!event)
        return;
    // The delegate may destroy the view during its call. The guard then turns null and the hook is
    // skipped.
    QPointer<QVMouseEventTrackingView> self(this);
    switch (event->type()) {
    // The second press of a double click comes with its own type; the
    // delegate tells them apart by that type.
    case QEvent::GraphicsSceneMousePress:
    case QEvent::GraphicsSceneMouseDoubleClick:
        if (auto* d = delegate())
            d->mouseTrackingViewLeftMouseDown(this, event);
        if (self)
            leftMouseDown(event);
        break;
    case QEvent::GraphicsSceneMouseMove:
        if (auto* d = delegate())
            d->mouseTrackingViewLeftMouseDragged(this, event);
        if (self)
            leftMouseDragged(event);
        break;
    case QEvent::GraphicsSceneMouseRelease:
        if (auto* d = delegate())
            d->mouseTrackingViewLeftMouseUp(this, event);
        if (self)
            leftMouseUp(event);
        break;
    default:
        break;
    }
}

void QVMouseEventTrackingView::leftMouseDown(QGraphicsSceneMouseEvent*)
{
    // One push per press: a second press before the release pushes nothing more.
    if (m_viewCursor && !m_cursorPushed) {
        // Qt keeps override cursors on a stack, so each push needs exactly one restore;
        // m_cursorPushed records that one is owed.
        QGuiApplication::setOverrideCursor(*m_viewCursor);
        m_cursorPushed = true;
    }
}

void QVMouseEventTrackingView::leftMouseUp(QGraphicsSceneMouseEvent*)
{
    // Pops exactly what the press pushed, even when viewCursor changed meanwhile.
    if (m_cursorPushed) {
        QGuiApplication::restoreOverrideCursor();
        m_cursorPushed = false;
    }
}

void QVMouseEventTrackingView::mouseEntered(QGraphicsSceneHoverEvent* event)
{
    QVFrameChangingView::mouseEntered(event);
    if (event)
        processTrackingEvent(event->scenePos());
    // Window movability follows the pointer only on systems without per-view
    // drag regions; here a press on a tracking view never drags the window anyway.
}

void QVMouseEventTrackingView::mouseExited(QGraphicsSceneHoverEvent* event)
{
    QVFrameChangingView::mouseExited(event);
    if (event)
        processTrackingEvent(event->scenePos());
}

// Walks up to the root and then searches the whole tree, parents before their children. Despite
// the name, the result includes this view when the point lies in it.
QList<QVMouseEventTrackingView*> QVMouseEventTrackingView::findOtherTrackesOnEvent(const QPointF& scenePoint) const
{
    const QVLayerView* root = this;
    while (root->superview())
        root = root->superview();
    QList<QVMouseEventTrackingView*> found;
    std::function<void(const QVLayerView*)> walk = [&](const QVLayerView* v) {
        // Skips the whole subtree, since the children of a hidden view do not show either.
        if (v->isHidden())
            return;
        if (auto* tracker = qobject_cast<QVMouseEventTrackingView*>(const_cast<QVLayerView*>(v))) {
            const QPointF p = v->mapFromScene(scenePoint);
            // QRectF::contains accepts the right and bottom edges, so the extra tests leave them
            // out. Of two views side by side, each 100 wide, a point at 100 is local 100 in the
            // first and rejected, but local 0 in the second and accepted.
            if (v->bounds().contains(p) && p.x() < v->bounds().right() && p.y() < v->bounds().bottom())
                found.append(tracker);
        }
        // Children are searched even when the point is outside their parent, as they may extend
        // beyond it.
        for (const QVLayerView* child : v->subviews())
            walk(child);
    };
    walk(root);
    return found;
}

void QVMouseEventTrackingView::processTrackingEvent(const QPointF& scenePoint)
{
    handleCursorInvalidationForTrackers(findOtherTrackesOnEvent(scenePoint));
}

// Each tracker is settled by its own delegate. With A and B under the pointer, A's delegate is
// asked about B and B's about A; if only A's says true, A drops its cursor and B installs its own.
void QVMouseEventTrackingView::handleCursorInvalidationForTrackers(QList<QVMouseEventTrackingView*> trackers)
{
    QList<QPointer<QVMouseEventTrackingView>> guarded;
    for (auto* t : trackers)
        guarded.append(t);
    for (const auto& t : guarded) {
        if (!t)
            continue;
        // Without a delegate that answers the question, the tracker keeps its cursor.
        bool overlap = false;
        auto* d = t->delegate();
        if (d && d->respondsToShouldInvalidateCursor()) {
            QList<QVMouseEventTrackingView*> others = trackers;
            others.removeAll(t.data());
            overlap = d->mouseTrackingViewShouldInvalidateCursorCollisingWithOtherTrackers(t, others);
        }
        // Checked again because the delegate call may have destroyed this tracker.
        if (!t)
            continue;
        // The flag has to be stored first, as resetCursorRects reads it to choose between
        // installing and removing.
        t->setTrackingViewsOverlap(overlap);
        t->resetCursorRects();
    }
}
