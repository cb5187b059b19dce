#pragma once

#include "library/queues/QVRecordedOperationQueue.h"

#include <QMap>

#include <memory>

// The queue types of the image work.
enum QVQueueType : qint64 {
    QVQueueTypeApp = 0,
    QVQueueTypeCache = 1,
    QVQueueTypeCacheInternal = 2,
    QVQueueTypeImageLoading = 3,
    QVQueueTypeImageProcessing = 4,
    QVQueueTypeImageHighPriorityProcessing = 5,
    QVQueueTypeImageBlending = 6,
    QVQueueTypeImageStyleReloadProcessing = 7,
};

// Owns the eight named serial queues for the life of the process. Every queue
// has width 1: an operation holds its queue until it completes. Types 5 and 7
// run at user-interactive quality of service, the others at utility.
class QVQueueManager {
public:
    // clock serves the queues' debounced blocks (null: the main thread's).
    explicit QVQueueManager(QVClock* clock = nullptr);

    static QVQueueManager& shared();

    // Built on first access (safe against concurrent first callers), never changed.
    const QMap<qint64, std::shared_ptr<QVRecordedOperationQueue>>& queues() const;
    // The queue of the type, or null for another number.
    std::shared_ptr<QVRecordedOperationQueue> queueWithType(qint64 type) const;

    std::shared_ptr<QVRecordedOperationQueue> appQueue() const { return queueWithType(QVQueueTypeApp); }
    std::shared_ptr<QVRecordedOperationQueue> cacheQueue() const { return queueWithType(QVQueueTypeCache); }
    std::shared_ptr<QVRecordedOperationQueue> cacheInternalQueue() const { return queueWithType(QVQueueTypeCacheInternal); }
    std::shared_ptr<QVRecordedOperationQueue> imageLoadingQueue() const { return queueWithType(QVQueueTypeImageLoading); }
    std::shared_ptr<QVRecordedOperationQueue> imageProcessingQueue() const { return queueWithType(QVQueueTypeImageProcessing); }
    std::shared_ptr<QVRecordedOperationQueue> imageHighPriorityProcessingQueue() const
    {
        return queueWithType(QVQueueTypeImageHighPriorityProcessing);
    }
    std::shared_ptr<QVRecordedOperationQueue> imageBlendingQueue() const { return queueWithType(QVQueueTypeImageBlending); }
    std::shared_ptr<QVRecordedOperationQueue> imageStyleReloadProcessingQueue() const
    {
        return queueWithType(QVQueueTypeImageStyleReloadProcessing);
    }

    // cancelAllOperations() on every queue.
    void cancelTasksOnAllQueues();

private:
    QVClock* m_clock;
    mutable std::once_flag m_once;
    mutable QMap<qint64, std::shared_ptr<QVRecordedOperationQueue>> m_queues;
};
