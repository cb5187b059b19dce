/*
 * Stores each archive by appending it to the data file and pointing the key's map entry at the new
 * byte range. Replacing or removing a key only changes the map, so its old bytes stay behind as
 * dead space until compaction rewrites the file. The map is loaded from disk on first use, and
 * every change to it goes with a matching change to the live-byte total that drives the cap and
 * compaction. Methods ending in Locked run with the non-recursive mutex already held by their
 * caller.
 */
#include "library/cache/QVEntitiesStorage.h"

#include "library/cache/QVFilesManager.h"
#include "library/entities/QVKeyedArchiver.h"
#include "library/entities/QVKeyedUnarchiver.h"

#include "foundation/QVLog.h"
#include "foundation/QVStringUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <vector>

const QString QVEntitiesStorage::dataFileName = QStringLiteral("EntitiesStorage.data");
const QString QVEntitiesStorage::mapFileName = QStringLiteral("EntitiesStorage.map");

QVEntitiesStorage::QVEntitiesStorage(std::function<QString()> directory, qint64 compactionThreshold,
                                     qint64 maxLiveBytes)
    : m_directory(std::move(directory))
    , m_compactionThreshold(compactionThreshold)
    , m_maxLiveBytes(quint64(std::max<qint64>(maxLiveBytes, 1)))
{
}

QVEntitiesStorage& QVEntitiesStorage::shared()
{
    static QVEntitiesStorage* instance = [] {
        // Folders left by other instances are cleared once, before this store is created; its own
        // folder is only looked up when a method needs it.
        QVFilesManager::sharedManager().removeStaleInstanceDirectories();
        auto* storage = new QVEntitiesStorage([] { return QVFilesManager::sharedManager().instanceDirectoryPath(); });
        QVLogDebug("Singleton created %p", static_cast<void*>(storage));
        return storage;
    }();
    return *instance;
}

QString QVEntitiesStorage::directoryPath() const
{
    return m_directory ? m_directory() : QString();
}

QString QVEntitiesStorage::dataPathLocked() const
{
    const QString directory = directoryPath();
    if (directory.isEmpty())
        return {};
    QDir().mkpath(directory);
    const QString path = QDir(directory).filePath(dataFileName);
    // WriteOnly truncates, so the file is opened here only when it does not exist yet. An empty
    // path is returned when there is no folder, and the callers' open then fails.
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
    }
    return path;
}

namespace {

// A range from a damaged map, or one the file no longer holds.
bool rangeFitsFile(quint64 offset, quint64 length, quint64 fileSize)
{
    // The end is checked by subtraction because offset + length could wrap around. In a file of
    // 100 bytes, offset 90 with length 10 fits and length 11 does not.
    return length > 0 && length <= quint64(QVKeyedUnarchiver::maxArchiveSize) && offset <= fileSize
        && length <= fileSize - offset;
}

} // namespace

void QVEntitiesStorage::loadMapLocked()
{
    if (m_mapLoaded)
        return;
    // Set before anything is read, so a missing or unreadable map is tried once and the store then
    // carries on with an empty one.
    m_mapLoaded = true;
    const QString directory = directoryPath();
    if (directory.isEmpty())
        return;
    QFile file(QDir(directory).filePath(mapFileName));
    if (!file.open(QIODevice::ReadOnly) || file.size() > QVKeyedUnarchiver::maxArchiveSize)
        return;
    const auto coder = QVKeyedUnarchiver::forReadingFromData(file.readAll());
    if (!coder)
        return;
    const quint64 dataSize = quint64(std::max<qint64>(QFileInfo(QDir(directory).filePath(dataFileName)).size(), 0));
    for (const QString& key : coder->allKeys()) {
        const std::optional<QVariant> value = coder->decodeObject(key);
        if (!value || value->typeId() != QMetaType::QVariantList)
            continue;
        const QVariantList pair = value->toList();
        if (pair.size() != 2 || pair[0].typeId() != QMetaType::LongLong || pair[1].typeId() != QMetaType::LongLong)
            continue;
        // A negative number becomes a huge unsigned value here and is rejected by the range check
        // below.
        const quint64 offset = quint64(pair[0].toLongLong());
        const quint64 length = quint64(pair[1].toLongLong());
        if (!rangeFitsFile(offset, length, dataSize))
            continue; // damaged: counting it would throw the live-byte budget off
        setEntryLocked(key, {offset, length});
    }
}

void QVEntitiesStorage::setEntryLocked(const QString& key, std::pair<quint64, quint64> range)
{
    const auto it = m_map.constFind(key);
    // The replaced range must leave the total first: a key going from 300 to 500 bytes raises it
    // by 200, not 500.
    if (it != m_map.cend())
        m_liveBytes -= it->second;
    m_map.insert(key, range);
    m_liveBytes += range.second;
}

