#pragma once

#include <QGraphicsSceneMouseEvent>

#include <functional>

// The modal mouse loop of a pressed control, in event-driven form: the scene
// grabs the mouse for the item that took the press, so its drags and its
// release come back to the same view. The view starts the loop from its
// mouse-down handler and hands its drag and release events to it first.
//
// With a dragging handler the loop takes every left-button drag; without one,
// drags are left to the view's own handling. The first release goes to the
// mouse-up handler (when given) and ends the loop. With neither handler, run()
// does nothing. Main thread only.
class QVTrackingLoop {
public:
    using Handler = std::function<void(QGraphicsSceneMouseEvent* event)>;

    void run(Handler draggingHandler, Handler mouseUpHandler);
    bool isRunning() const { return m_running; }
    // Answer whether the loop took the event.
    bool handleDragged(QGraphicsSceneMouseEvent* event);
    bool handleMouseUp(QGraphicsSceneMouseEvent* event);
    // The press ended without its release reaching the view: the scene took
    // the grab away (the view left the scene or was hidden, a popup took the
    // mouse). The mouse-up handler gets a left-button release far outside every
    // view, so the press ends as one released outside and the view's press
    // state (pushed cursor, pressed look) is undone. Views call it from
    // ungrabMouseEvent; after a real release the loop has already ended.
    bool handleGrabLost();

private:
    Handler m_dragging, m_mouseUp;
    bool m_running = false;
};
