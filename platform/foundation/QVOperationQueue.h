#pragma once

#include "foundation/QVAsyncOperation.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QVBlockOperation;

// Runs operations on worker threads of its own, at most
// maxConcurrentOperationCount executing at a time (an asynchronous operation
// executes until it finishes, also after its main() returned). The next
// operation is the ready one with the highest queue priority, then the one
// added first. An operation cancelled before it starts is finished at once,
// also while the queue is suspended, so that waiting on a cancelled queue
// never stalls. All methods may be called from any thread; no lock is held
// while operation code runs.
class QVOperationQueue {
public:
    static constexpr int defaultMaxConcurrentOperationCount = -1; // one per processor

    explicit QVOperationQueue(const QString& name = QString(),
                              int maxConcurrentOperationCount = defaultMaxConcurrentOperationCount,
                              QVQualityOfService qualityOfService = QVQualityOfService::defaultQoS);
    // Cancels what has not started, lets the worker threads finish the current
    // main() calls and stops them. Asynchronous operations still executing are
    // not waited for.
    virtual ~QVOperationQueue();
    QVOperationQueue(const QVOperationQueue&) = delete;
    QVOperationQueue& operator=(const QVOperationQueue&) = delete;

    QString name() const;
    void setName(const QString& name);
    int maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(int count);
    // Sets the worker threads' scheduling priority for threads started afterwards.
    QVQualityOfService qualityOfService() const;
    void setQualityOfService(QVQualityOfService quality);

    // False, adding nothing, for a null operation, one already in a queue, or one
    // that has started or finished.
    bool addOperation(const std::shared_ptr<QVAsyncOperation>& operation);
    std::shared_ptr<QVBlockOperation> addOperationWithBlock(std::function<void()> block);

    // The operations not yet finished, in the order they were added.
    std::vector<std::shared_ptr<QVAsyncOperation>> operations() const;
    int operationCount() const;

    void setSuspended(bool suspended);
    bool isSuspended() const;

    // Cancels every operation not yet finished. Queues that keep their own
    // records of operations extend it.
    virtual void cancelAllOperations();
    // Blocks until every operation added so far and since has finished, or the
    // timeout has passed: false on timeout, and at once when called from an
    // operation of this queue (it would wait for itself).
    bool waitUntilAllOperationsAreFinished(std::chrono::milliseconds timeout);

    // True on one of this queue's worker threads.
    bool isCurrent() const;

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};
