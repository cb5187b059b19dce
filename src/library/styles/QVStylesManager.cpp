/*
 * Loads built-in and user-added style packages into one list of presets and remembers which style
 * each photo wears. loadPackage unpacks a package into a private temporary folder and reads it
 * through QVStylesHelper; appendLoaded then records it. With a worker queue configured, loading
 * runs there in order and the main thread is told by notification; without one, it is finished
 * when the call returns. m_mutex guards the shared lists and maps, and is released while a package
 * is unpacked and before setStyle posts. Queued loads use this object, so the destructor waits for
 * the worker.
 */
#include "library/styles/QVStylesManager.h"

#include "foundation/QVBundle.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVDispatchQueue.h"
#include "foundation/QVLog.h"
#include "foundation/QVNotificationCenter.h"
#include "foundation/QVPaths.h"
#include "foundation/QVPropertyList.h"
#include "library/intake/QVPrivateFolder.h"
#include "library/styles/QVStylesHelper.h"
#include "services/QVContainerDirectory.h"
#include "vexa/QVPreset.h"
#include "vexa/QVZipArchiveHelper.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

namespace {

QString resourcesPathOf(const QString& configured)
{
    return configured.isEmpty() ? QVBundle::mainBundle().resourcePath() : configured;
}

// Packages are small archives; a digest of their bytes tells a package seen before.
QByteArray contentDigest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result();
}

} // namespace

QVStylesManager::QVStylesManager(Configuration configuration) : m_configuration(std::move(configuration))
{
    // With a worker, the list can still be empty when the constructor returns;
    // kStylesDidUpdateNotification tells when the load is done.
    updateStyles();
}

QVStylesManager::~QVStylesManager()
{
    // Reset first, so main-thread callbacks still queued find the token expired and do nothing.
    // The wait that follows lets a running load finish while the members it uses still exist.
    m_lifetime.reset();
    stopLoading();
}

void QVStylesManager::stopLoading()
{
    // Set before the wait: otherwise the loads still queued would run in full before sync
    // returned.
    m_stopping = true;
    // Queued loads see the flag and do nothing; one under way is bounded by the budget.
    if (m_configuration.worker)
        m_configuration.worker->sync([] {});
}

QVNotificationCenter& QVStylesManager::center() const
{
    return m_configuration.center ? *m_configuration.center : QVNotificationCenter::defaultCenter();
}

void QVStylesManager::onWorker(std::function<void()> fn)
{
    m_configuration.worker->async([this, fn = std::move(fn), alive = std::weak_ptr<int>(m_lifetime)] {
        if (m_stopping)
            return;
        fn();
        // Fetched here, while the destructor's wait keeps the manager in place; the main-thread
        // step below must not touch this, which may be gone by then.
        QVNotificationCenter* notices = &center();
        QVDispatchOnMainThread([notices, alive] {
            if (alive.lock())
                notices->post(kStylesDidUpdateNotification, QVariant(), {});
        });
    });
}

void QVStylesManager::afterPendingLoads(std::function<void()> fn)
{
    if (!fn)
        return;
    // With no worker, loads finish within the call that asked for them, so nothing is pending and
    // fn runs at once on the caller's thread.
    if (!m_configuration.worker) {
        fn();
        return;
    }
    // The queue is serial: this runs after every load queued before it.
    m_configuration.worker->async([fn = std::move(fn), alive = std::weak_ptr<int>(m_lifetime)] {
        QVDispatchOnMainThread([fn, alive] {
            if (alive.lock())
                fn();
        });
    });
}

QStringList QVStylesManager::defaultStyleNames() const
{
    const QString base = resourcesPathOf(m_configuration.resourcesPath);
    // The list sits in the styles folder; a list at the top of the resources also serves.
    for (const QString& candidate : {base + "/Styles/Styles.plist", base + "/Styles.plist"}) {
        // The first list that exists decides: if it cannot be read the answer is empty, and the
        // second place is not tried.
        if (!QFileInfo::exists(candidate))
            continue;
        const auto list = QVPropertyList::readDictionaryFile(candidate);
        QStringList names;
        if (!list)
            return names;
        // A name is one file name in the styles folder, never a path.
        for (const QVariant& name : list->value(QStringLiteral("StylesList")).toList())
            if (QVPaths::isUsableFolderName(name.toString()))
                names.append(name.toString());
        return names;
    }
    return {};
}

