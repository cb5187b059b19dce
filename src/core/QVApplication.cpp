/*
 * Offers each key press to the focused widget as an edit action before Qt's normal delivery.
 * Ctrl+C becomes "copy"; a widget with such a slot consumes the event, and any other result leads
 * to QApplication::notify.
 */
#include "core/QVApplication.h"

#include "core/QVEditKeys.h"
#include "core/QVResponder.h"
#include "services/QVServiceAdditions.h"

#include <QKeyEvent>
#include <QWidget>

QVApplication::QVApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool QVApplication::dispatchEditKey(QObject* receiver, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !receiver || !receiver->isWidgetType())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QByteArray action = QVEditActionForKey(key->key(), key->modifiers());
    QWidget* focus = QApplication::focusWidget();
    // The order matters: the selector is performed only after the widget is known to have the
    // action. An empty action fails that test, so ordinary keys pass through.
    return focus && receiver == focus && QVRespondsToAction(focus, action)
        && QVPerformSelector(focus, action.constData(), nullptr);
}

bool QVApplication::notify(QObject* receiver, QEvent* event)
{
    if (dispatchEditKey(receiver, event))
        return true;
    return QApplication::notify(receiver, event);
}
