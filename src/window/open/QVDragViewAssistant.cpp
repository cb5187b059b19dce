/*
 * Connects export state notifications to the drop view's dragging switch: the constructor
 * subscribes, and each notification ends in one call that turns dragging on or off.
 */
#include "window/open/QVDragViewAssistant.h"

#include "core/interfaces/QVExportServices.h"
#include "foundation/QVNotificationCenter.h"
#include "window/open/QVOpenDragView.h"

QVDragViewAssistant::QVDragViewAssistant(QVOpenDragView* dragView, QObject* parent) : QObject(parent)
{
    if (!dragView)
        return;
    m_dragView = dragView;
    m_observer = QVNotificationCenter::defaultCenter().addObserver(
        kQVExportStateChangedNotificationName, QVariant(), this,
        [this](const QVNotification& notification) { onExportStateChanged(notification); });
}

void QVDragViewAssistant::onExportStateChanged(const QVNotification& notification)
{
    if (!m_dragView)
        return;
    // A payload that does not convert to a number leaves ok false, so dragging goes off just as
    // for a nonzero state.
    bool ok = false;
    const qulonglong state = notification.object.toULongLong(&ok);
    m_dragView->setDraggingEnabled(ok && state == 0);
}
