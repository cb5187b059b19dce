#pragma once

#include "library/operations/QVSyncOperation.h"

#include <QString>

#include <functional>
#include <memory>

class QVImageTaskParams;
class QVRecordedOperationQueue;

// The queues a task manager works on and the lookups over their key tables.
// Every queue may be missing: operations on it then do nothing and lookups
// find nothing. Keys are task cache keys. Thread-safe (the key tables are).
class QVSyncTaskManager {
public:
    // Makes the operation of a request (the operation class's
    // initWithTaskParams:); it must also be a QVImageProcessable.
    using OperationFactory = std::function<std::shared_ptr<QVSyncOperation>(std::shared_ptr<QVImageTaskParams>)>;
    using OperationCallback = std::function<void(const std::shared_ptr<QVSyncOperation>&)>;

    virtual ~QVSyncTaskManager() = default;

    virtual std::shared_ptr<QVRecordedOperationQueue> syncQueue() const { return nullptr; }
    virtual std::shared_ptr<QVRecordedOperationQueue> highPrioritySyncQueue() const { return nullptr; }
    virtual std::shared_ptr<QVRecordedOperationQueue> styleReloadSyncQueue() const { return nullptr; }
    virtual OperationFactory operationClass() const { return {}; }

    // Record the operation under the key on that queue (which starts it in
    // turn); false, doing nothing, without a key, a queue, or an operation
    // that is not QVImageProcessable.
    bool addSyncOperation(const std::shared_ptr<QVSyncOperation>& operation, const QString& key);
    bool addHighPrioritySyncOperation(const std::shared_ptr<QVSyncOperation>& operation, const QString& key);
    bool addStyleReloadSyncOperation(const std::shared_ptr<QVSyncOperation>& operation, const QString& key);

    // The sync or the high-priority queue holds an operation (the style-reload
    // queue is not counted).
    bool isRunning() const;
    // Cancels the sync and the high-priority queue (not the style-reload one).
    void cancelAllTasks();

    // The operation under the key on the sync queue, else on the
    // high-priority queue, has this processing priority.
    bool isProcessingImageForKey(const QString& key, qint64 priority) const;
    // Joins the block to that operation; false when there is none or it no
    // longer takes callbacks (it is finishing), so the caller can make a new one.
    bool addCallbackToOperationForKey(const OperationCallback& block, const QString& key);

protected:
    std::shared_ptr<QVSyncOperation> recordedOperationForKey(const QString& key) const;
    static bool addOperation(const std::shared_ptr<QVRecordedOperationQueue>& queue,
                             const std::shared_ptr<QVSyncOperation>& operation, const QString& key);
    // Adds a callback that hands the operation (weakly held) to the block;
    // false when the operation refuses it.
    static bool joinOperation(const std::shared_ptr<QVSyncOperation>& operation, const OperationCallback& block);
};
