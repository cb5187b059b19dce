#pragma once

#include <QList>
#include <QRectF>

#include <memory>

class QVLayerView;

// The platform's tracking-area options.
enum QVTrackingAreaOption : unsigned {
    QVTrackingMouseEnteredAndExited = 0x01,
    QVTrackingMouseMoved = 0x02,
    QVTrackingCursorUpdate = 0x04,
    QVTrackingActiveWhenFirstResponder = 0x10,
    QVTrackingActiveInKeyWindow = 0x20,
    QVTrackingActiveInActiveApp = 0x40,
    QVTrackingActiveAlways = 0x80,
};

// A region of a view that reports the pointer's entering, leaving or moving.
struct QVTrackingArea {
    QRectF rect;
    unsigned options = 0;
    QVLayerView* owner = nullptr;
};
using QVTrackingAreaRef = std::shared_ptr<QVTrackingArea>;

// The areas of one view. Installing any area makes the view receive hover
// events (entered, exited, moved); removing the last one stops them.
class QVTrackingAreas {
public:
    explicit QVTrackingAreas(QVLayerView* view) : m_view(view) {}
    QVTrackingAreaRef add(const QRectF& rect, unsigned options);
    void remove(const QVTrackingAreaRef& area);
    const QList<QVTrackingAreaRef>& areas() const { return m_areas; }

private:
    void update();
    QVLayerView* m_view;
    QList<QVTrackingAreaRef> m_areas;
};
