/*
 * Forwards what the transitions ask to the main window and adds no state of its own beyond the
 * window pointer. Every call tests that pointer first: without a window the requests do nothing
 * and the queries return empty values, so a transition gets an empty frame rather than a crash.
 */
#include "window/transitions/QVVantorelTransitionWindow.h"

#include "window/main/QVVantorelWindow.h"

QVVantorelTransitionWindow::QVVantorelTransitionWindow(QVVantorelWindow* window) : m_window(window) {}

QRectF QVVantorelTransitionWindow::frame() const { return m_window ? m_window->frame() : QRectF(); }

void QVVantorelTransitionWindow::setSizeMode(qint64 mode)
{
    if (m_window)
        m_window->setSizeMode(mode);
}

void QVVantorelTransitionWindow::updateWindowShapeWithCurrentModeAndPreferredSize(const QSizeF& size, bool animated)
{
    if (m_window)
        m_window->updateWindowShapeWithCurrentModeAndPreferredSize(size, animated);
}

void QVVantorelTransitionWindow::updateWindowShapeWithCurrentModeAndAnimated(bool animated)
{
    if (m_window)
        m_window->updateWindowShapeWithCurrentModeAndAnimated(animated);
}

void QVVantorelTransitionWindow::setPosition(const QPointF& origin)
{
    if (m_window)
        m_window->setPosition(origin);
}

void QVVantorelTransitionWindow::changeSizeMode(qint64 mode, const QPointF& origin, bool animated)
{
    // The window takes the animated flag before the origin, the reverse of this interface's order.
    if (m_window)
        m_window->changeSizeMode(mode, animated, origin);
}

void QVVantorelTransitionWindow::setTopConstrolsVisible(bool visible)
{
    if (m_window)
        m_window->setTopConstrolsVisible(visible);
}

void QVVantorelTransitionWindow::setTitleBarVisible(bool visible)
{
    if (m_window)
        m_window->setTitleBarVisible(visible);
}

void QVVantorelTransitionWindow::setShowImportMoreButton(bool show)
{
    if (m_window)
        m_window->setShowImportMoreButton(show);
}

QVAnimatableViews QVVantorelTransitionWindow::animatableViews()
{
    return m_window ? m_window->animatableViews() : QVAnimatableViews();
}

QRectF QVVantorelTransitionWindow::convertRectToScreen(const QRectF& rect) const
{
    if (!m_window)
        return QRectF();
    // Only the position changes, as the content view's origin is taken to be the frame's top-left
    // corner: (10, 20) in a window at (300, 200) becomes (310, 220).
    return rect.translated(m_window->frame().topLeft());
}
