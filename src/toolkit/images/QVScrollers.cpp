/*
 * Draws a scroll bar as one rounded knob without track or arrows, leaving the style to work out
 * the knob's position and length. A separate helper expands an item range into index paths.
 */
#include "toolkit/images/QVScrollers.h"

#include <QPainter>
#include <QStyleOptionSlider>

#include <typeinfo>

QVAbstractScroller::QVAbstractScroller(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void QVAbstractScroller::setScrollerWidth(double w)
{
    // The width is the thickness across the scrolling direction, cut to a whole number: 12.7
    // becomes 12.
    if (orientation() == Qt::Vertical)
        setFixedWidth(int(w));
    else
        setFixedHeight(int(w));
}

void QVAbstractScroller::paintEvent(QPaintEvent*)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF knob(handle);
    // Only the extent along the scrolling direction comes from the style. Across it the knob is
    // centred at the slot width: a handle spanning 0 to 12 with a slot of 6 gives a knob from 3 to
    // 9.
    if (orientation() == Qt::Vertical)
        knob = QRectF(knob.center().x() - m_slotWidth / 2, knob.y(), m_slotWidth, knob.height());
    else
        knob = QRectF(knob.x(), knob.center().y() - m_slotWidth / 2, knob.width(), m_slotWidth);
    p.setPen(Qt::NoPen);
    p.setBrush(m_knobColor);
    p.drawRoundedRect(knob, m_cornerRadius, m_cornerRadius);
}

bool QVVantorelScroller::isCompatibleWithOverlayScrollers() const
{
    // typeid sees the dynamic type, so a subclass that merely inherits this method answers false.
    return typeid(*this) == typeid(QVVantorelScroller);
}

bool QVStylesScroller::isCompatibleWithOverlayScrollers() const
{
    return typeid(*this) == typeid(QVStylesScroller);
}

QList<QVIndexPath> QVIndexPathsFromRange(quint64 location, quint64 length, qint64 section)
{
    QList<QVIndexPath> paths;
    if (location == QVNotFound)
        return paths;
    // Location 3 with length 2 gives items 3 and 4; a length of 0 gives an empty list.
    for (quint64 i = 0; i < length; ++i)
        paths.append({qint64(location + i), section});
    return paths;
}
