// Style packages: the archive is unpacked and loaded; nothing may be written
// outside the unpack folder, and no resource path may leave its package.
#include "FuzzSupport.h"

#include "library/styles/QVStylesManager.h"
#include "vexa/QVPreset.h"

#include <QDirIterator>
#include <QFileInfo>

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString root = fuzzScratchFolder() + "/styles";
    // A tree left by the previous input would make this run's outcome depend on it, so each run
    // starts from nothing.
    QDir(root).removeRecursively();
    const QString user = root + "/user", unpack = root + "/unpack", outside = root + "/outside";
    for (const QString& folder : {user, unpack, outside})
        QDir().mkpath(folder);
    // The input becomes the only file in the user styles folder. It is closed before the manager
    // exists, so that no bytes are still buffered when the package is read.
    QFile package(user + "/Fuzz.vstyle");
    package.open(QIODevice::WriteOnly);
    package.write(reinterpret_cast<const char*>(data), qint64(size));
    package.close();

    QVStylesManager::Configuration configuration;
    // This folder is not created above, so it supplies no styles of its own.
    configuration.resourcesPath = root + "/no-bundle";
    configuration.userStylesDirectoryPath = user;
    configuration.temporaryParentPath = unpack;
    QVStylesManager manager(configuration);
    for (const auto& style : manager.styles()) {
        const QVariantMap resources = style->layersInfo().value(QStringLiteral("CachedResources")).toMap();
        // The slash after the folder name keeps a sibling such as "unpack-2" from passing as
        // inside.
        for (const QVariant& path : resources)
            if (!QFileInfo(path.toString()).absoluteFilePath().startsWith(unpack + QLatin1Char('/')))
                std::abort(); // a resource outside its package
        (void)manager.iconForStyle(style);
    }
    // Hidden entries count too, and the default order by name is what the expected list relies on.
    const QStringList top = QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (!QDir(outside).isEmpty() || top != QStringList({"outside", "unpack", "user"})) {
        std::fprintf(stderr, "written outside the unpack folder: %s\n", qPrintable(top.join(", ")));
        std::abort();
    }
    return 0;
}
