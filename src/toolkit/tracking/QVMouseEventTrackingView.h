#pragma once

#include "toolkit/views/QVViewVariants.h"
#include "ui/events/QVTrackingArea.h"
#include "ui/events/QVTrackingLoop.h"
#include "ui/events/QVWeakDelegate.h"

#include <QCursor>

#include <optional>

class QVMouseEventTrackingView;

// Told of presses, drags and releases on a tracking view, and asked to settle
// cursor conflicts between overlapping trackers. Every member is optional.
class QVMouseEventTrackingViewDelegate : public virtual QVWeakReferenceable {
public:
    virtual void mouseTrackingViewLeftMouseDown(QVMouseEventTrackingView*, QGraphicsSceneMouseEvent*) {}
    virtual void mouseTrackingViewLeftMouseDragged(QVMouseEventTrackingView*, QGraphicsSceneMouseEvent*) {}
    virtual void mouseTrackingViewLeftMouseUp(QVMouseEventTrackingView*, QGraphicsSceneMouseEvent*) {}
    // Whether the delegate answers the overlap question at all.
    virtual bool respondsToShouldInvalidateCursor() const { return false; }
    // True: this view gives up its cursor to the other trackers under the pointer.
    virtual bool mouseTrackingViewShouldInvalidateCursorCollisingWithOtherTrackers(
        QVMouseEventTrackingView*, const QList<QVMouseEventTrackingView*>& /*others*/)
    {
        return false;
    }
};

// A view that manages its own tracking areas, shows its own cursor, reports
// presses, drags and releases to its delegate (always before its own hooks)
// and gives up its cursor when its delegate says so for overlapping trackers.
// A press never drags the window. Main thread only.
class QVMouseEventTrackingView : public QVFrameChangingView {
    Q_OBJECT
public:
    using QVFrameChangingView::QVFrameChangingView;
    // A view that goes away during a press still pops the cursor it pushed.
    ~QVMouseEventTrackingView() override;

    void initialize() override;

    QVMouseEventTrackingViewDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(QVMouseEventTrackingViewDelegate* delegate) { m_delegate.reset(delegate); }

    // Used for the view's area (cursor rectangle) and during a press on it.
    std::optional<QCursor> viewCursor() const { return m_viewCursor; }
    void setViewCursor(std::optional<QCursor> cursor) { m_viewCursor = std::move(cursor); }

    bool isEnabled() const { return m_enabled; }
    // NO: hidden, ignores the mouse, no tracking areas.
    virtual void setEnabled(bool enabled);
    bool mouseMoveTrackEnabled() const { return m_mouseMoveTrackEnabled; }
    void setMouseMoveTrackEnabled(bool enabled);
    bool mouseEnteredOrExitedTrackEnabled() const { return m_enteredExitedTrackEnabled; }
    void setMouseEnteredOrExitedTrackEnabled(bool enabled);
    bool trackingViewsOverlap() const { return m_trackingViewsOverlap; }
    void setTrackingViewsOverlap(bool overlap) { m_trackingViewsOverlap = overlap; }

    QVTrackingAreaRef mouseMovedArea() const { return m_movedArea; }
    QVTrackingAreaRef mouseEnteredOrExitedArea() const { return m_enteredExitedArea; }
    const QList<QVTrackingAreaRef>& trackingAreas() const { return m_areas.areas(); }
    // Rebuilds the areas over the bounds (after frame changes and switches).
    virtual void updateTrackingAreas();
    // Installs the cursor over the bounds, or takes it off while overlapped.
    virtual void resetCursorRects();
    // Whether the view's cursor rectangle is installed.
    bool hasCursorRect() const { return m_cursorRectInstalled; }

    // The press loop: down, every drag, then the release, each to the delegate
    // and then to the hooks below.
    void mouseDown(QGraphicsSceneMouseEvent* event) override;
    void mouseDragged(QGraphicsSceneMouseEvent* event) override;
    void mouseUp(QGraphicsSceneMouseEvent* event) override;
    // Hooks: the base pushes viewCursor on the press and pops it on the
    // release; a pop happens only after a push, once.
    virtual void leftMouseDown(QGraphicsSceneMouseEvent* event);
    virtual void leftMouseDragged(QGraphicsSceneMouseEvent*) {}
    virtual void leftMouseUp(QGraphicsSceneMouseEvent* event);

    // Settles cursors among the trackers under the pointer. Subclasses call the base.
    void mouseEntered(QGraphicsSceneHoverEvent* event) override;
    void mouseExited(QGraphicsSceneHoverEvent* event) override;

    // The tracking views of this view's tree under a scene point, in tree order.
    QList<QVMouseEventTrackingView*> findOtherTrackesOnEvent(const QPointF& scenePoint) const;

    void onViewFrameChanged() override;

protected:
    QVTrackingLoop& trackingLoop() { return m_loop; }
    // A press whose release can no longer come ends as a release outside.
    void ungrabMouseEvent(QEvent* event) override;
    // Fires the delegate's member, then the view's hook, for the event's type.
    void notifyDelegateAndCallRoutine(QGraphicsSceneMouseEvent* event);
    void processTrackingEvent(const QPointF& scenePoint);
    void handleCursorInvalidationForTrackers(QList<QVMouseEventTrackingView*> trackers);

private:
    void createMovedTrackingArea();
    void removeMovedTrackingArea();
    void createEnteredExitedTrackingArea();
    void removeEnteredExitedTrackingArea();

    QVWeakDelegate<QVMouseEventTrackingViewDelegate> m_delegate;
    std::optional<QCursor> m_viewCursor;
    bool m_enabled = true;
    bool m_mouseMoveTrackEnabled = false;
    bool m_enteredExitedTrackEnabled = true;
    bool m_trackingViewsOverlap = false;
    bool m_cursorRectInstalled = false;
    bool m_cursorPushed = false;
    QVTrackingAreas m_areas{this};
    QVTrackingAreaRef m_movedArea, m_enteredExitedArea;
    QVTrackingLoop m_loop;
};
