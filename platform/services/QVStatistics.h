#pragma once

#include <QByteArray>
#include <QVariantMap>

// Usage statistics and push messages of the services layer. Nothing in the
// application reads a result from them, and this build sends no statistics or
// push traffic of its own (usage reports go through the event tracker), so
// every call is accepted and does nothing.
class QVStatistics {
public:
    static void start() {}
    static void imageWasSaved() {}
};

class QVPushNotification {
public:
    static void start(const QVariantMap& launchNotification) { (void)launchNotification; }
    static void sendStatsWithToken(const QByteArray& deviceToken) { (void)deviceToken; }
    static void handleNotification(const QVariantMap& notification) { (void)notification; }
    static void deliveredNotification(const QVariantMap& notification) { (void)notification; }
};
