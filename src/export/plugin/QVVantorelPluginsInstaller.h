#pragma once

#include "services/QVSPluginsInstaller.h"

// The installer with this application's paths: our filter library goes into
// "VantorelLLC" inside the Photoshop plug-in folder, and the Lightroom preset
// is "Adobe/Lightroom/External Editor Presets/<pluginAppName>.lrtemplate"
// below the data folder unless the presets folder is set.
class QVVantorelPluginsInstaller : public QVSPluginsInstaller {
public:
    // Ours, beside the application: the build tree's filter/ and launcher/
    // folders next to its src/, or the application's own folder.
    static Sources bundledSources();
    // One for the process, with the standard user defaults and bundledSources().
    static QVVantorelPluginsInstaller& sharedInstaller();

    using QVSPluginsInstaller::QVSPluginsInstaller;
    // Queued work must not run on a half-destroyed installer's base hooks.
    ~QVVantorelPluginsInstaller() override { waitUntilIdle(); }

    QString QVApplicationSupportFolderSubpath() const override { return QStringLiteral("VantorelLLC"); }
    QString photoshopLightroomPluginSubpath() const override;
};
