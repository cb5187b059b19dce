/*
 * Supplies the three processing queues and the operation factory to the inherited task code, and
 * adapts image completions to its operation callbacks. A request with a completion is wrapped into
 * such a callback; when that runs, Results reads the path and images off the operation and the
 * completion receives them. An operation made by processImageOperationWithTaskParams() still has
 * to go through runOperation() to reach a queue.
 */
#include "library/tasks/QVProcessingManager.h"

#include "library/queues/QVQueueManager.h"
#include "library/tasks/QVImageProcessable.h"
#include "library/tasks/QVImageTaskParams.h"

namespace {

// The request path and images of a finished operation, for completions.
struct Results {
    QString path;
    // Borrowed from the shared pointer given to the constructor, so a Results must not outlive it;
    // the callbacks keep it as a local.
    const QVImageProcessable* operation = nullptr;

    // Casts across to the processable interface. A null operation or one of another class leaves
    // the pointer null, and the completion then gets a null path and null images.
    explicit Results(const std::shared_ptr<QVSyncOperation>& finished)
        : operation(dynamic_cast<const QVImageProcessable*>(finished.get()))
    {
        if (operation && operation->params())
            path = operation->params()->path();
    }
    QImage original() const { return operation ? operation->originalImage() : QImage(); }
    QImage processed() const { return operation ? operation->processedImage() : QImage(); }
    QImage lensCorrected() const { return operation ? operation->lensCorrectionImage() : QImage(); }
};

// Hands a finished operation's request path and images to a completion.
QVSyncTaskManager::OperationCallback forwardResults(const QVProcessingManager::ProcessingCompletion& completion)
{
    // The completion is captured by value because the callback can run after the caller has
    // returned.
    return [completion](const std::shared_ptr<QVSyncOperation>& operation) {
        const Results results(operation);
        if (completion)
            completion(results.path, results.original(), results.processed());
    };
}

} // namespace

QVProcessingManager::QVProcessingManager(QVQueueManager& queues, OperationFactory operationClass)
    : m_queues(queues), m_operationClass(std::move(operationClass))
{
}

std::shared_ptr<QVRecordedOperationQueue> QVProcessingManager::syncQueue() const
{
    return m_queues.imageProcessingQueue();
}

std::shared_ptr<QVRecordedOperationQueue> QVProcessingManager::highPrioritySyncQueue() const
{
    return m_queues.imageHighPriorityProcessingQueue();
}

std::shared_ptr<QVRecordedOperationQueue> QVProcessingManager::styleReloadSyncQueue() const
{
    return m_queues.imageStyleReloadProcessingQueue();
}

bool QVProcessingManager::runOperation(const std::shared_ptr<QVSyncOperation>& operation)
{
    // The key comes from the operation's own request, so an operation without one is refused
    // before anything is recorded.
    const auto* processable = dynamic_cast<const QVImageProcessable*>(operation.get());
    if (!processable || !processable->params())
        return false;
    return recordOperation(operation, *processable->params());
}

std::shared_ptr<QVSyncOperation> QVProcessingManager::processImageOperationWithTaskParams(
    const std::shared_ptr<QVImageTaskParams>& params, const ProcessingCompletion& completion)
{
    return taskOperationWithParams(params, forwardResults(completion));
}

bool QVProcessingManager::processImageWithTaskParams(const std::shared_ptr<QVImageTaskParams>& params,
                                                     const ProcessingCompletion& completion)
{
    return performTaskWithParams(params, forwardResults(completion));
}

bool QVProcessingManager::processImageWithTaskParams(const std::shared_ptr<QVImageTaskParams>& params,
                                                     const LensCorrectionCompletion& lensCorrectionCompletion)
{
    // Has its own callback because forwardResults() passes no lens-corrected image. A bare nullptr
    // as completion fits both overloads, so callers must pass a typed one.
    return performTaskWithParams(params, [lensCorrectionCompletion](const std::shared_ptr<QVSyncOperation>& operation) {
        const Results results(operation);
        if (lensCorrectionCompletion)
            lensCorrectionCompletion(results.path, results.original(), results.processed(), results.lensCorrected());
    });
}
