#include "library/tasks/QVImageTaskManager.h"

#include "library/queues/QVRecordedOperationQueue.h"
#include "library/tasks/QVImageTaskParams.h"
#include "library/tasks/QVImageTypes.h"

std::shared_ptr<QVSyncOperation> QVImageTaskManager::taskOperationWithParams(
    const std::shared_ptr<QVImageTaskParams>& params, const OperationCallback& completion)
{
    const OperationFactory factory = operationClass();
    if (!factory || !params)
        return nullptr;
    std::shared_ptr<QVSyncOperation> operation = factory(params);
    if (!operation)
        return nullptr;
    operation->setProcessingPriority(params->priority());
    addDependencyIfNeeded(operation, params->path());
    joinOperation(operation, completion);
    return operation;
}

void QVImageTaskManager::addDependencyIfNeeded(const std::shared_ptr<QVSyncOperation>&, const QString&) {}

bool QVImageTaskManager::performTaskWithParams(const std::shared_ptr<QVImageTaskParams>& params,
                                               const OperationCallback& completion)
{
    return createAndRunOperationWithTaskParams(params, completion);
}

std::shared_ptr<QVRecordedOperationQueue> QVImageTaskManager::queueForParams(const QVImageTaskParams& params) const
{
    std::shared_ptr<QVRecordedOperationQueue> queue;
    if (params.type() == QVImageTypePreview)
        queue = highPrioritySyncQueue();
    else if (params.priority() == QVProcessingPriorityStyleReload)
        queue = styleReloadSyncQueue();
    return queue ? queue : syncQueue();
}

bool QVImageTaskManager::recordOperation(const std::shared_ptr<QVSyncOperation>& operation,
                                         const QVImageTaskParams& params)
{
    if (!addOperation(queueForParams(params), operation, params.cacheKey()))
        return false;
    decodeAhead(operation);
    return true;
}

bool QVImageTaskManager::createAndRunOperationWithTaskParams(const std::shared_ptr<QVImageTaskParams>& params,
                                                             const OperationCallback& completion)
{
    if (!params || params->cacheKey().isEmpty())
        return false;
    const QString key = params->cacheKey();
    const qint64 priority = params->priority();

    // The same key at the same priority is queued or running: join it.
    if (isProcessingImageForKey(key, priority) && addCallbackToOperationForKey(completion, key))
        return true;
    // The same key at another priority: move it to this request's priority.
    if (const auto existing = recordedOperationForKey(key)) {
        if (joinOperation(existing, completion)) {
            existing->setProcessingPriority(priority);
            return true;
        }
    }
    // Nothing to join, or what was found is already finishing. The
    // completion is held before the operation is queued, so it cannot
    // finish unseen.
    const auto operation = taskOperationWithParams(params, completion);
    return operation && recordOperation(operation, *params);
}

void QVImageTaskManager::cancelTaskWithKey(const QString& key)
{
    for (const auto& queue : {syncQueue(), highPrioritySyncQueue(), styleReloadSyncQueue()})
        if (queue)
            queue->removeObjectForKey(key);
}

void QVImageTaskManager::cancelTaskAtPath(const QString& path, qint64 imageType, const QString& uuid)
{
    const QString key = imageKeyAtPath(path, imageType, uuid);
    if (!key.isNull())
        cancelTaskWithKey(key);
}

void QVImageTaskManager::cancelTaskAtPath(const QString& path, qint64 imageType)
{
    cancelTaskAtPath(path, imageType, QString());
}

void QVImageTaskManager::cancelTaskAtPath(const QString& path)
{
    // Only the requests without UUID: a cell's own request (keyed with its
    // UUID) keeps running until the cell cancels it, so no cell is left
    // without its thumbnail by someone else's cancel.
    for (qint64 type : QVImageTypesAll)
        cancelTaskAtPath(path, type);
}
