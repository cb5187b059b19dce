#pragma once

#include "foundation/QVClock.h"
#include "foundation/QVOperationQueue.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

// An operation queue that remembers its operations under string keys, so a
// request can be found, re-prioritised or cancelled later.
//
// A key lives from recording until its operation finishes, until it is
// removed (which cancels an unfinished operation) or until a cancel-all.
// Recording an operation under a key that names another one leaves the other
// running; the key then names the new one. Operations added without a key
// (addOperation()) are never touched by the key operations.
//
// Thread-safe: the table and the debounce state each sit behind a lock, and
// recording, removal and finishing are atomic with respect to one another.
class QVRecordedOperationQueue : public QVOperationQueue {
public:
    using Block = std::function<void()>;

    // clock serves the debounced blocks; null means the main thread's clock.
    QVRecordedOperationQueue(const QString& name, int threads, QVQualityOfService quality, QVClock* clock = nullptr);
    ~QVRecordedOperationQueue();

    static std::shared_ptr<QVRecordedOperationQueue> queueWithName(const QString& name, int threads,
                                                                   QVQualityOfService quality);
    // Utility quality of service.
    static std::shared_ptr<QVRecordedOperationQueue> queueWithName(const QString& name, int threads);
    // The platform's default width.
    static std::shared_ptr<QVRecordedOperationQueue> queueWithName(const QString& name);
    static std::shared_ptr<QVRecordedOperationQueue> serialQueueWithName(const QString& name);
    static std::shared_ptr<QVRecordedOperationQueue> serialQueueWithName(const QString& name,
                                                                         QVQualityOfService quality);

    // The operation recorded under the key, or null.
    std::shared_ptr<QVAsyncOperation> objectForKeyedSubscript(const QString& key) const;
    // Records and queues the operation; a null operation removes the key.
    // False when nothing was recorded (no key, or the operation cannot be
    // queued because it already belongs to a queue or has started).
    bool setObjectForKeyedSubscript(std::shared_ptr<QVAsyncOperation> operation, const QString& key);
    // Records a block operation around the block; a null block removes the key.
    bool setObjectForKeyedSubscript(Block block, const QString& key);
    // Cancels an unfinished operation recorded under the key, then drops the key.
    void removeObjectForKey(const QString& key);

    // removeObjectForKey() for every recorded key the predicate accepts.
    void removeObjectsForKeys(const std::function<bool(const QString& key)>& which);

    // Records the block under a new UUID and answers it.
    QString addBlockOperation(Block block);
    // Debounced: each call replaces the pending block and restarts nothing,
    // but only when every call's delay has run out is the last block
    // recorded, once, under the key the last call answered. A delay of 0 or
    // less is addBlockOperation(block).
    QString addBlockOperation(Block block, double delaySeconds);
    // Debounced calls whose delay has not yet run out.
    qint64 callCount() const;

    // Removes, with cancellation, every recorded key.
    void cancelAllOperations();
    // The first executing operation, or null.
    std::shared_ptr<QVAsyncOperation> runningOperation() const;
    // As cancelAllOperations(), sparing the executing operation.
    void cancelAllOperationsExceptForRunning();

    QHash<QString, std::shared_ptr<QVAsyncOperation>> operationsTable() const;

private:
    struct Table;
    struct Debounce;

    std::shared_ptr<Table> m_table;
    std::shared_ptr<Debounce> m_debounce;
    QVClock* m_clock;
};
