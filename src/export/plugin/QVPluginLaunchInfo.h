#pragma once

#include <QString>

// What the plug-in installer is told about the application.
struct QVPluginLaunchInfo {
    // The plug-in's short name; also names the Lightroom preset file.
    QString pluginAppName;
    // The application's display name.
    QString applicationName;
    // Marks the files the installer writes as ours.
    QString applicationUUID;

    bool operator==(const QVPluginLaunchInfo&) const = default;
};
