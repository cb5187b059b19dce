/*
 * Keeps event records in one file and tracks where each ends in m_eventMap, with
 * m_currentMetadataOffset equal to the last end, or 0 for an empty log. Saving, reading and
 * removing take the mutex, then the process lock, then compare the file with m_disk and reload it
 * if it differs. A save overwrites the old trailer in place; trimming, removal and repair go
 * through rewriteLocked(), which replaces the whole file. m_generation rises when earlier byte
 * ranges stop being valid, which turns older snapshots into no-ops.
 */
#include "telemetry/events/QVAppEventStorage.h"

#include "foundation/QVLog.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The trailer's "{L}" mark always fits in this many final bytes.
constexpr qsizetype kTailBytes = 16;
const QByteArray kRecordMagic = QByteArrayLiteral("bplist00");
constexpr qsizetype kPlistTrailerBytes = 32;
// Far above any real record (128 call-stack lines and a few fields); larger
// ones are not saved, so a scan of a damaged log never looks further.
constexpr qsizetype kMaxRecordBytes = 1 << 20;

// Most significant byte first: eight bytes ending in 01 02, the rest zero, give 1 * 256 + 2 = 258.
// The unsigned cast stops bytes above 127 from being sign-extended into the result.
quint64 bigEndian(const char* bytes)
{
    quint64 value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

// A binary property list ends with a 32-byte trailer that states where its
// offset table is; the list is complete when that table ends right before it.
bool endsLikePropertyList(const QByteArray& bytes, qsizetype start, qsizetype end)
{
    // Trailer layout as read here: bytes 0 to 4 zero, 6 the offset size, 7 the reference size,
    // then three 8-byte numbers for object count, top object and table offset.
    const qsizetype length = end - start;
    if (length < qsizetype(kRecordMagic.size()) + kPlistTrailerBytes)
        return false;
    const char* trailer = bytes.constData() + end - kPlistTrailerBytes;
    for (int i = 0; i < 5; ++i)
        if (trailer[i] != 0)
            return false;
    const int offsetSize = static_cast<unsigned char>(trailer[6]);
    const int refSize = static_cast<unsigned char>(trailer[7]);
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8)
        return false;
    const quint64 objects = bigEndian(trailer + 8);
    const quint64 top = bigEndian(trailer + 16);
    const quint64 tableOffset = bigEndian(trailer + 24);
    if (objects == 0 || top >= objects || objects > quint64(length) || tableOffset < quint64(kRecordMagic.size()))
        return false;
    // For example, 3 objects with 1-byte offsets and a table at 20 need 20 + 3 + 32 = 55 bytes, so
    // only a range of exactly 55 passes.
    return tableOffset + objects * quint64(offsetSize) + kPlistTrailerBytes == quint64(length);
}