QStringList QVStylesManager::defaultStylePaths() const
{
    const QString folder = resourcesPathOf(m_configuration.resourcesPath) + QStringLiteral("/Styles/");
    QStringList paths;
    for (const QString& name : defaultStyleNames())
        paths.append(folder + name + QLatin1Char('.') + QVStylesHelper::styleFileExtension());
    return paths;
}

QString QVStylesManager::tempDirectory() const
{
    std::lock_guard lock(m_mutex);
    if (!m_tempDirectory) {
        // A private folder of our own, not a fixed name another user could have made first.
        m_tempDirectory = QVMakePrivateFolder(m_configuration.temporaryParentPath, QStringLiteral("vstyles"),
                                              "Error create temp directory");
        if (!m_tempDirectory)
            return {};
    }
    return m_tempDirectory->path();
}

QString QVStylesManager::userStylesDirectoryPath() const
{
    std::lock_guard lock(m_mutex);
    // Only a path that could be created is remembered, so a failure is tried again on the next
    // call. A configured path wins over the container's Styles folder.
    if (m_userStylesDirectoryPath.isEmpty()) {
        QString path = m_configuration.userStylesDirectoryPath;
        if (path.isEmpty()) {
            const QString container = QVContainerDirectory();
            if (container.isEmpty())
                return {};
            path = container + QStringLiteral("/Styles");
        }
        if (!QDir().mkpath(path)) {
            QVLogError("Error create styles directory : %s", qPrintable(path));
            return {};
        }
        m_userStylesDirectoryPath = path;
    }
    return m_userStylesDirectoryPath;
}

QVStylesManager::LoadedStyle QVStylesManager::loadPackage(const QString& packagePath)
{
    LoadedStyle loaded{packagePath, QString(), nullptr};
    const QString temp = tempDirectory();
    if (temp.isEmpty())
        return loaded;
    const QByteArray content = contentDigest(packagePath);
    const QString entryName = QFileInfo(packagePath).fileName();
    int number = 0;
    qint64 budget = 0;
    {
        std::lock_guard lock(m_mutex);
        // The same bytes again (built-ins while the catalogue is empty, a
        // package checked before it is added): its unpacked entry serves.
        const QString known = content.isEmpty() ? QString() : m_unpackedEntryForContent.value(content);
        // The name must match as well, since a package must hold an entry with its own file name:
        // the same bytes renamed go through unpacking again. So does a remembered entry whose
        // files have vanished.
        if (!known.isEmpty() && QFileInfo(known).fileName() == entryName && QFileInfo::exists(known)) {
            loaded.unpackedPath = known;
            loaded.style = QVStylesHelper::stylePresetFromPath(known);
            return loaded;
        }
        // A package unpacked again reuses its folder rather than filling the temporary folder.
        number = m_unpackFolderForPackage.value(packagePath);
        // Zero is what the map gives for an unknown package. No entry is taken out of this map
        // here, so size plus one is a number not yet used: the first package gets folder 1, the
        // second folder 2.
        if (number == 0) {
            number = m_unpackFolderForPackage.size() + 1;
            m_unpackFolderForPackage.insert(packagePath, number);
        }
        // What is left of the limit shared by all packages: with a limit of 500 bytes and 480
        // already unpacked, this one is given 20. Once the limit is used up the budget is 0, not
        // negative.
        budget = std::max<qint64>(m_configuration.maxUnpackedBytes - m_unpackedBytes, 0);
    }
    const QString folder = temp + QLatin1Char('/') + QString::number(number);
    // A sibling of the final folder, so the rename below stays within one parent folder and a
    // failed unpacking does not show under the final name.
    const QString staging = folder + QStringLiteral(".unpacking");
    QDir(staging).removeRecursively();
    QVError error;
    qint64 written = 0;
    if (!QVZipArchiveHelper::unzipFileAtPath(packagePath, staging, &error, budget, &written)) {
        QVLogWarning("Style package %s not unpacked: %s", qPrintable(entryName), qPrintable(error.localizedDescription()));
        QDir(staging).removeRecursively();
        return loaded;
    }
    // No style of an earlier unpacking lives on (it gave none, or was removed
    // as unused), so none of its files may show through in this one.
    QDir(folder).removeRecursively();
    // Relies on the old folder having just been removed, as rename does not replace a folder that
    // still has files in it.
    if (!QDir().rename(staging, folder)) {
        QVLogWarning("Style package %s not unpacked: cannot move it into place", qPrintable(entryName));
        QDir(staging).removeRecursively();
        return loaded;
    }
    // The package's own name is the entry it must hold.
    loaded.unpackedPath = folder + QLatin1Char('/') + entryName;
    loaded.style = QVStylesHelper::stylePresetFromPath(loaded.unpackedPath);
    std::lock_guard lock(m_mutex);
    // Counted before the style is judged, so a package that gives no style still uses up budget.
    m_unpackedBytes += written;
    if (!loaded.style) {
        QDir(folder).removeRecursively(); // a package that gives no style leaves nothing behind
        return loaded;
    }
    if (!content.isEmpty())
        m_unpackedEntryForContent.insert(content, loaded.unpackedPath);
    return loaded;
}

