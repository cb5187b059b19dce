/*
 * Gives each process its own folder under Entities and marks it as in use with a flock on a lock
 * file next to it. instanceDirectoryPath makes the pair on demand, releaseLocked takes it down,
 * and removeStaleInstanceDirectories tells dead folders from live ones by trying to take their
 * locks. The members are guarded by m_mutex, which is not recursive: methods ending in Locked
 * expect it held, the public ones take it themselves.
 */
#include "library/cache/QVFilesManager.h"

#include "foundation/QVLog.h"
#include "foundation/QVPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString entitiesFolderName = QStringLiteral("Entities");
const QString lockSuffix = QStringLiteral(".lock");

// Opens and locks a lock file without waiting; -1 when someone else holds it.
int tryLock(const QString& path, bool create)
{
    const QByteArray native = QFile::encodeName(path);
    // O_CLOEXEC matters for the lock: a program started from this process would otherwise inherit
    // the descriptor and keep the lock held after this process has ended.
    const int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

QVFilesManager::QVFilesManager(QString applicationFilesDirectory)
    : m_applicationFilesDirectory(std::move(applicationFilesDirectory))
{
}

QVFilesManager::~QVFilesManager()
{
    std::lock_guard lock(m_mutex);
    releaseLocked();
}

QVFilesManager& QVFilesManager::sharedManager()
{
    // The manager is allocated once and not deleted, so its destructor does not run at exit; the
    // atexit handler does the removal instead.
    static QVFilesManager* instance = [] {
        auto* manager = new QVFilesManager();
        // The store must not outlive the process that wrote it.
        std::atexit([] { sharedManager().removeInstanceDirectory(); });
        return manager;
    }();
    return *instance;
}

QString QVFilesManager::applicationFilesDirectoryPath()
{
    std::lock_guard lock(m_mutex);
    if (m_applicationFilesDirectory.isEmpty())
        m_applicationFilesDirectory = QVPaths::applicationSupportDirectory();
    return m_applicationFilesDirectory;
}

QString QVFilesManager::entitiesDirectoryPath()
{
    const QString base = applicationFilesDirectoryPath();
    if (base.isEmpty())
        return {};
    const QString path = QDir(base).filePath(entitiesFolderName);
    if (!QFileInfo(path).isDir())
        QDir().mkpath(path); // errors show up at the first file access
    return path;
}

QString QVFilesManager::instanceDirectoryPath()
{
    std::lock_guard lock(m_mutex);
    // The folder is checked on disk at each call. If it was deleted meanwhile, the old lock is
    // dropped and a folder with a new name is made. A failed attempt leaves the member empty, so
    // the next call tries again.
    if (!m_instanceDirectory.isEmpty() && QFileInfo(m_instanceDirectory).isDir())
        return m_instanceDirectory;
    releaseLocked();
    m_instanceDirectory = makeInstanceDirectoryLocked();
    return m_instanceDirectory;
}

QString QVFilesManager::makeInstanceDirectoryLocked()
{
    // The default is filled in here as well because applicationFilesDirectoryPath would lock
    // m_mutex a second time and deadlock.
    if (m_applicationFilesDirectory.isEmpty())
        m_applicationFilesDirectory = QVPaths::applicationSupportDirectory();
    if (m_applicationFilesDirectory.isEmpty())
        return {};
    const QString entities = QDir(m_applicationFilesDirectory).filePath(entitiesFolderName);
    QDir().mkpath(entities);
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Process id, dash, 16 zero-padded hex digits: process 4242 with random value 255 gives
        // "4242-00000000000000ff". The random part keeps names apart when a process id is used
        // again.
        const QString name = QStringLiteral("%1-%2").arg(::getpid()).arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
        const QString lockPath = QDir(entities).filePath(name + lockSuffix);
        const QString folder = QDir(entities).filePath(name);
        // The lock comes first, so a folder is never seen without its lock.
        const QByteArray nativeLock = QFile::encodeName(lockPath);
        // O_EXCL makes an existing lock file an error, so a name clash leads to the next attempt
        // rather than to a shared lock.
        const int fd = ::open(nativeLock.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::mkdir(QFile::encodeName(folder).constData(), 0700) != 0) {
            ::close(fd);
            ::unlink(nativeLock.constData());
            continue;
        }
        // A sweeper may have taken the lock between open and flock and
        // unlinked it; then this folder would look stale to the next one.
        struct stat held {}, named {};
        // Compares the file behind the descriptor with the file now under the name. If they
        // differ, the lock held is on an unlinked file that no one else can find. The name is not
        // unlinked here, as it is no longer this attempt's file.
        if (::fstat(fd, &held) != 0 || ::stat(nativeLock.constData(), &named) != 0 || held.st_ino != named.st_ino) {
            ::rmdir(QFile::encodeName(folder).constData());
            ::close(fd);
            continue;
        }
        // The descriptor stays open on purpose, since closing it would free the lock.
        m_lockFd = fd;
        m_lockPath = lockPath;
        return folder;
    }
    QVLogError("Error: cannot make an entity store folder in %s", qPrintable(entities));
    return {};
}

void QVFilesManager::releaseLocked()
{
    if (!m_instanceDirectory.isEmpty())
        QDir(m_instanceDirectory).removeRecursively();
    // The lock file is unlinked while still locked. Closing first would let another process lock
    // it, and the unlink would then take away a lock in use. The resets below make a second call
    // harmless.
    if (m_lockFd >= 0) {
        ::unlink(QFile::encodeName(m_lockPath).constData());
        ::close(m_lockFd);
    }
    m_lockFd = -1;
    m_lockPath.clear();
    m_instanceDirectory.clear();
}

void QVFilesManager::removeInstanceDirectory()
{
    std::lock_guard lock(m_mutex);
    releaseLocked();
}

int QVFilesManager::removeStaleInstanceDirectories()
{
    // Must come before the lock_guard, because this call takes m_mutex itself.
    const QString entities = entitiesDirectoryPath();
    if (entities.isEmpty())
        return 0;
    std::lock_guard lock(m_mutex);
    int removed = 0;
    const QDir dir(entities);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (info.absoluteFilePath() == m_instanceDirectory || info.isSymLink())
            continue;
        const QString lockPath = dir.filePath(info.fileName() + lockSuffix);
        // A folder without a lock file counts as stale, since makeInstanceDirectoryLocked creates
        // the lock before the folder. If the lock file exists but cannot be opened or locked, the
        // folder is left alone.
        const bool hasLock = QFileInfo::exists(lockPath);
        const int fd = hasLock ? tryLock(lockPath, false) : -1;
        if (hasLock && fd < 0)
            continue; // a live instance holds it
        QDir(info.absoluteFilePath()).removeRecursively();
        if (fd >= 0) {
            ::unlink(QFile::encodeName(lockPath).constData());
            ::close(fd);
        }
        ++removed;
    }
    // Locks left without their folder.
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*") + lockSuffix}, QDir::Files | QDir::Hidden)) {
        // completeBaseName cuts the last suffix, so "4242-00ff.lock" is matched with folder
        // "4242-00ff". A lock whose maker has not yet called flock can be taken here; the maker
        // notices through its inode comparison and tries another name.
        if (info.absoluteFilePath() == m_lockPath || QFileInfo::exists(dir.filePath(info.completeBaseName())))
            continue;
        const int fd = tryLock(info.absoluteFilePath(), false);
        if (fd < 0)
            continue;
        ::unlink(QFile::encodeName(info.absoluteFilePath()).constData());
        ::close(fd);
    }
    return removed;
}
