#pragma once

#include <QString>

// Notices for any listener in the user's session: a D-Bus signal on the
// session bus, path "/com/vntrl3/na", interface "com.vntrl3.na.Notification",
// member "Posted", with the notice's name as its one argument. Without a
// session bus nothing is sent and the call still succeeds: nothing in the
// system depends on a listener. Any thread.
class QVDistributedNotifications {
public:
    static inline const QString kPath = QStringLiteral("/com/vntrl3/na");
    static inline const QString kInterface = QStringLiteral("com.vntrl3.na.Notification");
    static inline const QString kMember = QStringLiteral("Posted");

    // True when the signal left for the bus.
    static bool post(const QString& name);
};
