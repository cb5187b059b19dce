/*
 * Builds loading operations and queues them in two separate steps. imageLoadOperationAtPath()
 * turns a path into a request and has the base class make the operation, which calls back into
 * addDependencyIfNeeded() to put it behind the photo's validation. Nothing is queued until
 * runOperation() records the operation under its request's cache key.
 */
#include "library/tasks/QVImageLoader.h"

#include "library/queues/QVQueueManager.h"
#include "library/tasks/QVImageProcessable.h"
#include "library/tasks/QVImageTaskParams.h"
#include "library/tasks/QVImageValidating.h"

QVImageLoader::QVImageLoader(QVQueueManager& queues, OperationFactory operationClass,
                             const QVImageValidating& validation, std::function<bool()> faceEnhancerEnabled)
    : m_queues(queues)
    , m_operationClass(std::move(operationClass))
    , m_validation(validation)
    , m_faceEnhancerEnabled(std::move(faceEnhancerEnabled))
{
}

std::shared_ptr<QVRecordedOperationQueue> QVImageLoader::syncQueue() const
{
    return m_queues.imageLoadingQueue();
}

bool QVImageLoader::runOperation(const std::shared_ptr<QVSyncOperation>& operation)
{
    // The key comes from the request, so an operation that carries none is refused here.
    const auto* processable = dynamic_cast<const QVImageProcessable*>(operation.get());
    if (!processable || !processable->params())
        return false;
    if (!addSyncOperation(operation, processable->params()->cacheKey()))
        return false;
    // Only after the add succeeded, so a refused operation never reaches the decode pool.
    decodeAhead(operation);
    return true;
}

std::shared_ptr<QVSyncOperation> QVImageLoader::imageLoadOperationAtPath(const QString& path, qint64 imageType,
                                                                         const QString& uuid,
                                                                         const LoadCompletion& completion)
{
    if (m_validation.imageIsInvalidAtPath(path))
        return nullptr;
    // An empty function counts as face enhancement on.
    const bool faces = m_faceEnhancerEnabled ? m_faceEnhancerEnabled() : true;
    auto params = QVImageTaskParams::imageTaskParamsWithImagePath(path, imageType, QVProcessingPriorityLoading, faces);
    // Rebuilds the cache key, so it has to come before runOperation() reads that key.
    params->setUuid(uuid);
    return taskOperationWithParams(params, [completion, params](const std::shared_ptr<QVSyncOperation>& operation) {
        const auto* processable = dynamic_cast<const QVImageProcessable*>(operation.get());
        if (completion)
            completion(params->path(), processable ? processable->loadedImage() : QImage());
    });
}

std::shared_ptr<QVSyncOperation> QVImageLoader::imageLoadOperationAtPath(const QString& path, qint64 imageType,
                                                                         const LoadCompletion& completion)
{
    return imageLoadOperationAtPath(path, imageType, QString(), completion);
}

void QVImageLoader::addDependencyIfNeeded(const std::shared_ptr<QVSyncOperation>& operation, const QString& path)
{
    // With no validation operation for the path, the load gets no dependency from here.
    if (const auto validation = m_validation.operationForPath(path))
        operation->addDependency(validation);
}