QHash<QString, std::pair<quint64, quint64>>::iterator QVEntitiesStorage::removeEntryLocked(
    QHash<QString, std::pair<quint64, quint64>>::iterator it)
{
    // The length is subtracted before the erase, which invalidates the iterator.
    m_liveBytes -= it->second;
    return m_map.erase(it);
}

std::optional<QByteArray> QVEntitiesStorage::readEntityDataForKey(const QString& key)
{
    QVLogDebug("Read storage for key: %s", qPrintable(key));
    std::lock_guard lock(m_mutex);
    loadMapLocked();
    const auto it = m_map.constFind(key);
    if (it == m_map.cend())
        return std::nullopt;
    const auto [offset, length] = *it;
    QFile file(dataPathLocked());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The file may have changed since the range was recorded, so it is checked again before a
    // buffer of that length is requested. A failed read leaves the map entry in place.
    if (!rangeFitsFile(offset, length, quint64(file.size())))
        return std::nullopt;
    if (!file.seek(qint64(offset)))
        return std::nullopt;
    QByteArray bytes = file.read(qint64(length));
    if (quint64(bytes.size()) != length)
        return std::nullopt;
    return bytes;
}

bool QVEntitiesStorage::writeEntityData(const QByteArray& data, const QString& key)
{
    QVLogDebug("Write storage for key: %s", qPrintable(key));
    if (key.isEmpty())
        return false;
    std::lock_guard lock(m_mutex);
    loadMapLocked();
    QFile file(dataPathLocked());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // Append mode writes at the end, so the size before the write is the new archive's offset.
    const qint64 start = file.size();
    const qint64 written = data.isEmpty() ? 0 : file.write(data);
    // Flushing pushes buffered bytes out, so that the size taken next reflects what reached the
    // file.
    const bool flushed = file.flush();
    const qint64 end = file.size();
    file.close();
    // Empty data fails here because the file does not grow. After a partial write the stray bytes
    // are unreferenced, and the next append starts behind them.
    if (!flushed || written != data.size() || end <= start || end - start != data.size())
        return false;
    setEntryLocked(key, {quint64(start), quint64(end - start)});
    m_mapHasChanges = true;
    // Dropping keys for the cap compacts at once, whatever the file size; otherwise the threshold
    // decides. The file is closed by now, as compaction may replace it.
    if (capLiveBytesLocked(key))
        compactLocked();
    else
        compactIfNeededLocked(end);
    return true;
}

bool QVEntitiesStorage::capLiveBytesLocked(const QString& keep)
{
    if (m_liveBytes <= m_maxLiveBytes)
        return false;
    // Appends only ever go to the end, and compaction keeps their order, so
    // the offset orders the keys by when they were written.
    std::vector<std::pair<quint64, QString>> byAge;
    byAge.reserve(size_t(m_map.size()));
    for (auto it = m_map.cbegin(); it != m_map.cend(); ++it)
        if (it.key() != keep)
            byAge.emplace_back(it->first, it.key());
    std::sort(byAge.begin(), byAge.end());
    // Going down to half the cap leaves room for many writes before the next drop. With a cap of 4
    // GiB and five archives of 1 GiB, the three oldest go and 2 GiB remain.
    const quint64 target = m_maxLiveBytes / 2;
    qsizetype dropped = 0;
    for (const auto& [offset, key] : byAge) {
        if (m_liveBytes <= target)
            break;
        removeEntryLocked(m_map.find(key));
        ++dropped;
    }
    QVLogWarning("Entity store passed %llu live bytes; dropped its %lld oldest archives",
                 static_cast<unsigned long long>(m_maxLiveBytes), static_cast<long long>(dropped));
    // False when the kept key is the only one, even if it exceeds the cap by itself.
    return dropped > 0;
}

void QVEntitiesStorage::compactIfNeededLocked(qint64 fileSize)
{
    if (fileSize <= m_compactionThreshold)
        return;
    // A file of 600 MiB with 300 MiB live is compacted, since 600 is not above 600; with 301 MiB
    // live it is left alone.
    if (m_liveBytes * 2 > quint64(fileSize))
        return;
    compactLocked();
}

