/*
 * Lists folders through QDir and hands each visible entry to the caller's block, a folder before
 * its contents. Both public overloads end in the recursive walk(), which asks QVIsPackageAtPath()
 * before it enters a subfolder.
 */
#include "foundation/QVFileManager.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Returns false only when block asked to stop; each level passes that up, so one stop ends the
// whole recursion.
bool walk(const QString& directory, bool descend, const QVFilePathBlock& block)
{
    const QDir dir(directory);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().startsWith(QLatin1Char('.')))
            continue;
        bool stop = false;
        const QString path = entry.filePath();
        block(path, stop);
        if (stop)
            return false;
        // The block has already received the package or link itself; only its contents are left
        // out.
        if (descend && entry.isDir() && !entry.isSymLink() && !QVIsPackageAtPath(path))
            if (!walk(path, true, block))
                return false;
    }
    return true;
}

} // namespace

QStringList QVPackageExtensions()
{
    return {QStringLiteral("app"),          QStringLiteral("bundle"),   QStringLiteral("framework"),
            QStringLiteral("plugin"),       QStringLiteral("kext"),     QStringLiteral("photoslibrary"),
            QStringLiteral("photolibrary"), QStringLiteral("aplibrary"), QStringLiteral("lrdata"),
            QStringLiteral("rtfd")};
}

bool QVIsPackageAtPath(const QString& path)
{
    const QFileInfo info(path);
    // Only the part after the last dot counts: a folder "Foo.APP" gives "app" and matches, a plain
    // file of that name does not.
    return info.isDir() && QVPackageExtensions().contains(info.suffix().toLower());
}

void QVEnumerateFilePathsInDirectory(const QString& directory, bool skipDirectories, const QVFilePathBlock& block)
{
    // QDir takes an empty path as the current directory, which would then be listed.
    if (!block || directory.isEmpty())
        return;
    walk(directory, !skipDirectories, block);
}

void QVEnumerateFilePathsInDirectory(const QString& directory, const QVFilePathBlock& block)
{
    QVEnumerateFilePathsInDirectory(directory, true, block);
}
