#include "services/QVSPluginsInstaller.h"

#include "foundation/QVDispatchQueue.h"
#include "foundation/QVLog.h"
#include "foundation/QVNotificationCenter.h"
#include "foundation/QVPaths.h"
#include "foundation/QVUserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

const char* hostName(QVSPluginsInstaller::Host host)
{
    return host == QVSPluginsInstaller::Host::Photoshop ? "Photoshop" : "Lightroom";
}

bool isUsableFileName(const QString& name)
{
    return QVPaths::isUsableFolderName(name);
}

// Our own files and folders are never links: a link there is someone else's.
bool isPlainFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

bool isPlainFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

// Folder settings are taken only as absolute paths: a relative one would
// depend on where the application was started.
bool isUsableFolderSetting(const QString& path)
{
    return !path.isEmpty() && QDir::isAbsolutePath(path);
}

bool existsAtAll(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QByteArray readAll(const QString& path, QString* error, qint64 limit = -1)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return {};
    }
    return limit < 0 ? file.readAll() : file.read(limit);
}

// A preset is a few hundred bytes; a larger file of that name is not ours.
constexpr qint64 kPresetReadLimit = 64 * 1024;

// Into a temporary file beside the target, then renamed over it.
std::optional<QString> writeAtomically(const QString& target, const QByteArray& bytes)
{
    QSaveFile file(target);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot write in %1: %2").arg(QFileInfo(target).absolutePath(), file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("Cannot write %1: %2").arg(target, file.errorString());
    return std::nullopt;
}

std::optional<QString> makeFolder(const QString& path)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0755) != 0)
        return QStringLiteral("Cannot make the folder %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    return std::nullopt;
}

std::optional<QString> removeFile(const QString& path)
{
    QFile file(path);
    if (!file.remove())
        return QStringLiteral("Cannot remove %1: %2").arg(path, file.errorString());
    return std::nullopt;
}

} // namespace

QVSPluginsInstaller::QVSPluginsInstaller(QVUserDefaults& defaults, Sources sources)
    : m_defaults(defaults),
      m_sources(std::move(sources)),
      m_center(std::make_unique<QVNotificationCenter>()),
      m_queue(std::make_unique<QVDispatchQueue>(QStringLiteral("com.vntrl3.na.pluginsInstaller")))
{
    m_photoshop.installedKeyPath = kPhotoshopPluginInstalled;
    m_photoshop.executingKeyPath = kPhotoshopInstallationExecuting;
    m_lightroom.installedKeyPath = kLightroomPluginInstalled;
    m_lightroom.executingKeyPath = kLightroomInstallationExecuting;
}

QVSPluginsInstaller::~QVSPluginsInstaller()
{
    waitUntilIdle();
    m_queue.reset();
}

void QVSPluginsInstaller::setApplicationName(const QString& name)
{
    std::lock_guard lock(m_mutex);
    m_applicationName = name;
}

QString QVSPluginsInstaller::applicationName() const
{
    std::lock_guard lock(m_mutex);
    return m_applicationName;
}

void QVSPluginsInstaller::setPluginAppName(const QString& name)
{
    std::lock_guard lock(m_mutex);
    m_pluginAppName = name;
}

QString QVSPluginsInstaller::pluginAppName() const
{
    std::lock_guard lock(m_mutex);
    return m_pluginAppName;
}

void QVSPluginsInstaller::setApplicationUUID(const QString& uuid)
{
    std::lock_guard lock(m_mutex);
    m_applicationUUID = uuid;
}

QString QVSPluginsInstaller::applicationUUID() const
{
    std::lock_guard lock(m_mutex);
    return m_applicationUUID;
}

QString QVSPluginsInstaller::QVApplicationSupportFolderSubpath() const { return applicationName(); }

QString QVSPluginsInstaller::photoshopLightroomPluginSubpath() const
{
    return pluginAppName() + QStringLiteral(".lrtemplate");
}

std::optional<QString> QVSPluginsInstaller::photoshopLightroomPluginPath() const
{
    const QString data = QVPaths::dataHome();
    if (data.isEmpty()) {
        QVLogError("Could not find Application Support directory");
        return std::nullopt;
    }
    return QDir(data).filePath(photoshopLightroomPluginSubpath());
}

QString QVSPluginsInstaller::photoshopPluginsFolder() const
{
    return QDir::cleanPath(m_defaults.stringForKey(kPhotoshopPluginsFolderKey));
}