void QVEntitiesStorage::compactLocked()
{
    std::vector<std::pair<std::pair<quint64, quint64>, QString>> entries;
    entries.reserve(size_t(m_map.size()));
    for (auto it = m_map.cbegin(); it != m_map.cend(); ++it)
        entries.emplace_back(it.value(), it.key());
    // Sorting by offset keeps the write order in the new file, which capLiveBytesLocked relies on
    // to find the oldest keys.
    std::sort(entries.begin(), entries.end());

    const QString path = dataPathLocked();
    QFile source(path);
    // QSaveFile writes to a temporary file and replaces the original only on commit, so each early
    // return leaves the old file and the map's ranges in agreement.
    QSaveFile target(path);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
        return;
    QHash<QString, std::pair<quint64, quint64>> moved;
    moved.reserve(m_map.size());
    quint64 position = 0;
    const quint64 sourceSize = quint64(source.size());
    for (const auto& [range, key] : entries) {
        // Never allocate what the file cannot hold.
        if (!rangeFitsFile(range.first, range.second, sourceSize) || !source.seek(qint64(range.first)))
            continue;
        const QByteArray bytes = source.read(qint64(range.second));
        if (quint64(bytes.size()) != range.second)
            continue; // unreadable already; it is dropped as a read would drop it
        if (target.write(bytes) != bytes.size()) {
            target.cancelWriting();
            return;
        }
        // Ranges are packed without gaps: (100, 50) and (300, 20) become (0, 50) and (50, 20), and
        // the live total ends at 70.
        moved.insert(key, {position, range.second});
        position += range.second;
    }
    source.close();
    if (!target.commit()) {
        QVLogWarning("Error: compacting the entity store failed");
        return;
    }
    // The new offsets are valid only for the new file, so the map is swapped after the commit has
    // succeeded.
    m_map = std::move(moved);
    m_liveBytes = position;
    m_mapHasChanges = true;
}

void QVEntitiesStorage::saveMapAsync(bool)
{
    // Serialised by the lock; there is nothing to gain from a second thread.
    saveMap();
}

void QVEntitiesStorage::saveMap()
{
    std::lock_guard lock(m_mutex);
    // The flag is set only after the map has been loaded, so a store that was never used cannot
    // overwrite a saved map with an empty one.
    if (!m_mapHasChanges)
        return;
    m_mapHasChanges = false;
    const QString directory = directoryPath();
    if (directory.isEmpty())
        return;
    QVKeyedArchiver coder;
    // Both numbers are stored as qint64 because loadMapLocked accepts only pairs of LongLong.
    for (auto it = m_map.cbegin(); it != m_map.cend(); ++it)
        coder.encodeObject(QVariantList{qint64(it.value().first), qint64(it.value().second)}, it.key());
    QSaveFile file(QDir(directory).filePath(mapFileName));
    if (!file.open(QIODevice::WriteOnly) || file.write(coder.finishEncoding()) < 0 || !file.commit())
        QVLogWarning("Error: %s", qPrintable(file.errorString()));
}

void QVEntitiesStorage::cleanupEntitiesStorage()
{
    std::lock_guard lock(m_mutex);
    // Loading first marks the map as loaded; otherwise the next call would bring the saved entries
    // back after the clear.
    loadMapLocked();
    m_map.clear();
    m_liveBytes = 0;
    const QString directory = directoryPath();
    if (directory.isEmpty())
        return;
    QFile file(QDir(directory).filePath(dataFileName));
    if (file.exists() && !file.remove())
        QVLogWarning("Error: %s", qPrintable(file.errorString()));
}

void QVEntitiesStorage::cleanupEntitiesStorageWithPath(const QString& path)
{
    const QString prefix = QVStringMD5(path);
    std::lock_guard lock(m_mutex);
    loadMapLocked();
    // Only entries go; their bytes remain in the data file and count as dead space for the next
    // compaction check.
    for (auto it = m_map.begin(); it != m_map.end();)
        it = it.key().startsWith(prefix) ? removeEntryLocked(it) : std::next(it);
}

void QVEntitiesStorage::cleanupEntitiesStorageForKey(const QString& key)
{
    std::lock_guard lock(m_mutex);
    loadMapLocked();
    const auto it = m_map.find(key);
    if (it != m_map.end())
        removeEntryLocked(it);
}

QHash<QString, std::pair<quint64, quint64>> QVEntitiesStorage::storageMap()
{
    std::lock_guard lock(m_mutex);
    loadMapLocked();
    // Returned by value, so the caller can walk it without holding the lock.
    return m_map;
}

qint64 QVEntitiesStorage::dataFileSize()
{
    std::lock_guard lock(m_mutex);
    const QString directory = directoryPath();
    // Builds the path itself because dataPathLocked would create the folder and file; a file that
    // does not exist counts as 0 bytes.
    return directory.isEmpty() ? 0 : QFileInfo(QDir(directory).filePath(dataFileName)).size();
}
