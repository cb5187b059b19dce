#pragma once

#include <QString>

// What the plug-in installer is told about the application.
struct QVPluginLaunchInfo {
    QString pluginAppName;
    QString applicationName;
    QString applicationUUID;
};