QList<QVStylesManager::LoadedStyle> QVStylesManager::loadPackages(const QStringList& paths)
{
    QList<LoadedStyle> loaded;
    for (const QString& path : paths) {
        if (m_stopping)
            break; // quitting: the rest is not worth the wait
        if (LoadedStyle package = loadPackage(path); package.style)
            loaded.append(std::move(package));
    }
    return loaded;
}

void QVStylesManager::appendLoaded(const QList<LoadedStyle>& loaded)
{
    // Callers hold m_mutex. The two maps form a chain that removeGonePackages follows later:
    // package path to unpacked path, then back from that path to the uuid.
    for (const LoadedStyle& package : loaded) {
        m_mutableStyles.append(package.style);
        m_stylePathForUUID.insert(package.style->uuid(), package.unpackedPath);
        m_unpackedPathForPackage.insert(package.packagePath, package.unpackedPath);
    }
}

void QVStylesManager::updateStyles()
{
    if (m_configuration.worker) {
        onWorker([this] {
            updateDefaultStyles();
            updateUserStyles();
        });
        return;
    }
    updateDefaultStyles();
    updateUserStyles();
}

void QVStylesManager::updateDefaultStyles()
{
    const QStringList paths = defaultStylePaths();
    if (paths.isEmpty())
        return;
    {
        std::lock_guard lock(m_mutex);
        // Built-ins load only into an empty list, which is why they run before the user's styles:
        // one user style already present would keep them out.
        if (!m_mutableStyles.isEmpty())
            return;
    }
    const auto loaded = loadPackages(paths);
    std::lock_guard lock(m_mutex);
    appendLoaded(loaded);
    for (const QString& path : paths)
        if (!m_addedStylesPath.contains(path))
            m_addedStylesPath.append(path);
}