QString QVSPluginsInstaller::lightroomPresetsFolder() const
{
    const QString set = m_defaults.stringForKey(kLightroomPresetsFolderKey);
    if (!set.isEmpty())
        return QDir::cleanPath(set);
    const std::optional<QString> preset = photoshopLightroomPluginPath();
    return preset ? QFileInfo(*preset).absolutePath() : QString();
}

QString QVSPluginsInstaller::photoshopPluginPath() const
{
    const QString folder = photoshopPluginsFolder();
    const QString sub = QVApplicationSupportFolderSubpath();
    if (!isUsableFolderSetting(folder) || !isUsableFileName(sub))
        return {};
    return folder + QLatin1Char('/') + sub + QLatin1Char('/') + kFilterLibraryFileName;
}

QString QVSPluginsInstaller::lightroomPresetPath() const
{
    const QString folder = lightroomPresetsFolder();
    const QString name = pluginAppName();
    if (!isUsableFolderSetting(folder) || !isUsableFileName(name))
        return {};
    return folder + QLatin1Char('/') + name + QStringLiteral(".lrtemplate");
}

QString QVSPluginsInstaller::lastError(Host host) const
{
    std::lock_guard lock(m_mutex);
    return state(host).error;
}

void QVSPluginsInstaller::setFlag(std::atomic<bool>& flag, const QString& keyPath, bool value)
{
    flag = value;
    m_center->post(keyPath);
}

void QVSPluginsInstaller::setError(Host host, const QString& error)
{
    std::lock_guard lock(m_mutex);
    state(host).error = error;
}

bool QVSPluginsInstaller::photoshopPluginIsInstalledNow() const
{
    // Our folder too: a linked folder would lead removal and updates outside the host's folder.
    const QString target = photoshopPluginPath();
    return !target.isEmpty() && isPlainFolder(QFileInfo(target).absolutePath()) && isPlainFile(target);
}

bool QVSPluginsInstaller::lightroomPresetIsOursNow() const
{
    const QString target = lightroomPresetPath();
    const QString uuid = applicationUUID();
    if (target.isEmpty() || uuid.isEmpty() || !isPlainFile(target))
        return false;
    return readAll(target, nullptr, kPresetReadLimit).contains(QByteArrayLiteral("\tid = ") + luaQuoted(uuid) + ',');
}

void QVSPluginsInstaller::validate(Host host)
{
    HostState& s = state(host);
    if (host == Host::Photoshop) {
        const QString folder = photoshopPluginsFolder();
        s.hostPresent = isUsableFolderSetting(folder) && QFileInfo(folder).isDir();
        setFlag(s.installed, s.installedKeyPath, photoshopPluginIsInstalledNow());
    } else {
        const QString folder = lightroomPresetsFolder();
        s.hostPresent = isUsableFolderSetting(folder)
                     && (QFileInfo(folder).isDir() || QFileInfo(QFileInfo(folder).absolutePath()).isDir());
        setFlag(s.installed, s.installedKeyPath, lightroomPresetIsOursNow());
    }
}

void QVSPluginsInstaller::validatePhotoshopInstallStatus() { validate(Host::Photoshop); }
void QVSPluginsInstaller::validateLightroomInstallStatus() { validate(Host::Lightroom); }

bool QVSPluginsInstaller::hasInstalledHost()
{
    validate(Host::Lightroom);
    validate(Host::Photoshop);
    return isLightroomInstalled() || isPhotoshopInstalled();
}

void QVSPluginsInstaller::validatePhotoshopInstallStatusAsync()
{
    m_queue->async([this] { validate(Host::Photoshop); });
}

void QVSPluginsInstaller::validateLightroomInstallStatusAsync()
{
    m_queue->async([this] { validate(Host::Lightroom); });
}

void QVSPluginsInstaller::installPhotoshopPlugin() { startInstall(Host::Photoshop); }
void QVSPluginsInstaller::installLightroomPlugin() { startInstall(Host::Lightroom); }

void QVSPluginsInstaller::startInstall(Host host)
{
    HostState& s = state(host);
    bool idle = false;
    if (!s.executing.compare_exchange_strong(idle, true)) {
        QVLogDebug("%s: an installation is running; ignored", hostName(host));
        return;
    }
    setError(host, QString());
    m_center->post(s.executingKeyPath);
    // The button offered the opposite of what the row showed; the disk may have changed since.
    const bool removing = s.installed.load();
    m_queue->async([this, host, removing] { installOrRemove(host, removing); });
}

