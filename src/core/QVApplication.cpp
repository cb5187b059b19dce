#include "core/QVApplication.h"

#include "core/QVEditKeys.h"
#include "services/QVServiceAdditions.h"

#include <QKeyEvent>
#include <QWidget>

QVApplication::QVApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool QVApplication::notify(QObject* receiver, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && receiver->isWidgetType()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QByteArray action = QVEditActionForKey(key->key(), key->modifiers());
        QWidget* focus = focusWidget();
        if (!action.isEmpty() && focus && receiver == focus && QVPerformSelector(focus, action.constData(), nullptr))
            return true;
    }
    return QApplication::notify(receiver, event);
}
