#pragma once

#include "foundation/QVObserverToken.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QObject;
class QVDispatchQueue;
class QVNotificationCenter;
class QVUserDefaults;

// Installs our two host integrations and tells what is installed:
//   Photoshop  the filter library, copied into <plug-in folder>/<sub-path>/
//   Lightroom  an external-editor preset naming our launcher, written into
//              the host's external-editor presets folder
// Each host's folder is a setting of the user defaults. A host counts as
// present when its folder exists (for Lightroom also when only the folder
// above the presets folder exists: the host makes the presets folder late,
// and installing makes it). Files are written to a temporary file in the
// target folder and renamed into place; removing takes only our own files
// (the filter library and, when empty, its sub-folder; a preset carrying our
// identifier), never the host's folders.
//
// The install operation of a host whose plug-in is installed removes it.
// Work queued by the ...Async and install operations runs on the installer's
// own serial queue; the four flags below may be read from any thread, and
// every time one is set (changed or not) its key path is announced to the
// observers, on the thread that set it. The last failure of each host is
// kept until the next operation on that host begins.
class QVSPluginsInstaller {
public:
    enum class Host { Photoshop, Lightroom };

    // Our files to install; either may be empty when this installation lacks it.
    struct Sources {
        QString filterLibrary;
        QString launcher;
    };

    static inline const QString kPhotoshopPluginsFolderKey = QStringLiteral("PhotoshopPluginsFolder");
    static inline const QString kLightroomPresetsFolderKey = QStringLiteral("LightroomExternalEditorPresetsFolder");
    static inline const QString kFilterLibraryFileName = QStringLiteral("VantorelFilter.so");

    static inline const QString kPhotoshopPluginInstalled = QStringLiteral("photoshopPluginInstalled");
    static inline const QString kPhotoshopInstallationExecuting = QStringLiteral("photoshopInstallationExecuting");
    static inline const QString kLightroomPluginInstalled = QStringLiteral("lightroomPluginInstalled");
    static inline const QString kLightroomInstallationExecuting = QStringLiteral("lightroomInstallationExecuting");

    // defaults holds the folder settings and must outlive the installer.
    QVSPluginsInstaller(QVUserDefaults& defaults, Sources sources);
    // Runs the work already queued, then returns.
    virtual ~QVSPluginsInstaller();
    QVSPluginsInstaller(const QVSPluginsInstaller&) = delete;
    QVSPluginsInstaller& operator=(const QVSPluginsInstaller&) = delete;

    // What the installer is told about the application. Any thread.
    void setApplicationName(const QString& name);
    QString applicationName() const;
    // Names the Lightroom preset file; refused as a file name when it is
    // empty, "." or "..", or holds "/" or NUL.
    void setPluginAppName(const QString& name);
    QString pluginAppName() const;
    // Marks a preset as ours.
    void setApplicationUUID(const QString& uuid);
    QString applicationUUID() const;

    // Path hooks. The folder our filter library goes into inside the plug-in
    // folder (base: the application name).
    virtual QString QVApplicationSupportFolderSubpath() const;
    // The preset's path below the data folder (base: "<pluginAppName>.lrtemplate").
    virtual QString photoshopLightroomPluginSubpath() const;
    // The default preset path: the data folder joined with the sub-path; nothing
    // without a data folder.
    virtual std::optional<QString> photoshopLightroomPluginPath() const;

    // The folders in force: the settings, else (Lightroom) the folder of
    // photoshopLightroomPluginPath(). Empty when there is none.
    QString photoshopPluginsFolder() const;
    QString lightroomPresetsFolder() const;
    // Where our files go; empty when the folder or the name is missing.
    QString photoshopPluginPath() const;
    QString lightroomPresetPath() const;
    const Sources& sources() const { return m_sources; }

    // As last validated.
    bool isPhotoshopInstalled() const { return m_photoshop.hostPresent.load(); }
    bool isLightroomInstalled() const { return m_lightroom.hostPresent.load(); }
    bool isPhotoshopPluginInstalled() const { return m_photoshop.installed.load(); }
    bool isPhotoshopInstallationExecuting() const { return m_photoshop.executing.load(); }
    bool isLightroomPluginInstalled() const { return m_lightroom.installed.load(); }
    bool isLightroomInstallationExecuting() const { return m_lightroom.executing.load(); }
    // Why the host's last install or removal failed; empty after a success.
    QString lastError(Host host) const;

    // Looks at the folders now, on the caller's thread.
    void validatePhotoshopInstallStatus();
    void validateLightroomInstallStatus();
    // Both of the above, Lightroom first; answers whether either host is present.
    bool hasInstalledHost();
    // The same on the installer's queue; returns at once.
    void validatePhotoshopInstallStatusAsync();
    void validateLightroomInstallStatusAsync();
    // Replaces installed files that differ from ours (an older filter library,
    // a preset naming another launcher); returns at once.
    void checkAndUpdatePluginsAsync();
    // Installs, or removes when installed; returns at once. The host's
    // executing flag is set before returning and cleared when the work is
    // done; a call while it is set is ignored.
    void installPhotoshopPlugin();
    void installLightroomPlugin();

    // Returns once the work queued so far has run (tests, shutdown).
    void waitUntilIdle();

    // Announcements of a key path ("" for all four). With a context, delivery
    // stops once it is destroyed; callbacks run on the announcing thread and
    // should only hop to the context's thread.
    [[nodiscard]] QVObserverToken addObserver(const QString& keyPath, QObject* context,
                                              std::function<void(const QString& keyPath)> callback);

    // The preset text: a table naming the launcher, the title and our identifier.
    static QByteArray lightroomPresetContents(const QString& uuid, const QString& title, const QString& launcherPath);
    // A Lua string literal that reads back as text.
    static QByteArray luaQuoted(const QString& text);

private:
    struct HostState {
        std::atomic<bool> hostPresent{false};
        std::atomic<bool> installed{false};
        std::atomic<bool> executing{false};
        QString installedKeyPath;
        QString executingKeyPath;
        QString error; // guarded by m_mutex
    };

    HostState& state(Host host) { return host == Host::Photoshop ? m_photoshop : m_lightroom; }
    const HostState& state(Host host) const { return host == Host::Photoshop ? m_photoshop : m_lightroom; }
    void setFlag(std::atomic<bool>& flag, const QString& keyPath, bool value);
    void setError(Host host, const QString& error);
    void validate(Host host);
    void installOrRemove(Host host, bool removing);
    void updateIfInstalled(Host host);
    // Each answers the failure, or nothing.
    std::optional<QString> installPhotoshopFiles();
    std::optional<QString> removePhotoshopFiles();
    std::optional<QString> installLightroomPreset();
    std::optional<QString> removeLightroomPreset();
    bool photoshopPluginIsInstalledNow() const;
    bool lightroomPresetIsOursNow() const;
    QByteArray currentPresetContents() const;
    void startInstall(Host host);

    QVUserDefaults& m_defaults;
    const Sources m_sources;
    mutable std::mutex m_mutex;
    QString m_applicationName, m_pluginAppName, m_applicationUUID;
    HostState m_photoshop, m_lightroom;
    std::unique_ptr<QVNotificationCenter> m_center;
    std::unique_ptr<QVDispatchQueue> m_queue;
};
