#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// One posted notification: its name, the optional object it is about and its user info.
struct QVNotification {
    QString name;
    QVariant object;
    QVariantMap userInfo;
};
