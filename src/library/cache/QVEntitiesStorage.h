#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <utility>

class QVFilesManager;

// The second tier of the image cache: an append-only data file
// "EntitiesStorage.data" of entity archives and an in-memory map from key to
// the byte range of the key's latest archive. The folder is this instance's
// own (QVFilesManager), so two instances never share a store.
//
// The file does not grow without bound: once it passes compactionThreshold
// bytes and more than half of it is unreferenced, the live archives are
// copied into a new file that replaces it. Live archives are capped too:
// when they pass maxLiveBytes, the oldest-written keys are dropped until
// half the cap is left (never the key just written) and the file is
// compacted. A dropped key reads as "no entry", as after a per-key cleanup;
// readers never depend on the store (it only seeds an update's entity).
//
// Thread-safe: every file and map access is serialised by one lock; reads
// and appends are synchronous, cleanups are ordered before any later call.
class QVEntitiesStorage {
public:
    static constexpr qint64 defaultCompactionThreshold = qint64(512) << 20;
    static constexpr qint64 defaultMaxLiveBytes = qint64(4) << 30;

    // directory: a function answering the folder the files live in (asked on
    // every access, so a folder removed meanwhile is made again).
    explicit QVEntitiesStorage(std::function<QString()> directory,
                               qint64 compactionThreshold = defaultCompactionThreshold,
                               qint64 maxLiveBytes = defaultMaxLiveBytes);

    // The store in this instance's folder of QVFilesManager::sharedManager().
    static QVEntitiesStorage& shared();

    static const QString dataFileName;
    static const QString mapFileName;

    // The latest archive of the key, or nothing (no entry, unreadable file,
    // a range outside the file, or a short read).
    std::optional<QByteArray> readEntityDataForKey(const QString& key);
    // Appends and points the key at the new bytes; false (map unchanged) for
    // empty data, an unwritable file or a short write.
    bool writeEntityData(const QByteArray& data, const QString& key);

    // Writes the map atomically as a property list when it has changes. No
    // component calls it in a run.
    void saveMapAsync(bool async);
    void saveMap();

    // Empties the map and deletes the data file.
    void cleanupEntitiesStorage();
    // Drops the map entries of every key that begins with the path's MD5.
    void cleanupEntitiesStorageWithPath(const QString& path);
    void cleanupEntitiesStorageForKey(const QString& key);

    // For tests and the benchmark.
    QHash<QString, std::pair<quint64, quint64>> storageMap();
    qint64 dataFileSize();
    QString directoryPath() const;

private:
    QString dataPathLocked() const;
    void loadMapLocked();
    void compactIfNeededLocked(qint64 fileSize);
    void compactLocked();
    // Drops the oldest keys but `keep` while the live bytes exceed the cap;
    // true when any went.
    bool capLiveBytesLocked(const QString& keep);

    std::function<QString()> m_directory;
    const qint64 m_compactionThreshold;
    const quint64 m_maxLiveBytes;
    std::mutex m_mutex;
    void setEntryLocked(const QString& key, std::pair<quint64, quint64> range);
    QHash<QString, std::pair<quint64, quint64>>::iterator removeEntryLocked(
        QHash<QString, std::pair<quint64, quint64>>::iterator it);

    QHash<QString, std::pair<quint64, quint64>> m_map;
    quint64 m_liveBytes = 0; // sum of the map's lengths
    bool m_mapLoaded = false;
    bool m_mapHasChanges = false;
};
