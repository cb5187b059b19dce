#pragma once

#include "foundation/QVObserverToken.h"

#include <QObject>
#include <QPointer>

class QVOpenDragView;
struct QVNotification;

// Switches the window's drop target off while an export runs or has
// finished: dropping is on exactly while the export panel is idle (state 0).
class QVDragViewAssistant : public QObject {
    Q_OBJECT
public:
    explicit QVDragViewAssistant(QVOpenDragView* dragView, QObject* parent = nullptr);

    QVOpenDragView* dragView() const { return m_dragView; }
    void onExportStateChanged(const QVNotification& notification);

private:
    QPointer<QVOpenDragView> m_dragView;
    QVObserverToken m_observer;
};
