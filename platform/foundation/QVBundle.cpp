/*
 * Finds resource folders, reads their Info.plist and answers questions from it. The constructor
 * fixes the absolute folder path and the dictionary; the other methods work from these two. The
 * main bundle is located once and kept, and the image engine's bundle is searched for below it.
 * Resource lookups go through pathForResource, which confines them to the folder, and plist
 * resources build on that.
 */
#include "foundation/QVBundle.h"

#include "foundation/QVInterfaceRegistry.h"
#include "foundation/QVLog.h"
#include "foundation/QVPropertyList.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

#ifndef VANTOREL_BUNDLE_RESOURCES
#define VANTOREL_BUNDLE_RESOURCES ""
#endif

namespace {

const QString kInfoPlist = QStringLiteral("Info.plist");
const QString kVexaIdentifier = QStringLiteral("com.vantorel.VEXAResources");

// Read from /proc so the bundle can be found before any QCoreApplication exists.
QString executableDirectory()
{
    // One byte is held back, but readlink writes no terminator; the returned length marks the end
    // of the path.
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(buffer, int(n))).absolutePath();
}

bool hasInfoPlist(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(kInfoPlist)).isFile();
}

} // namespace

// The path is made absolute and cleaned because pathForResource compares against it as a prefix.
// Without a readable Info.plist the bundle still exists, with its path set and its dictionary
// empty, so callers that care must check isValid().
QVBundle::QVBundle(const QString& path)
    : m_path(QDir::cleanPath(QFileInfo(path).absoluteFilePath()))
{
    QVError error;
    const QString infoPath = QDir(m_path).filePath(kInfoPlist);
    if (const auto info = QVPropertyList::readDictionaryFile(infoPath, &error)) {
        m_info = *info;
        m_valid = true;
    } else {
        QVLogWarning("bundle at %s has no readable Info.plist: %s", qPrintable(m_path),
                     qPrintable(error.localizedDescription()));
    }
}

// The environment variable wins without a check for Info.plist, while the two folders near the
// executable count only if they hold one. An executable in /opt/app/bin gives
// /opt/app/share/vantorel first, then /opt/app/bin/resources.
QString QVBundle::locateMainBundlePath()
{
    const QString fromEnv = qEnvironmentVariable("VANTOREL_RESOURCES");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QString exeDir = executableDirectory();
    if (!exeDir.isEmpty()) {
        const QString installed = QDir::cleanPath(exeDir + QStringLiteral("/../share/vantorel"));
        if (hasInfoPlist(installed))
            return installed;
        const QString beside = QDir::cleanPath(exeDir + QStringLiteral("/resources"));
        if (hasInfoPlist(beside))
            return beside;
    }
    return QString::fromUtf8(VANTOREL_BUNDLE_RESOURCES);
}

const QVBundle& QVBundle::mainBundle()
{
    // Initialised once even if several threads arrive together, and never deleted, so the
    // reference stays good until the process ends.
    static const auto* bundle = new QVBundle(locateMainBundlePath());
    return *bundle;
}

const QVBundle* QVBundle::vexaResourcesBundle()
{
    // A null result is kept too: the search is not repeated after a failure.
    static const QVBundle* bundle = []() -> const QVBundle* {
        const QString root = mainBundle().resourcePath();
        // The subfolder is tried before the root, and either counts only if its own Info.plist
        // carries the expected identifier.
        for (const QString& candidate : {QDir(root).filePath(QStringLiteral("VEXAResources")), root}) {
            auto* found = new QVBundle(candidate);
            if (found->isValid() && found->bundleIdentifier() == kVexaIdentifier)
                return found;
            delete found;
        }
        QVLogWarning("no resource bundle with identifier %s below %s", qPrintable(kVexaIdentifier),
                     qPrintable(root));
        return nullptr;
    }();
    return bundle;
}

QString QVBundle::bundleIdentifier() const
{
    return m_info.value(QStringLiteral("CFBundleIdentifier")).toString();
}

QString QVBundle::bundleName() const
{
    return m_info.value(QStringLiteral("CFBundleName")).toString();
}

QString QVBundle::pathForResource(const QString& name, const QString& type, const QString& subdirectory) const
{
    // System path calls stop at a null character, so a name containing one could not denote the
    // file it spells.
    if (name.isEmpty() || name.contains(QChar(0)) || subdirectory.contains(QChar(0)))
        return QString();
    QString fileName = name;
    // Types "png" and ".png" both turn "icon" into "icon.png".
    if (!type.isEmpty())
        fileName += (type.startsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) + type;
    const QString relative = subdirectory.isEmpty() ? fileName : subdirectory + QLatin1Char('/') + fileName;
    const QString candidate = QDir::cleanPath(m_path + QLatin1Char('/') + relative);
    // Cleaning has already folded "..", so in bundle /a/b the name "../c" becomes /a/c and is
    // refused. The slash in the prefix also keeps out a sibling such as /a/bc.
    if (!candidate.startsWith(m_path + QLatin1Char('/')))
        return QString();
    return QFileInfo::exists(candidate) ? candidate : QString();
}

// Asks the shared registry and no file, so the answer is the same for every bundle.
bool QVBundle::containsNibWithName(const QString& name) const
{
    return !name.isEmpty() && QVInterfaceRegistry::shared().containsInterface(name);
}

std::optional<QVariantMap> QVBundle::dictionaryFromPlistNamed(const QString& name) const
{
    const QString path = pathForResource(name, QStringLiteral("plist"));
    // A missing resource is answered silently; one that exists but cannot be read is logged below.
    if (path.isEmpty())
        return std::nullopt;
    QVError error;
    auto dict = QVPropertyList::readDictionaryFile(path, &error);
    if (!dict)
        QVLogWarning("resource %s unreadable: %s", qPrintable(path), qPrintable(error.localizedDescription()));
    return dict;
}

QStringList QVBundle::acceptedFileExtensions() const
{
    QStringList result;
    const QVariantList types = m_info.value(QStringLiteral("CFBundleDocumentTypes")).toList();
    for (const QVariant& type : types) {
        const QVariantList extensions = type.toMap().value(QStringLiteral("CFBundleTypeExtensions")).toList();
        for (const QVariant& extension : extensions) {
            const QString lower = extension.toString().toLower();
            // Compared after lower-casing, so "JPG" followed by "jpg" leaves one entry. Missing
            // keys become empty lists and add nothing.
            if (!lower.isEmpty() && !result.contains(lower))
                result.append(lower);
        }
    }
    return result;
}