void QVStylesManager::updateUserStyles()
{
    const QString folder = userStylesDirectoryPath();
    QStringList current;
    if (!folder.isEmpty()) {
        QDir dir(folder);
        if (!dir.exists())
            QVLogError("Error read default Styles : %s", qPrintable(folder));
        for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                 QDir::Name))
            current.append(folder + QLatin1Char('/') + name);
    }
    const QStringList builtIn = defaultStylePaths();
    QStringList gone;
    QStringList fresh;
    {
        std::lock_guard lock(m_mutex);
        // With A and B recorded and B and C in the folder, A is gone and C is fresh. Built-ins are
        // recorded too but live elsewhere, so they have to be kept out of gone explicitly.
        for (const QString& path : std::as_const(m_addedStylesPath))
            if (!builtIn.contains(path) && !current.contains(path))
                gone.append(path);
        for (const QString& path : current)
            if (!m_addedStylesPath.contains(path))
                fresh.append(path);
    }
    removeGonePackages(gone);

    const auto loaded = loadPackages(fresh);
    std::lock_guard lock(m_mutex);
    appendLoaded(loaded);
    // A broken package is tried once per run.
    m_addedStylesPath.append(fresh);
}

void QVStylesManager::removeGonePackages(const QStringList& gone)
{
    std::lock_guard lock(m_mutex);
    for (const QString& path : gone) {
        const QString unpacked = m_unpackedPathForPackage.value(path);
        const QString uuid = unpacked.isEmpty() ? QString() : m_stylePathForUUID.key(unpacked);
        // A package that gave no style, such as a broken one, has no uuid here; forgetting its
        // path lets it be tried again if it comes back.
        if (uuid.isEmpty()) {
            m_addedStylesPath.removeAll(path);
            m_unpackedPathForPackage.remove(path);
            continue;
        }
        // No null test is needed: setStyle and applaySettingsAtImagePath remove a photo's entry
        // rather than store a null style.
        const bool inUse = std::any_of(m_styleForPath.cbegin(), m_styleForPath.cend(),
                                       [&](const std::shared_ptr<QVPreset>& style) { return style->uuid() == uuid; });
        if (inUse)
            continue; // tried again at the next update
        const auto it = std::find_if(m_mutableStyles.begin(), m_mutableStyles.end(),
                                     [&](const std::shared_ptr<QVPreset>& style) { return style->uuid() == uuid; });
        if (it != m_mutableStyles.end())
            m_mutableStyles.erase(it);
        m_stylePathForUUID.remove(uuid);
        // Were the path left here, a package put back under the same name would count as already
        // added and would not be loaded.
        m_addedStylesPath.removeAll(path);
        m_unpackedPathForPackage.remove(path);
    }
}

QList<std::shared_ptr<QVPreset>> QVStylesManager::styles() const
{
    std::lock_guard lock(m_mutex);
    // The caller gets its own list and can walk it without the lock while loads add styles; the
    // presets themselves are shared.
    return m_mutableStyles;
}

std::shared_ptr<QVPreset> QVStylesManager::styleWithUUID(const QString& uuid) const
{
    if (uuid.isEmpty())
        return nullptr;
    std::lock_guard lock(m_mutex);
    for (const auto& style : m_mutableStyles)
        if (style->uuid() == uuid)
            return style;
    return nullptr;
}

std::shared_ptr<QVPreset> QVStylesManager::styleForImagePath(const QString& path) const
{
    std::lock_guard lock(m_mutex);
    return m_styleForPath.value(path);
}

void QVStylesManager::setStyle(const std::shared_ptr<QVPreset>& style, const QString& path)
{
    if (path.isEmpty())
        return;
    {
        std::lock_guard lock(m_mutex);
        const auto current = m_styleForPath.value(path);
        // Choosing the style a photo already wears turns it off: with A set, A again clears it and
        // B replaces it. Matching is by uuid, so another preset object with the same uuid counts
        // as the same style.
        if (current && style && current->uuid() == style->uuid())
            m_styleForPath.remove(path);
        else if (!current && !style)
            return;
        else if (style)
            m_styleForPath.insert(path, style);
        else
            m_styleForPath.remove(path);
    }
    // Posted after the lock is released, since an observer may call styleForImagePath, which takes
    // m_mutex.
    post(path);
}

void QVStylesManager::post(const QString& path)
{
    center().post(kStyleDidChangeNotification, QVariant(), {{kImagesPathsKey, QStringList{path}}});
}

