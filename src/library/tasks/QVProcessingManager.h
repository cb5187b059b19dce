#pragma once

#include "library/tasks/QVImageTaskManager.h"

#include <QImage>

class QVQueueManager;

// Makes processing operations and routes them: previews (type 1) to the
// high-priority queue, priority 5 to the style-reload queue, the rest to
// the processing queue. Completions run on the thread that ends the
// operation.
class QVProcessingManager : public QVImageTaskManager {
public:
    using ProcessingCompletion = std::function<void(const QString& path, const QImage& original, const QImage& processed)>;
    using LensCorrectionCompletion = std::function<void(const QString& path, const QImage& original,
                                                        const QImage& processed, const QImage& lensCorrected)>;

    // operationClass makes the processing operation of a request.
    QVProcessingManager(QVQueueManager& queues, OperationFactory operationClass);

    std::shared_ptr<QVRecordedOperationQueue> syncQueue() const override;
    std::shared_ptr<QVRecordedOperationQueue> highPrioritySyncQueue() const override;
    std::shared_ptr<QVRecordedOperationQueue> styleReloadSyncQueue() const override;
    OperationFactory operationClass() const override { return m_operationClass; }

    // Records the operation under its request's key on its routed queue.
    bool runOperation(const std::shared_ptr<QVSyncOperation>& operation);

    // Not queued: the caller adds dependencies and calls runOperation().
    std::shared_ptr<QVSyncOperation> processImageOperationWithTaskParams(const std::shared_ptr<QVImageTaskParams>& params,
                                                                         const ProcessingCompletion& completion);
    bool processImageWithTaskParams(const std::shared_ptr<QVImageTaskParams>& params,
                                    const ProcessingCompletion& completion);
    bool processImageWithTaskParams(const std::shared_ptr<QVImageTaskParams>& params,
                                    const LensCorrectionCompletion& lensCorrectionCompletion);

private:
    QVQueueManager& m_queues;
    OperationFactory m_operationClass;
};