bool isDecimal(const QByteArray& text)
{
    // Eighteen digits always fit a qint64, so the toLongLong() calls that follow this test cannot
    // overflow. Signs and spaces are refused too.
    if (text.isEmpty() || text.size() > 18)
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

// Serialises the steps of all processes on one log. Without a lock file
// (a read-only folder) the steps still run: one process is the usual case.
class QVAppEventStorage::ProcessLock {
public:
    // The lock sits on a file of its own because rewriteLocked() renames a new file over the log;
    // a lock on the log itself would stay with the replaced file. O_CLOEXEC keeps a program
    // started by exec from inheriting the descriptor and holding the lock on.
    explicit ProcessLock(const QString& logPath)
        : m_fd(::open(QFile::encodeName(logPath + QStringLiteral(".lock")).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        // flock() blocks until the lock is free and may be interrupted by a signal, hence the
        // retry. Any other error ends the loop and the step goes on without the lock.
        if (m_fd >= 0)
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~ProcessLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

private:
    // Negative when the lock file could not be opened; constructor and destructor then do nothing
    // with it.
    int m_fd;
};

// The bound is at least 1024 bytes, which also keeps the tail seek in loadLocked() from going
// below zero: a file counted as oversized is longer than 2048 bytes.
QVAppEventStorage::QVAppEventStorage(QString path, bool removePreviousLog, qint64 maxBytes)
    : m_path(std::move(path)), m_maxBytes(std::max<qint64>(maxBytes, 1024))
{
    std::lock_guard lock(m_mutex);
    ProcessLock processLock(m_path);
    openLocked(removePreviousLog);
}

// Expects both locks to be held. When deletion fails, the old log is loaded and used like any
// other.
void QVAppEventStorage::openLocked(bool removePreviousLog)
{
    if (removePreviousLog && QFile::exists(m_path) && !QFile::remove(m_path))
        QVLogWarning("could not delete the event log %s", qPrintable(logName()));
    loadLocked();
}

// Device and inode reveal a replaced file, size and modification time one written in place. The
// time is joined into nanoseconds: 2 s and 5 ns give 2000000005.
std::optional<QVAppEventStorage::DiskState> QVAppEventStorage::diskState() const
{
    struct stat info;
    if (::stat(QFile::encodeName(m_path).constData(), &info) != 0)
        return std::nullopt;
    return DiskState{quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                     qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

void QVAppEventStorage::rememberDiskLocked() { m_disk = diskState(); }

void QVAppEventStorage::syncWithDiskLocked()
{
    const std::optional<DiskState> now = diskState();
    // A failed stat() leads to a reload as well, and opening for read and write there creates the
    // missing file.
    if (now && now == m_disk)
        return;
    const QList<qint64> before = m_eventMap;
    const bool sameFile = now && m_disk && now->device == m_disk->device && now->inode == m_disk->inode;
    loadLocked();
    // Only appends keep the ranges handed out earlier; anything else
    // (rewritten, emptied, replaced) makes their snapshots stale.
    if (!sameFile || m_eventMap.mid(0, before.size()) != before)
        ++m_generation;
}

// Rebuilds the map and offset from the file and expects both locks to be held. The fields are
// cleared first, so an early return leaves an empty log in memory.
void QVAppEventStorage::loadLocked()
{
    m_eventMap.clear();
    m_currentMetadataOffset = 0;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadWrite)) {
        QVLogWarning("cannot open the event log %s: %s", qPrintable(logName()), qPrintable(file.errorString()));
        m_disk.reset();
        return;
    }
    // An unbounded log of an older run: only its newest part is worth reading.
    const bool oversized = file.size() > 2 * m_maxBytes;
    if (oversized) {
        // Past the records comes their offset list, which may be long itself.
        qint64 listBytes = 0;
        // The list length from the "{L}" mark widens the part read, so that about m_maxBytes of
        // records remain in it. With a 2 MiB bound and a 30000-byte list, the last 2 MiB + 30016
        // bytes are read.
        file.seek(file.size() - kTailBytes);
        const QByteArray tail = file.read(kTailBytes);
        const qsizetype open = tail.lastIndexOf('{');
        if (open >= 0 && tail.endsWith('}') && isDecimal(tail.mid(open + 1, tail.size() - open - 2)))
            listBytes = std::min<qint64>(tail.mid(open + 1, tail.size() - open - 2).toLongLong(), file.size());
        file.seek(std::max<qint64>(0, file.size() - m_maxBytes - listBytes - kTailBytes));
    }
    const QByteArray bytes = file.readAll();
    file.close();
    rememberDiskLocked();
    if (bytes.isEmpty())
        return;
    if (oversized) {
        // The read usually begins in the middle of a record; the scan passes over that fragment
        // and starts at the first complete one.
        const QList<QByteArray> newest = scanForRecords(bytes);
        QVLogWarning("event log %s was too large; kept its %lld newest records", qPrintable(logName()),
                     static_cast<long long>(newest.size()));
        if (!rewriteLocked(newest)) {
            m_eventMap.clear();
            m_currentMetadataOffset = 0;
        }
        return;
    }
    // The normal path: a valid trailer gives the map without decoding a single record.
    if (const std::optional<QList<qint64>> map = readMetadata(bytes)) {
        m_eventMap = *map;
        m_currentMetadataOffset = m_eventMap.isEmpty() ? 0 : m_eventMap.last();
        return;
    }
    const QList<QByteArray> records = scanForRecords(bytes);
    QVLogWarning("event log %s had no valid trailer; rebuilt with %lld records found in %lld bytes",
                 qPrintable(logName()), static_cast<long long>(records.size()), static_cast<long long>(bytes.size()));
    if (!rewriteLocked(records)) {
        // Keep the damaged bytes for another try; new saves start over.
        m_eventMap.clear();
        m_currentMetadataOffset = 0;
    }
}

// Ends 100 and 250 give "100,250{7}"; an empty list gives "{0}". The length counts the list only,
// not the braces.
QByteArray QVAppEventStorage::metadataSection(const QList<qint64>& endOffsets)
{
    QByteArray list;
    for (qsizetype i = 0; i < endOffsets.size(); ++i) {
        if (i)
            list += ',';
        list += QByteArray::number(endOffsets[i]);
    }
    return list + '{' + QByteArray::number(list.size()) + '}';
}

// Works backwards from the closing brace. In a 260-byte file ending in "100,250{7}" the brace
// opens at 257, the list starts at 257 - 7 = 250, and that equals the last offset, so the trailer
// is accepted. An empty file gives nullopt, though it is a valid log; loadLocked() handles it
// before calling.
std::optional<QList<qint64>> QVAppEventStorage::readMetadata(const QByteArray& file)
{
    if (file.isEmpty() || !file.endsWith('}'))
        return std::nullopt;
    const qsizetype tailStart = std::max<qsizetype>(0, file.size() - kTailBytes);
    const qsizetype open = file.lastIndexOf('{', file.size() - 2);
    if (open < tailStart)
        return std::nullopt;
    const QByteArray lengthText = file.mid(open + 1, file.size() - open - 2);
    if (!isDecimal(lengthText))
        return std::nullopt;
    const qint64 listLength = lengthText.toLongLong();
    const qint64 listStart = open - listLength;
    if (listStart < 0)
        return std::nullopt;
    QList<qint64> offsets;
    const QByteArray list = file.mid(listStart, listLength);
    if (!list.isEmpty()) {
        for (const QByteArray& piece : list.split(',')) {
            if (!isDecimal(piece))
                return std::nullopt;
            const qint64 end = piece.toLongLong();
            // Strictly rising ends rule out empty and overlapping records; the first is compared
            // with 0.
            if (end <= (offsets.isEmpty() ? 0 : offsets.last()))
                return std::nullopt;
            offsets << end;
        }
    }
    // The records must fill the file exactly up to the list.
    if ((offsets.isEmpty() ? 0 : offsets.last()) != listStart)
        return std::nullopt;
    return offsets;
}

QList<QByteArray> QVAppEventStorage::scanForRecords(const QByteArray& bytes)
{
    // A record's trailer says how long the record is, so each end position
    // names at most one start: one pass over the ends finds every candidate
    // (trying every end for every magic was quadratic on repeated magic).
    const qsizetype size = bytes.size();
    const char* data = bytes.constData();
    const qsizetype minimum = kRecordMagic.size() + kPlistTrailerBytes;
    std::vector<std::pair<qsizetype, qsizetype>> candidates; // (start, end)
    for (qsizetype end = minimum; end <= size; ++end) {
        const char* trailer = data + end - kPlistTrailerBytes;
        // The cheap tests come first because this loop visits each possible end in the file.
        if (trailer[0] || trailer[1] || trailer[2] || trailer[3] || trailer[4])
            continue;
        const int offsetSize = static_cast<unsigned char>(trailer[6]);
        if (offsetSize < 1 || offsetSize > 8)
            continue;
        const quint64 objects = bigEndian(trailer + 8);
        const quint64 tableOffset = bigEndian(trailer + 24);
        // Capping both numbers before the sum below keeps it from overflowing: at most 1 MiB + 8
        // MiB + 32.
        if (objects > quint64(kMaxRecordBytes) || tableOffset > quint64(kMaxRecordBytes))
            continue;
        const quint64 length = tableOffset + objects * quint64(offsetSize) + kPlistTrailerBytes;
        // Limiting the length to end keeps start from going negative, so the comparison of the
        // first bytes stays inside the data.
        if (length > quint64(std::min(end, kMaxRecordBytes)))
            continue;
        const qsizetype start = end - qsizetype(length);
        if (memcmp(data + start, kRecordMagic.constData(), size_t(kRecordMagic.size())) == 0
            && endsLikePropertyList(bytes, start, end))
            candidates.emplace_back(start, end);
    }
    // Sorted by start, so an enclosing record is tried before one embedded in it, and the result
    // is in file order.
    std::sort(candidates.begin(), candidates.end());

    // Decoding is what costs; a file crafted to hold many candidates gets a
    // budget of a few times its size, then the scan keeps what it found.
    const qint64 budget = 4 * qint64(size) + kMaxRecordBytes;
    qint64 spent = 0;
    QList<QByteArray> records;
    qsizetype position = 0;
    for (const auto& [start, end] : candidates) {
        // Lies inside a record already accepted. Since position moves only after a successful
        // decode, a false candidate cannot hide a real record that overlaps it.
        if (start < position)
            continue;
        // Counted before decoding, so candidates that turn out not to be records use up the budget
        // too.
        spent += end - start;
        if (spent > budget) {
            QVLogWarning("event log repair stopped after %lld bytes of candidates", static_cast<long long>(spent));
            break;
        }
        QByteArray record = bytes.mid(start, end - start);
        if (!QVAppEvent::fromData(record))
            continue;
        records << record;
        position = end;
    }
    return records;
}

// Replaces the whole log with these records and expects both locks to be held. On failure the
// members are left as they were, so a caller that needs an empty map must clear it itself.
bool QVAppEventStorage::rewriteLocked(const QList<QByteArray>& records)
{
    QList<qint64> map;
    QByteArray content;
    for (const QByteArray& record : records) {
        content += record;
        // Each end is the size so far: records of 100 and 150 bytes give 100 and 250.
        map << content.size();
    }
    // With no records the trailer is left out as well, giving the 0-byte file that stands for an
    // empty log.
    if (!map.isEmpty())
        content += metadataSection(map);
    // Written beside the log and renamed over it: a crash leaves old or new, never half.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        QVLogWarning("cannot rewrite the event log %s: %s", qPrintable(logName()), qPrintable(file.errorString()));
        return false;
    }
    m_eventMap = map;
    m_currentMetadataOffset = map.isEmpty() ? 0 : map.last();
    // Records may have moved, so offsets in earlier snapshots no longer name the same bytes.
    ++m_generation;
    // The rename gave the log a new inode; without this the next step would take it for a foreign
    // change and reload.
    rememberDiskLocked();
    return true;
}

QString QVAppEventStorage::logName() const
{
    // Only the file name: the full path holds the user's home folder.
    return QFileInfo(m_path).fileName();
}

bool QVAppEventStorage::saveEvent(const QVAppEvent& event)
{
    // Serialised before the locks are taken, so other threads and processes wait only for the file
    // work.
    const QByteArray record = event.serialize();
    if (record.isEmpty())
        return false;
    if (record.size() > kMaxRecordBytes) {
        QVLogWarning("event of %lld bytes not saved in %s", static_cast<long long>(record.size()),
                     qPrintable(logName()));
        return false;
    }
    std::lock_guard lock(m_mutex);
    ProcessLock processLock(m_path);
    // Must come before the offset is used: another process may have appended, and writing at a
    // stale offset would overwrite its records.
    syncWithDiskLocked();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadWrite)) {
        QVLogWarning("cannot write the event log %s: %s", qPrintable(logName()), qPrintable(file.errorString()));
        return false;
    }
    // Built in a copy, so a failed write leaves m_eventMap describing the old records. An 80-byte
    // record added to ends 100,250 starts at 250 and the new trailer reads "100,250,330{11}".
    QList<qint64> map = m_eventMap;
    map << m_currentMetadataOffset + record.size();
    const QByteArray trailer = metadataSection(map);
    // flush() belongs to the test because QFile buffers writes, and an error such as a full disk
    // may show only there.
    const bool written = file.resize(m_currentMetadataOffset) && file.seek(m_currentMetadataOffset)
        && file.write(record) == record.size() && file.write(trailer) == trailer.size() && file.flush();
    if (!written) {
        QVLogWarning("event not saved in %s: %s", qPrintable(logName()), qPrintable(file.errorString()));
        // Put the old trailer back so the log stays readable.
        const QByteArray oldTrailer = m_eventMap.isEmpty() ? QByteArray() : metadataSection(m_eventMap);
        if (file.resize(m_currentMetadataOffset) && file.seek(m_currentMetadataOffset))
            file.write(oldTrailer);
        file.close();
        rememberDiskLocked();
        return false;
    }
    file.close();
    // The generation stays as it is: an append does not move the bytes an earlier snapshot covers.
    m_eventMap = map;
    m_currentMetadataOffset = map.last();
    rememberDiskLocked();
    // Runs after the fields are updated, since trimming reads them. The save counts as successful
    // even when trimming fails.
    if (m_currentMetadataOffset > m_maxBytes)
        trimLocked();
    return true;
}

