/*
 * Holds the two handlers of a mouse press from run() until the release, and passes events to them
 * only while the loop is running.
 */
#include "ui/events/QVTrackingLoop.h"

void QVTrackingLoop::run(Handler draggingHandler, Handler mouseUpHandler)
{
    if (!draggingHandler && !mouseUpHandler)
        return;
    m_dragging = std::move(draggingHandler);
    m_mouseUp = std::move(mouseUpHandler);
    m_running = true;
}

bool QVTrackingLoop::handleDragged(QGraphicsSceneMouseEvent* event)
{
    if (!m_running || !m_dragging || (event && !(event->buttons() & Qt::LeftButton)))
        return false;
    // Held by value: the handler may start a new loop.
    const Handler handler = m_dragging;
    handler(event);
    return true;
}

bool QVTrackingLoop::handleGrabLost()
{
    if (!m_running)
        return false;
    const QPointF nowhere(-1e9, -1e9);
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setButton(Qt::LeftButton);
    release.setButtons(Qt::NoButton);
    release.setScenePos(nowhere);
    release.setPos(nowhere);
    return handleMouseUp(&release);
}

bool QVTrackingLoop::handleMouseUp(QGraphicsSceneMouseEvent* event)
{
    if (!m_running || (event && event->button() != Qt::LeftButton))
        return false;
    // The loop is fully ended before the handler is called, so a handler that calls run() again
    // starts a new loop whose state is not wiped on return.
    const Handler handler = std::move(m_mouseUp);
    m_dragging = nullptr;
    m_mouseUp = nullptr;
    m_running = false;
    if (handler)
        handler(event);
    return true;
}
