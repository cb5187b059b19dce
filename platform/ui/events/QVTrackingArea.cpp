/*
 * Keeps the list of tracking areas of one view, and turns the view's hover tracking on while the
 * list has entries and off once it is empty.
 */
#include "ui/events/QVTrackingArea.h"

#include "ui/view/QVLayerView.h"

QVTrackingAreaRef QVTrackingAreas::add(const QRectF& rect, unsigned options)
{
    auto area = std::make_shared<QVTrackingArea>();
    area->rect = rect;
    area->options = options;
    area->owner = m_view;
    m_areas.append(area);
    update();
    return area;
}

void QVTrackingAreas::remove(const QVTrackingAreaRef& area)
{
    if (area && m_areas.removeOne(area))
        update();
}

void QVTrackingAreas::update()
{
    if (m_view)
        m_view->setTracksMouseHover(!m_areas.isEmpty());
}