void QVAppEventStorage::trimLocked()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Reads the records without their trailer; a short read gives up and leaves the log untouched.
    const QByteArray bytes = file.read(m_currentMetadataOffset);
    file.close();
    if (bytes.size() != m_currentMetadataOffset)
        return;
    // Newest first, down to half the bound, so trimming is rare.
    QList<QByteArray> kept;
    qint64 total = 0;
    for (qsizetype i = m_eventMap.size() - 1; i >= 0; --i) {
        const qint64 start = i == 0 ? 0 : m_eventMap[i - 1];
        const qint64 length = m_eventMap[i] - start;
        // Stops at the first record that does not fit, so the kept ones are an unbroken newest
        // run. With the default bound half is 1 MiB, the largest size saveEvent() accepts, so the
        // newest record fits.
        if (total + length > m_maxBytes / 2)
            break;
        kept.prepend(bytes.mid(start, length));
        total += length;
    }
    QVLogWarning("event log %s passed %lld bytes; dropped its %lld oldest records", qPrintable(logName()),
                 static_cast<long long>(m_maxBytes), static_cast<long long>(m_eventMap.size() - kept.size()));
    rewriteLocked(kept);
}

// Reads the records that end at or before endOffset, relying on the caller for the locks and a
// current map.
QList<QVAppEvent> QVAppEventStorage::readLocked(qint64 endOffset)
{
    QList<QVAppEvent> events;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return events;
    qint64 previous = 0;
    for (const qint64 end : std::as_const(m_eventMap)) {
        if (end > endOffset)
            break;
        if (!file.seek(previous))
            break;
        const QByteArray bytes = file.read(end - previous);
        // A record that does not decode is left out, but its range still counts, so the following
        // ones are read from the right place.
        if (std::optional<QVAppEvent> event = QVAppEvent::fromData(bytes))
            events << *event;
        previous = end;
    }
    return events;
}