void QVSPluginsInstaller::installOrRemove(Host host, bool removing)
{
    HostState& s = state(host);
    validate(host);
    if (s.installed.load() != removing) {
        QVLogInfo("%s plug-in already %s", hostName(host), removing ? "removed" : "installed");
        setError(host, QString());
        setFlag(s.executing, s.executingKeyPath, false);
        return;
    }
    std::optional<QString> failure;
    if (host == Host::Photoshop)
        failure = removing ? removePhotoshopFiles() : installPhotoshopFiles();
    else
        failure = removing ? removeLightroomPreset() : installLightroomPreset();
    if (failure)
        QVLogError("%s plug-in %s failed: %s", hostName(host), removing ? "removal" : "installation",
                   qPrintable(*failure));
    else
        QVLogInfo("%s plug-in %s", hostName(host), removing ? "removed" : "installed");
    // Before the executing flag clears, so that whoever redraws then sees it.
    setError(host, failure.value_or(QString()));
    validate(host);
    setFlag(s.executing, s.executingKeyPath, false);
}

void QVSPluginsInstaller::checkAndUpdatePluginsAsync()
{
    m_queue->async([this] {
        updateIfInstalled(Host::Photoshop);
        updateIfInstalled(Host::Lightroom);
    });
}

void QVSPluginsInstaller::updateIfInstalled(Host host)
{
    bool current = true;
    if (host == Host::Photoshop) {
        if (!photoshopPluginIsInstalledNow() || m_sources.filterLibrary.isEmpty() || !isPlainFile(m_sources.filterLibrary))
            return;
        current = readAll(photoshopPluginPath(), nullptr) == readAll(m_sources.filterLibrary, nullptr);
    } else {
        if (!lightroomPresetIsOursNow() || m_sources.launcher.isEmpty())
            return;
        current = readAll(lightroomPresetPath(), nullptr, kPresetReadLimit) == currentPresetContents();
    }
    if (current)
        return;
    HostState& s = state(host);
    bool idle = false;
    if (!s.executing.compare_exchange_strong(idle, true))
        return;
    m_center->post(s.executingKeyPath);
    const std::optional<QString> failure =
        host == Host::Photoshop ? installPhotoshopFiles() : installLightroomPreset();
    if (failure)
        QVLogError("%s plug-in update failed: %s", hostName(host), qPrintable(*failure));
    else
        QVLogInfo("%s plug-in updated", hostName(host));
    setError(host, failure.value_or(QString()));
    validate(host);
    setFlag(s.executing, s.executingKeyPath, false);
}

std::optional<QString> QVSPluginsInstaller::installPhotoshopFiles()
{
    const QString folder = photoshopPluginsFolder();
    if (folder.isEmpty())
        return QStringLiteral("No plug-in folder is set for Photoshop (setting \"%1\" in %2).")
            .arg(kPhotoshopPluginsFolderKey, m_defaults.filePath());
    if (!isUsableFolderSetting(folder))
        return QStringLiteral("The Photoshop plug-in folder \"%1\" is not an absolute path.").arg(folder);
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("The Photoshop plug-in folder %1 does not exist.").arg(folder);
    const QString target = photoshopPluginPath();
    if (target.isEmpty())
        return QStringLiteral("The plug-in's folder name \"%1\" cannot name a folder.")
            .arg(QVApplicationSupportFolderSubpath());
    if (m_sources.filterLibrary.isEmpty() || !QFileInfo(m_sources.filterLibrary).isFile())
        return QStringLiteral("The filter plug-in (%1) is not part of this installation.").arg(kFilterLibraryFileName);
    QString readError;
    const QByteArray library = readAll(m_sources.filterLibrary, &readError);
    if (library.isEmpty())
        return QStringLiteral("Cannot read %1: %2").arg(m_sources.filterLibrary, readError);

    const QString sub = QFileInfo(target).absolutePath();
    bool madeSub = false;
    if (existsAtAll(sub) && !isPlainFolder(sub))
        return QStringLiteral("%1 is in the way: it is not a folder.").arg(sub);
    if (!existsAtAll(sub)) {
        if (std::optional<QString> failure = makeFolder(sub))
            return failure;
        madeSub = true;
    }
    if (existsAtAll(target) && !isPlainFile(target))
        return QStringLiteral("%1 is in the way: it is not a file.").arg(target);
    std::optional<QString> failure = writeAtomically(target, library);
    if (failure && madeSub)
        QDir().rmdir(sub);
    return failure;
}

