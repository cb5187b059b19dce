#pragma once

#include "library/loading/QVDecodeAheadPool.h"
#include "library/tasks/QVSyncTaskManager.h"

// Turns requests into operations on the manager's queues: de-duplication by
// key and priority, re-prioritising of an operation already queued, joining
// of completions and cancellation by path, type and UUID.
//
// Routing of a new operation: type 1 to the high-priority queue, else
// priority 5 to the style-reload queue, else the sync queue; a manager
// without the routed queue uses its sync queue.
//
// Queued thumbnail operations decode ahead of their turn through the
// manager's pool (a few at a time); the queues keep their order.
//
// createAndRunOperationWithTaskParams() is called from one queue at a time
// (the facade's app queue), which serialises its check and recording.
class QVImageTaskManager : public QVSyncTaskManager {
public:
    // A new operation of the operation class for the request, holding the
    // completion; not queued. Null when the manager has no operation class.
    std::shared_ptr<QVSyncOperation> taskOperationWithParams(const std::shared_ptr<QVImageTaskParams>& params,
                                                             const OperationCallback& completion);
    virtual void addDependencyIfNeeded(const std::shared_ptr<QVSyncOperation>& operation, const QString& path);

    bool performTaskWithParams(const std::shared_ptr<QVImageTaskParams>& params, const OperationCallback& completion);
    // Joins an operation for the same key, raising its priority when needed,
    // or makes and records a new one. The completion is called once, with the
    // operation, when it ends successfully. False when nothing could be
    // queued (no key, no operation class or queue).
    bool createAndRunOperationWithTaskParams(const std::shared_ptr<QVImageTaskParams>& params,
                                             const OperationCallback& completion);

    // Removes the key, cancelling its operation, on all three queues.
    void cancelTaskWithKey(const QString& key);
    void cancelTaskAtPath(const QString& path, qint64 imageType, const QString& uuid);
    void cancelTaskAtPath(const QString& path, qint64 imageType);
    // The requests of the photo for types 0, 1 and 2 without UUID. Requests
    // with a UUID are reached only through the form with that UUID (their
    // owner cancels them), those with a batch resizing value only with
    // their whole queue.
    void cancelTaskAtPath(const QString& path);

    QVDecodeAheadPool& decodeAheadPool() const { return *m_decodeAhead; }

protected:
    // Hands a queued operation to the pool (it decides whether it decodes ahead).
    void decodeAhead(const std::shared_ptr<QVSyncOperation>& operation) { m_decodeAhead->enqueue(operation); }
    // The queue a new operation for the request goes to.
    std::shared_ptr<QVRecordedOperationQueue> queueForParams(const QVImageTaskParams& params) const;
    bool recordOperation(const std::shared_ptr<QVSyncOperation>& operation, const QVImageTaskParams& params);

private:
    std::shared_ptr<QVDecodeAheadPool> m_decodeAhead = QVDecodeAheadPool::create();
};
