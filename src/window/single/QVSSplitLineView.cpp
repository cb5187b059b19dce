/*
 * Paints the bar as two fills, the border colour over its full width and then the line colour on
 * top, inset at the sides. The setters store a value and ask for a repaint; an invalid colour
 * leaves its fill out.
 */
#include "window/single/QVSSplitLineView.h"

#include <QPainter>

#include <cmath>

void QVSSplitLineView::initialize()
{
    // The base set-up is skipped on purpose: the line stays a plain drawing.
    m_lineWidth = bounds().width();
}

void QVSSplitLineView::setLineWidth(double width)
{
    m_lineWidth = width;
    update();
}

void QVSSplitLineView::setLineColor(const QColor& color)
{
    m_lineColor = color;
    update();
}

void QVSSplitLineView::setBorderWidth(double width)
{
    m_borderWidth = width;
    update();
}

void QVSSplitLineView::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    update();
}

QRectF QVSSplitLineView::lineRectInBounds(const QRectF& bounds, double lineWidth)
{
    // Zero or less means the whole bounds, not an absent line.
    if (lineWidth <= 0)
        return bounds;
    // A 3-wide line in 10-wide bounds starts at floor(3.5) = 3.
    return QRectF(bounds.x() + std::floor((bounds.width() - lineWidth) * 0.5), bounds.y(), lineWidth, bounds.height());
}

void QVSSplitLineView::drawContents(QPainter* painter)
{
    const QRectF bar = lineRectInBounds(bounds(), m_lineWidth);
    if (m_borderColor.isValid())
        painter->fillRect(bar, m_borderColor);
    if (m_lineColor.isValid())
        painter->fillRect(bar.adjusted(m_borderWidth, 0, -m_borderWidth, 0), m_lineColor);
}