void QVStylesManager::selectStyleWithUUID(const QString& uuid, const QString& path)
{
    if (path.isEmpty())
        return;
    // A uuid that matches no loaded style gives null, and setStyle then removes the photo's
    // current style.
    setStyle(styleWithUUID(uuid), path);
}

void QVStylesManager::turnOffStyleForImagePath(const QString& path) { setStyle(nullptr, path); }

QImage QVStylesManager::iconForStyle(const std::shared_ptr<QVPreset>& style) const
{
    if (!style)
        return {};
    QString unpacked;
    {
        std::lock_guard lock(m_mutex);
        unpacked = m_stylePathForUUID.value(style->uuid());
    }
    if (unpacked.isEmpty())
        return {};
    const QString iconPath = unpacked + QStringLiteral("/Contents/icon.png");
    if (QFileInfo(iconPath).isSymLink())
        return {};
    return QImage(iconPath);
}

void QVStylesManager::addNewStyles(const QStringList& paths)
{
    if (m_configuration.worker)
        onWorker([this, paths] { addNewStylesNow(paths); });
    else
        addNewStylesNow(paths);
}

void QVStylesManager::addNewStylesNow(const QStringList& paths)
{
    const QString extension = QVStylesHelper::styleFileExtension();
    const QString folder = userStylesDirectoryPath();
    bool failed = false;
    QStringList refused;
    for (const QString& path : paths) {
        const QFileInfo source(path);
        // Files with another extension, like packages whose name is already in the folder, are
        // passed over without affecting the result reported at the end.
        if (source.suffix() != extension)
            continue;
        if (folder.isEmpty()) {
            // No user folder: never a copy to a path outside it.
            QVLogError("--- Error add Style: %s", qPrintable(source.fileName()));
            failed = true;
            continue;
        }
        const QString target = folder + QLatin1Char('/') + source.fileName();
        if (QFileInfo::exists(target))
            continue;
        // Only a package that really gives a style is kept: a refused one
        // would be retried, and refused again, at every launch.
        if (!source.isFile() || !loadPackage(path).style) {
            QVLogError("--- Error add Style: %s is not a valid style package", qPrintable(source.fileName()));
            failed = true;
            refused.append(source.fileName());
            continue;
        }
        // Copied beside its place and renamed in, so a half copy is never listed.
        const QString partial = folder + QStringLiteral("/.") + source.fileName() + QStringLiteral(".partial");
        // QFile::copy does not overwrite, so a partial file left from earlier would make the copy
        // fail.
        QFile::remove(partial);
        if (!QFile::copy(path, partial) || !QFile::rename(partial, target)) {
            QFile::remove(partial);
            QVLogError("--- Error add Style: %s", qPrintable(source.fileName()));
            failed = true;
            refused.append(source.fileName());
        }
    }
    updateDefaultStyles();
    // Picks up the copies just made. Each has the bytes and name of the package checked above, so
    // loadPackage can serve the entry already unpacked.
    updateUserStyles();
    if (const auto& report = m_configuration.showAddStylesResult) {
        // The callback and its results are copied into the task, which therefore does not need the
        // manager to exist when it runs.
        if (m_configuration.worker)
            QVDispatchOnMainThread([report, failed, refused] { report(!failed, refused); });
        else
            report(!failed, refused);
    }
}

void QVStylesManager::applaySettingsAtImagePath(const QString& path, const QStringList& toImages)
{
    std::lock_guard lock(m_mutex);
    // Held in a local, so the loop gives the same style to each photo even when path is among
    // toImages. A source without a style clears the others. Unlike setStyle, this posts no
    // notification.
    const auto style = m_styleForPath.value(path);
    for (const QString& other : toImages) {
        if (style)
            m_styleForPath.insert(other, style);
        else
            m_styleForPath.remove(other);
    }
}

void QVStylesManager::clean()
{
    std::lock_guard lock(m_mutex);
    // Only the photos' choices go; the loaded styles stay. A style kept just because a photo wore
    // it can then be dropped at the next update if its package is gone.
    m_styleForPath.clear();
}