std::optional<QString> QVSPluginsInstaller::removePhotoshopFiles()
{
    if (!photoshopPluginIsInstalledNow())
        return std::nullopt;
    const QString target = photoshopPluginPath();
    if (std::optional<QString> failure = removeFile(target))
        return failure;
    // Only when nothing else is left in it.
    QDir().rmdir(QFileInfo(target).absolutePath());
    return std::nullopt;
}

QByteArray QVSPluginsInstaller::currentPresetContents() const
{
    return lightroomPresetContents(applicationUUID(), pluginAppName(), QFileInfo(m_sources.launcher).absoluteFilePath());
}

std::optional<QString> QVSPluginsInstaller::installLightroomPreset()
{
    const QString folder = lightroomPresetsFolder();
    if (folder.isEmpty())
        return QStringLiteral("No external-editor presets folder is set for Lightroom (setting \"%1\" in %2).")
            .arg(kLightroomPresetsFolderKey, m_defaults.filePath());
    if (!isUsableFolderSetting(folder))
        return QStringLiteral("Lightroom's external-editor presets folder \"%1\" is not an absolute path.").arg(folder);
    const QString target = lightroomPresetPath();
    if (target.isEmpty())
        return QStringLiteral("The plug-in name \"%1\" cannot name a preset file.").arg(pluginAppName());
    if (applicationUUID().isEmpty())
        return QStringLiteral("The application has no identifier to mark its preset with.");
    const QFileInfo launcher(m_sources.launcher);
    if (m_sources.launcher.isEmpty() || !launcher.isFile() || !launcher.isExecutable())
        return QStringLiteral("The launcher (VantorelLauncher) is not part of this installation.");
    if (!QFileInfo(folder).isDir()) {
        if (!QFileInfo(QFileInfo(folder).absolutePath()).isDir())
            return QStringLiteral("Lightroom's external-editor presets folder %1 does not exist.").arg(folder);
        if (std::optional<QString> failure = makeFolder(folder))
            return failure;
    }
    if (existsAtAll(target) && !lightroomPresetIsOursNow())
        return QStringLiteral("%1 is in the way: it was not written by %2.")
            .arg(target, applicationName().isEmpty() ? QStringLiteral("this application") : applicationName());
    return writeAtomically(target, currentPresetContents());
}

std::optional<QString> QVSPluginsInstaller::removeLightroomPreset()
{
    if (!lightroomPresetIsOursNow())
        return std::nullopt;
    return removeFile(lightroomPresetPath());
}

void QVSPluginsInstaller::waitUntilIdle()
{
    if (m_queue && !m_queue->isCurrent())
        m_queue->sync([] {});
}

QVObserverToken QVSPluginsInstaller::addObserver(const QString& keyPath, QObject* context,
                                                 std::function<void(const QString& keyPath)> callback)
{
    auto adapt = [callback = std::move(callback)](const QVNotification& n) { callback(n.name); };
    if (context)
        return m_center->addObserver(keyPath, {}, context, std::move(adapt));
    return m_center->addObserver(keyPath, {}, std::move(adapt));
}

QByteArray QVSPluginsInstaller::luaQuoted(const QString& text)
{
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            out += '\\', out += c;
        else if (u < 0x20 || u == 0x7F)
            out += '\\' + QByteArray::number(u).rightJustified(3, '0');
        else
            out += c;
    }
    return out + '"';
}

QByteArray QVSPluginsInstaller::lightroomPresetContents(const QString& uuid, const QString& title,
                                                        const QString& launcherPath)
{
    QByteArray out;
    out += "s = {\n";
    out += "\tid = " + luaQuoted(uuid) + ",\n";
    out += "\tinternalName = " + luaQuoted(title) + ",\n";
    out += "\ttitle = " + luaQuoted(title) + ",\n";
    out += "\ttype = \"External Editor\",\n";
    out += "\tvalue = {\n";
    out += "\t\teditAppPath = " + luaQuoted(launcherPath) + ",\n";
    out += "\t},\n";
    out += "\tversion = 0,\n";
    out += "}\n";
    return out;
}
