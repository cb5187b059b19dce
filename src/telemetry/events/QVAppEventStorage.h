#pragma once

#include "telemetry/events/QVAppEvent.h"

#include <QList>
#include <QString>

#include <atomic>
#include <mutex>
#include <optional>

// One append-only event log: the records' stored forms back to back, then a
// text trailer "E1,E2,...,En{L}" listing where each record ends (L is the
// length of the list). An empty file is an empty log.
//
// The trailer is outside input: it is trusted only when its offsets rise
// strictly and the last one is where the list starts. A log without a valid
// trailer (a crash between cutting the old trailer and writing the new one,
// or a damaged file) is rebuilt from the records a scan finds in it.
//
// Saving, reading, removing and emptying are serialised per log and may be
// called from any thread. Another process may share the file (a plug-in-mode
// launch beside the user's own): every step holds an advisory lock on
// "<log>.lock" and first re-reads the trailer when the file changed since
// this object last touched it. Failures are logged, never reported: a save
// that cannot be written is lost, and the offset list is not extended for it.
class QVAppEventStorage {
public:
    // What one read handed out: the records and the byte range [0, endOffset)
    // they came from, so that exactly those can be removed later.
    struct Snapshot {
        QList<QVAppEvent> events;
        qint64 endOffset = 0;
        quint64 generation = 0;
    };

    // Past this size a log drops its oldest records (down to half of it),
    // so a log that is never uploaded stays bounded.
    static constexpr qint64 kDefaultMaxBytes = 2 * 1024 * 1024;

    // Deletes the old file when asked, creates the file when missing (not its
    // folder) and reads the trailer, repairing the file when it has none. A
    // file far above maxBytes (an older, unbounded log) is read from its end
    // only, keeping its newest records.
    QVAppEventStorage(QString path, bool removePreviousLog, qint64 maxBytes = kDefaultMaxBytes);

    QString path() const { return m_path; }

    // False when the record could not be written.
    bool saveEvent(const QVAppEvent& event);
    // All decodable records in file order.
    QList<QVAppEvent> readAllEvents();
    Snapshot readSnapshot();
    // Drops the bytes a snapshot covered; records saved after it stay. A
    // snapshot from before a clean() removes nothing.
    void removeEventsOfSnapshot(const Snapshot& snapshot);
    // Empties the log: a 0-byte file.
    void clean();

    // Set and cleared by the tracker around an upload.
    bool sending() const { return m_sending.load(); }
    void setSending(bool sending) { m_sending.store(sending); }
    // Sets the flag and answers true when it was clear: one atomic step.
    bool beginSending() { return !m_sending.exchange(true); }

    QList<qint64> eventMap() const;
    qint64 currentMetadataOffset() const;

    // The trailer for a list of end offsets.
    static QByteArray metadataSection(const QList<qint64>& endOffsets);
    // The end offsets of a whole log file, or nullopt when its trailer is
    // missing or does not describe the file.
    static std::optional<QList<qint64>> readMetadata(const QByteArray& file);
    // Records found by scanning damaged bytes, each with its bytes.
    static QList<QByteArray> scanForRecords(const QByteArray& bytes);

private:
    // What the file looked like after this object's last step.
    struct DiskState {
        quint64 device = 0, inode = 0;
        qint64 size = -1, modified = 0;
        bool operator==(const DiskState&) const = default;
    };
    class ProcessLock;

    void openLocked(bool removePreviousLog);
    void loadLocked();
    void syncWithDiskLocked();
    void rememberDiskLocked();
    std::optional<DiskState> diskState() const;
    bool rewriteLocked(const QList<QByteArray>& records);
    void trimLocked();
    QList<QVAppEvent> readLocked(qint64 endOffset);
    QString logName() const;

    const QString m_path;
    const qint64 m_maxBytes;
    mutable std::mutex m_mutex;
    QList<qint64> m_eventMap;
    qint64 m_currentMetadataOffset = 0;
    quint64 m_generation = 0;
    std::optional<DiskState> m_disk;
    std::atomic<bool> m_sending{false};
};
