/*
 * Wraps a name in a D-Bus signal and hands it to the session bus without waiting for any listener,
 * returning false when the bus is unreachable or refuses it.
 */
#include "export/plugin/QVDistributedNotifications.h"

#include "foundation/QVLog.h"

#include <QDBusConnection>
#include <QDBusMessage>

bool QVDistributedNotifications::post(const QString& name)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QVLogDebug("no session bus: \"%s\" is not posted", qPrintable(name));
        return false;
    }
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, kMember);
    signal << name;
    const bool sent = bus.send(signal);
    QVLogDebug("posted \"%s\"", qPrintable(name));
    return sent;
}