QList<QVAppEvent> QVAppEventStorage::readAllEvents() { return readSnapshot().events; }

QVAppEventStorage::Snapshot QVAppEventStorage::readSnapshot()
{
    std::lock_guard lock(m_mutex);
    ProcessLock processLock(m_path);
    syncWithDiskLocked();
    // Events, end offset and generation are taken under one lock, so they describe the same state
    // of the log.
    return Snapshot{readLocked(m_currentMetadataOffset), m_currentMetadataOffset, m_generation};
}

// With ends 100,250,330 and a snapshot up to 250, only the last record stays and the new map is
// 80. Repeating the call does nothing, because the rewrite raised the generation.
void QVAppEventStorage::removeEventsOfSnapshot(const Snapshot& snapshot)
{
    std::lock_guard lock(m_mutex);
    ProcessLock processLock(m_path);
    syncWithDiskLocked();
    // An end offset of 0 comes from an empty log, where there is nothing to remove.
    if (snapshot.generation != m_generation || snapshot.endOffset <= 0)
        return;
    // The offset must be a record boundary, or the cut would fall inside a record.
    if (!m_eventMap.contains(snapshot.endOffset)) {
        QVLogWarning("upload range does not match the event log %s; kept", qPrintable(logName()));
        return;
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QList<QByteArray> remaining;
    qint64 previous = 0;
    for (const qint64 end : std::as_const(m_eventMap)) {
        if (end > snapshot.endOffset) {
            file.seek(previous);
            remaining << file.read(end - previous);
        }
        previous = end;
    }
    file.close();
    rewriteLocked(remaining);
}

void QVAppEventStorage::clean()
{
    std::lock_guard lock(m_mutex);
    ProcessLock processLock(m_path);
    if (QFile::exists(m_path))
        QFile::remove(m_path);
    // Opening for writing only creates the file or truncates it, so a log that could not be
    // deleted is still emptied if it can be opened.
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        QVLogWarning("cannot create the event log %s", qPrintable(logName()));
    file.close();
    m_eventMap.clear();
    m_currentMetadataOffset = 0;
    // Without this, a snapshot from before the emptying could match an equal offset in the new log
    // and remove unsent records.
    ++m_generation;
    rememberDiskLocked();
}

QList<qint64> QVAppEventStorage::eventMap() const
{
    std::lock_guard lock(m_mutex);
    return m_eventMap;
}

qint64 QVAppEventStorage::currentMetadataOffset() const
{
    std::lock_guard lock(m_mutex);
    return m_currentMetadataOffset;
}
