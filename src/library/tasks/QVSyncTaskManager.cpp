/*
 * Records operations under task keys and finds them again to compare priorities or attach
 * callbacks. The add methods differ only in the queue they pass to addOperation(), while lookups
 * share recordedOperationForKey(), which tries the sync queue before the high-priority one. Queues
 * come from virtual getters on every call, so a subclass decides what exists.
 */
#include "library/tasks/QVSyncTaskManager.h"

#include "library/queues/QVRecordedOperationQueue.h"
#include "library/tasks/QVImageProcessable.h"

bool QVSyncTaskManager::addOperation(const std::shared_ptr<QVRecordedOperationQueue>& queue,
                                     const std::shared_ptr<QVSyncOperation>& operation, const QString& key)
{
    // The cast of a null operation is null too, so this check also refuses a missing operation.
    if (!queue || key.isEmpty() || !dynamic_cast<QVImageProcessable*>(operation.get()))
        return false;
    return queue->setObjectForKeyedSubscript(std::static_pointer_cast<QVAsyncOperation>(operation), key);
}

bool QVSyncTaskManager::addSyncOperation(const std::shared_ptr<QVSyncOperation>& operation, const QString& key)
{
    return addOperation(syncQueue(), operation, key);
}

bool QVSyncTaskManager::addHighPrioritySyncOperation(const std::shared_ptr<QVSyncOperation>& operation,
                                                     const QString& key)
{
    return addOperation(highPrioritySyncQueue(), operation, key);
}

bool QVSyncTaskManager::addStyleReloadSyncOperation(const std::shared_ptr<QVSyncOperation>& operation,
                                                    const QString& key)
{
    return addOperation(styleReloadSyncQueue(), operation, key);
}

bool QVSyncTaskManager::isRunning() const
{
    for (const auto& queue : {syncQueue(), highPrioritySyncQueue()})
        if (queue && queue->operationCount() > 0)
            return true;
    return false;
}

void QVSyncTaskManager::cancelAllTasks()
{
    for (const auto& queue : {syncQueue(), highPrioritySyncQueue()})
        if (queue)
            queue->cancelAllOperations();
}

std::shared_ptr<QVSyncOperation> QVSyncTaskManager::recordedOperationForKey(const QString& key) const
{
    for (const auto& queue : {syncQueue(), highPrioritySyncQueue()}) {
        if (!queue)
            continue;
        // An entry that is not a QVSyncOperation counts as no match, and the search moves on to
        // the next queue.
        if (auto operation = std::dynamic_pointer_cast<QVSyncOperation>(queue->objectForKeyedSubscript(key)))
            return operation;
    }
    return nullptr;
}

bool QVSyncTaskManager::isProcessingImageForKey(const QString& key, qint64 priority) const
{
    const auto operation = recordedOperationForKey(key);
    // No operation counts as priority 0: an unknown key compared with 4 gives false, but compared
    // with 0 gives true.
    return (operation ? operation->processingPriority() : 0) == priority;
}

bool QVSyncTaskManager::joinOperation(const std::shared_ptr<QVSyncOperation>& operation, const OperationCallback& block)
{
    if (!operation || !block)
        return false;
    // The operation stores this callback, so a strong pointer here would make it keep itself
    // alive.
    const std::weak_ptr<QVSyncOperation> weak = operation;
    return !operation->addCallback([weak, block] {
        if (const auto strong = weak.lock())
            block(strong);
    }).isNull();
}

bool QVSyncTaskManager::addCallbackToOperationForKey(const OperationCallback& block, const QString& key)
{
    // A failed lookup passes null on, which joinOperation() answers with false.
    return joinOperation(recordedOperationForKey(key), block);
}
