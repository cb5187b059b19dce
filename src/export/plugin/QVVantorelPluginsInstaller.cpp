/*
 * Looks for the filter library and the launcher in the application's own folder first, then in a
 * sibling folder one level up, and gives the paths found to the process-wide installer when it is
 * first requested.
 */
#include "export/plugin/QVVantorelPluginsInstaller.h"

#include "foundation/QVUserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString firstFile(const QStringList& candidates, bool executable)
{
    for (const QString& path : candidates) {
        const QFileInfo info(path);
        // canonicalFilePath resolves symbolic links and the "../" part. When no candidate
        // qualifies, the result is an empty string.
        if (info.isFile() && (!executable || info.isExecutable()))
            return info.canonicalFilePath();
    }
    return {};
}

} // namespace

QVSPluginsInstaller::Sources QVVantorelPluginsInstaller::bundledSources()
{
    const QDir app(QCoreApplication::applicationDirPath());
    Sources sources;
    sources.filterLibrary = firstFile({app.filePath(kFilterLibraryFileName),
                                       app.filePath(QStringLiteral("../filter/") + kFilterLibraryFileName)},
                                      false);
    sources.launcher = firstFile(
        {app.filePath(QStringLiteral("VantorelLauncher")), app.filePath(QStringLiteral("../launcher/VantorelLauncher"))},
        true);
    return sources;
}

QVVantorelPluginsInstaller& QVVantorelPluginsInstaller::sharedInstaller()
{
    // Created once, even when threads race here, and not deleted at exit, so its waiting
    // destructor doesn't run during static destruction.
    static auto* const installer = new QVVantorelPluginsInstaller(QVUserDefaults::standard(), bundledSources());
    return *installer;
}

QString QVVantorelPluginsInstaller::photoshopLightroomPluginSubpath() const
{
    return QStringLiteral("Adobe/Lightroom/External Editor Presets/%1.lrtemplate").arg(pluginAppName());
}
