/*
 * Works out the user's data and cache folders and makes named folders below them on demand. The
 * three directory functions choose a base and a name, then share madeFolder(), which checks the
 * name, creates the path and restricts it to its owner. They return an empty string on a refused
 * name or a failed creation, so callers must check before appending to the result.
 */
#include "foundation/QVPaths.h"

#include "foundation/QVBundle.h"
#include "foundation/QVLog.h"

#include <QDir>
#include <QFile>

namespace QVPaths {
namespace {

QString xdgFolder(const char* variable, const char* fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    // The XDG rules ignore relative values.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + QLatin1String(fallbackBelowHome));
}

QString madeFolder(const QString& base, const QString& name)
{
    if (!isUsableFolderName(name)) {
        QVLogWarning("refusing folder name \"%s\"", qPrintable(name));
        return QString();
    }
    const QString path = base + QLatin1Char('/') + name;
    if (!QDir().mkpath(path)) {
        QVLogError("cannot make folder %s", qPrintable(path));
        return QString();
    }
    // Applied on each call, so a folder that already existed is narrowed to its owner too.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QString orMainBundleIdentifier(const QString& bundleIdentifier)
{
    return bundleIdentifier.isEmpty() ? QVBundle::mainBundle().bundleIdentifier() : bundleIdentifier;
}

} // namespace

QString dataHome() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }
QString cacheHome() { return xdgFolder("XDG_CACHE_HOME", ".cache"); }

QString appGroupIdentifier(const QString& containerIdentifier, const QString& bundleIdentifier)
{
    QString joined = QStringLiteral("%1.%2").arg(containerIdentifier, bundleIdentifier);
    // With "group" and "org.demo.photoextension" this gives "group.org.demo", the same identifier
    // as for "org.demo", so both resolve to one folder.
    joined.remove(QStringLiteral(".photoextension"));
    return joined;
}

bool isUsableFolderName(const QString& identifier)
{
    // Keeps the name a single component directly below the base: "..", or "a/b", would lead
    // elsewhere.
    return !identifier.isEmpty() && identifier != QLatin1String(".") && identifier != QLatin1String("..")
        && !identifier.contains(QLatin1Char('/')) && !identifier.contains(QChar(0));
}

QString containerDirectoryForGroup(const QString& groupIdentifier)
{
    return madeFolder(dataHome(), groupIdentifier);
}

QString applicationSupportDirectory(const QString& bundleIdentifier)
{
    return madeFolder(dataHome(), orMainBundleIdentifier(bundleIdentifier));
}

QString cachesDirectory(const QString& bundleIdentifier)
{
    return madeFolder(cacheHome(), orMainBundleIdentifier(bundleIdentifier));
}

} // namespace QVPaths
