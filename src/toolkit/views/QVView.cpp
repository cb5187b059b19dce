/*
 * Keeps a view's look and its mouse behaviour. The look setters only store a value and ask for a
 * layout; layout() then hands colour and radius to the layer, so a change shows at the next pass.
 * The interaction flag works at once, through hitTest() and mouseDownCanMoveWindow().
 */
#include "toolkit/views/QVView.h"

#include "ui/window/QVWindow.h"

#include <cmath>

void QVView::initialize()
{
    // The base runs addSubviews() first, so an interaction flag or a window-drag answer set there
    // for this view is reset by the next two lines.
    QVBasicView::initialize();
    m_userInteractionEnabled = true;
    m_mouseDownCanMoveWindowWasSet = false;
}

void QVView::setBackgroundColor(const QColor& color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    setNeedsLayout(true);
}

void QVView::setCornerRadius(double radius)
{
    // NaN never equals itself, so it always counts as a change; it is stored
    // and drawn as no rounding.
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    m_roundsToFitHeight = false;
    setNeedsLayout(true);
}

// Switching the pill off keeps the radius the last layout stored: a view 40 high stays at 20 until
// setCornerRadius() is called.
void QVView::setRoundsCornersToFitHeight(bool on)
{
    if (on == m_roundsToFitHeight)
        return;
    m_roundsToFitHeight = on;
    setNeedsLayout(true);
}

void QVView::setMouseDownCanMoveWindow(bool can)
{
    m_mouseDownCanMoveWindow = can;
    m_mouseDownCanMoveWindowWasSet = true;
    if (QVWindow* w = window())
        w->setMovable(can);
}

// Three cases: with no explicit answer the base decides, a view with interaction off answers true
// even if false was stored, and otherwise the stored answer counts.
bool QVView::mouseDownCanMoveWindow() const
{
    if (!m_mouseDownCanMoveWindowWasSet)
        return QVBasicView::mouseDownCanMoveWindow();
    return m_userInteractionEnabled ? m_mouseDownCanMoveWindow : true;
}

QVLayerView* QVView::hitTest(const QPointF& pointInSuperview)
{
    // Returning before the base search also keeps the subviews from being found.
    if (!m_userInteractionEnabled)
        return nullptr;
    return QVBasicView::hitTest(pointInSuperview);
}

void QVView::layout()
{
    QVBasicView::layout();
    double radius = m_cornerRadius;
    if (m_roundsToFitHeight) {
        radius = frame().height() * 0.5;
        m_cornerRadius = radius; // past the setter, so the pill stays on
    }
    // The layer gets 0 for NaN or infinity, while cornerRadius() still answers the stored value.
    setLayerCornerRadius(std::isfinite(radius) ? radius : 0.0);
    setLayerBackgroundColor(m_backgroundColor);
}

QString QVView::description() const
{
    return QVBasicView::description() + QStringLiteral("; UIE: %1 ").arg(int(m_userInteractionEnabled));
}

// Null entries and views of other classes fail the cast and are skipped. The answer lets a caller
// later restore just the views it changed, leaving alone those that already had the flag.
QList<QVView*> QVView::setViewsEnabled(const QList<QVLayerView*>& views, bool enabled)
{
    QList<QVView*> changed;
    for (QVLayerView* v : views) {
        auto* view = qobject_cast<QVView*>(v);
        if (view && view->userInteractionEnabled() != enabled) {
            view->setUserInteractionEnabled(enabled);
            changed.append(view);
        }
    }
    return changed;
}
