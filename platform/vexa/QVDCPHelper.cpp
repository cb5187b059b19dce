/*
 * Copies a camera profile into the user's profile folder once its size, target name and content
 * have passed their checks. The folder is either the default location or a process-wide override,
 * and one mutex guards that override. A failed copy gives an empty string.
 */
#include "vexa/QVDCPHelper.h"

#include "foundation/QVLog.h"
#include "vexa/ops/style/QVDCPProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <mutex>

namespace {

// The whole file is read into memory, so this also bounds the memory a copy takes.
constexpr qint64 kMaxProfileBytes = 64 * 1024 * 1024;

std::mutex& folderMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Hands out the shared string itself, so callers must hold folderMutex() while they use it.
QString& folderOverride()
{
    static QString folder;
    return folder;
}

// Only the last path component survives; "." and ".." are refused.
QString safeFileName(const QString& name)
{
    // "a/b/x.dcp" becomes "x.dcp", while "a/" leaves nothing and is refused.
    QString last = name.section(QLatin1Char('/'), -1);
    last.remove(QChar(0));
    if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String(".."))
        return {};
    return last;
}

} // namespace

QString QVDCPHelper::userFolder()
{
    std::lock_guard lock(folderMutex());
    // An empty override means none is set, so setUserFolder() with an empty string brings back the
    // default.
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/vantorel/CameraProfiles");
}

void QVDCPHelper::setUserFolder(const QString& folder)
{
    std::lock_guard lock(folderMutex());
    folderOverride() = folder;
}

QString QVDCPHelper::copyDcpAtPath(const QString& path, const QString& toUserFolderWithName)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable() || info.size() <= 0 || info.size() > kMaxProfileBytes) {
        QVLogWarning("Camera profile %s is not usable", qUtf8Printable(path));
        return {};
    }
    const QString name = safeFileName(toUserFolderWithName.isEmpty() ? info.fileName() : toUserFolderWithName);
    if (name.isEmpty()) {
        QVLogWarning("Camera profile name \"%s\" is not a file name", qUtf8Printable(toUserFolderWithName));
        return {};
    }
    const QString folder = userFolder();
    if (!QDir().mkpath(folder))
        return {};
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = source.readAll();
    QString problem;
    // Parsed before the target is opened, so a broken profile cannot replace a good one of the
    // same name.
    if (!QVDCPProfile::parse(bytes, &problem)) {
        QVLogWarning("Camera profile %s is not usable: %s", qUtf8Printable(path), qUtf8Printable(problem));
        return {};
    }
    const QString target = QDir(folder).filePath(name);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure part way
    // leaves an existing target intact. Comparing with the size taken earlier also catches a
    // source that changed in length meanwhile.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
        || out.write(bytes) != info.size() || !out.commit()) {
        QVLogWarning("Cannot copy camera profile to %s", qUtf8Printable(target));
        return {};
    }
    return target;
}
