/*
 * Hands out newly created files inside one private temporary folder that is made on demand.
 * createFile and remove both get the folder from path(), which makes it under m_mutex and makes it
 * again if it has vanished from disk. removeAll drops it under the same mutex.
 */
#include "export/share/QVShareTempFolder.h"

#include "library/intake/QVPrivateFolder.h"
#include "library/intake/QVSafeFileName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

QVShareTempFolder::QVShareTempFolder(QString parent) : m_parent(std::move(parent)) {}
QVShareTempFolder::~QVShareTempFolder() = default;

QVShareTempFolder& QVShareTempFolder::shared()
{
    // Never deleted, so the destructor does not run for this instance; its folder goes through the
    // aboutToQuit connection, which needs the application object to exist at the first call.
    static QVShareTempFolder* folder = [] {
        auto* made = new QVShareTempFolder;
        // The mail fallback's client reads the files after the share, so
        // they stay until the application quits.
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, [made] { made->removeAll(); });
        return made;
    }();
    return *folder;
}

QString QVShareTempFolder::path()
{
    std::lock_guard lock(m_mutex);
    if (!m_folder || !QFileInfo(m_folder->path()).isDir())
        m_folder = QVMakePrivateFolder(m_parent, QStringLiteral("vantorel-share"), "share files");
    return m_folder ? m_folder->path() : QString();
}

QString QVShareTempFolder::createFile(const QString& baseName, const QString& extension)
{
    const QString folder = path();
    if (folder.isEmpty())
        return QString();
    QString base = QVSafeFileName(baseName);
    if (base.isEmpty())
        base = QStringLiteral("photo");
    // For "beach" and "jpg" this tries beach.jpg, beach-2.jpg and so on up to beach-9999.jpg. The
    // lock is no longer held here; O_EXCL is what gives two threads different names.
    for (int n = 1; n < 10000; ++n) {
        const QString name = (n == 1 ? base : QStringLiteral("%1-%2").arg(base).arg(n)) +
                             (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
        const QString candidate = QDir(folder).filePath(name);
        const int fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              0600);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        // Only a taken name is worth another number; other errors would just repeat.
        if (errno != EEXIST)
            return QString();
    }
    return QString();
}

void QVShareTempFolder::remove(const QStringList& files)
{
    // Only direct children of the folder match, since the parent paths are compared whole.
    const QString folder = path();
    for (const QString& file : files) {
        // Only our own files: nothing outside the private folder is touched.
        if (QFileInfo(file).absolutePath() == QFileInfo(folder).absoluteFilePath())
            QFile::remove(file);
    }
}

void QVShareTempFolder::removeAll()
{
    std::lock_guard lock(m_mutex);
    m_folder.reset();
}
