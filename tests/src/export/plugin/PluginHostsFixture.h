/*
 * Builds a temporary tree with a photo editor's folder, a photo-library folder and two source
 * files, and runs the real installer against it. Hosts redirects XDG_DATA_HOME before it creates
 * the installer and restores the value at the end, so only one should live at a time in a process.
 * Tests choose the folder through the settings, start an install, wait for it to finish, and then
 * compare the files and the recorded notices.
 */
#pragma once

// Host folders made by the test, our two files to install, and an installer
// with this application's names whose every notice is recorded.

#include "export/plugin/QVPluginController.h"
#include "export/plugin/QVVantorelPluginsInstaller.h"
#include "foundation/QVUserDefaults.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <mutex>

namespace plugin_hosts {

// A missing file and an empty one both read as empty bytes, so check existence separately where it
// matters.
inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders and replaces former content. Permissions are set after closing, and
// leaving them out keeps the system's default mode.
inline void writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    f.close();
    if (permissions)
        QFile::setPermissions(path, permissions);
}

// Every entry, hidden ones too, so that a temporary file left behind shows.
inline QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

inline QVPluginLaunchInfo applicationLaunchInfo()
{
    return QVPluginController(QVPluginControllerEnvironment{}).launchInfo();
}

struct Hosts {
    QString root = vantorel::test::makeTempDir(QStringLiteral("hosts"));
    // The photo-library host's default lives below the data folder.
    QString dataHome = root + QStringLiteral("/data");
    QString photoshopFolder = root + QStringLiteral("/editor/Plug-ins");
    QString lightroomParent = dataHome + QStringLiteral("/Adobe/Lightroom");
    QString presetsFolder = lightroomParent + QStringLiteral("/External Editor Presets");
    QString filterSource = root + QStringLiteral("/build/filter/VantorelFilter.so");
    QString launcherSource = root + QStringLiteral("/build/launcher/VantorelLauncher");
    // Initialized before the constructor body runs, so it holds the value from before the
    // redirection.
    QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    QVUserDefaults defaults{root + QStringLiteral("/defaults.ini")};
    std::unique_ptr<QVVantorelPluginsInstaller> installer;
    std::mutex noticesMutex;
    QStringList notices;
    QVObserverToken observation;

    Hosts()
    {
        qputenv("XDG_DATA_HOME", dataHome.toUtf8());
        QDir().mkpath(dataHome);
        // The literal is split because a hex escape takes every hex digit after it: joined, the E
        // of ELF would become part of the escape.
        writeFile(filterSource, QByteArrayLiteral("\x7f" "ELF filter library, first build"));
        writeFile(launcherSource, QByteArrayLiteral("#!/bin/sh\nexit 0\n"),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                      | QFile::ReadOther | QFile::ExeOther);
        remake();
    }
    ~Hosts()
    {
        observation.reset();
        installer.reset();
        qputenv("XDG_DATA_HOME", savedDataHome);
    }

    // A new installer over the same folders and settings, as at a later launch.
    void remake(QVSPluginsInstaller::Sources sources = {})
    {
        // The observer goes before the installer it watches, and both go before a successor works
        // on the same folders.
        observation.reset();
        installer.reset();
        // The defaults step in only when both sources are empty. A caller that gives just one
        // leaves the other empty.
        if (sources.filterLibrary.isEmpty() && sources.launcher.isEmpty())
            sources = {filterSource, launcherSource};
        installer = std::make_unique<QVVantorelPluginsInstaller>(defaults, sources);
        const QVPluginLaunchInfo info = applicationLaunchInfo();
        installer->setApplicationName(info.applicationName);
        installer->setPluginAppName(info.pluginAppName);
        installer->setApplicationUUID(info.applicationUUID);
        // Added after the names are set, so setting them leaves no notices. The callback holds
        // this, so a Hosts must stay where it was built; its mutex already forbids copying and
        // moving.
        observation = installer->addObserver(QString(), nullptr, [this](const QString& keyPath) {
            std::lock_guard lock(noticesMutex);
            notices << keyPath;
        });
    }

    void usePhotoshopFolder(bool make = true)
    {
        defaults.setObject(photoshopFolder, QVSPluginsInstaller::kPhotoshopPluginsFolderKey);
        if (make)
            QDir().mkpath(photoshopFolder);
    }
    // Hands over the notices and empties the list under one lock, so the next call returns only
    // what came since.
    QStringList takeNotices()
    {
        std::lock_guard lock(noticesMutex);
        return std::exchange(notices, {});
    }
    void installPhotoshop()
    {
        installer->installPhotoshopPlugin();
        installer->waitUntilIdle();
    }
    void installLightroom()
    {
        installer->installLightroomPlugin();
        installer->waitUntilIdle();
    }
    QString photoshopTarget() const { return photoshopFolder + QStringLiteral("/VantorelLLC/VantorelFilter.so"); }
    QString presetTarget() const { return presetsFolder + QStringLiteral("/Vantorel3.lrtemplate"); }
};

} // namespace plugin_hosts
