// The entity store's two files as a damaged run leaves them: the first half
// of the input is the map, the rest the data. Reads, writes and compaction
// must stay within the data file.
#include "FuzzSupport.h"

#include "library/cache/QVEntitiesStorage.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzzBytes(data, size);
    const qsizetype split = input.size() / 2;
    const QString folder = fuzzScratchFolder() + "/store";
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (const auto& [name, bytes] : {std::pair{QStringLiteral("EntitiesStorage.map"), input.left(split)},
                                      std::pair{QStringLiteral("EntitiesStorage.data"), input.mid(split)}}) {
        QFile file(folder + QLatin1Char('/') + name);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    QVEntitiesStorage storage([folder] { return folder; }, 64, 4096);
    for (const QString& key : storage.storageMap().keys())
        (void)storage.readEntityDataForKey(key);
    storage.writeEntityData(QByteArray(100, 'x'), QStringLiteral("new")); // may compact
    storage.saveMapAsync(false);
    return 0;
}
