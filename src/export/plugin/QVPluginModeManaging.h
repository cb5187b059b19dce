#pragma once

#include "services/QVSPluginModeManager.h"

#include <QMap>
#include <QString>
#include <QStringList>

// What the plug-in controller asks of the plug-in mode state; the process's
// own manager by default, fakes in tests. Main thread.
class QVPluginModeManaging {
public:
    virtual ~QVPluginModeManaging() = default;
    virtual bool isPluginMode() const = 0;
    virtual QString imagePath() const = 0;
    virtual QString savePath() const = 0;
    virtual QMap<QString, QString> pathsForSave() const = 0;
    virtual QString lightroomExtrasResPath() const = 0;
    // The files handed on the command line: the only ones ever written.
    virtual QStringList photoCollection() const = 0;
    virtual QVPluginOwner pluginOwner() const = 0;
    virtual QString presetPath() const = 0;
    virtual bool shouldProcessAutomatically() const = 0;
    virtual void applyPluginMode() = 0;
    virtual void cancelPluginMode() = 0;

    // QVSPluginModeManager::sharedManager().
    static QVPluginModeManaging& application();
};
