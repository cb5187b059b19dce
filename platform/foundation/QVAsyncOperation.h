#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QVOperationQueue;

// Order among the ready operations of one queue (higher first).
enum class QVQueuePriority : int { veryLow = -8, low = -4, normal = 0, high = 4, veryHigh = 8 };

// Kind of work, from the most to the least urgent.
enum class QVQualityOfService : int {
    userInteractive = 0x21,
    userInitiated = 0x19,
    utility = 0x11,
    background = 0x09,
    defaultQoS = -1,
};

// A unit of work whose run need not end when main() returns.
//
// States: ready (not started; it may still wait for dependencies), executing
// (from start() until finish()), finished. An operation queue calls start() on
// one of its worker threads; start() calls main(). An asynchronous operation
// (the default) stays executing, holding its queue's slot, until something
// calls finish() (or complete()) from any thread; a synchronous one
// (isAsynchronous() false) finishes when main() returns.
//
// cancel() only sets a flag: a running operation checks isCancelled() at its
// own points and then completes. An operation cancelled before it starts
// never runs main(): start() calls complete() at once.
//
// After finishing, on the finishing thread and in this order: the completion
// block (once), the finish observers, waiters, dependents and the queue. No
// lock is held while any of them runs. An exception thrown by main(), the
// completion block or an observer is logged and goes no further: the
// operation still finishes and the steps after it still run.
//
// Operations live in std::shared_ptr (queues and dependents keep references).
class QVAsyncOperation : public std::enable_shared_from_this<QVAsyncOperation> {
public:
    enum class State { ready, executing, finished };
    using FinishObserver = std::function<void(QVAsyncOperation&)>;

    QVAsyncOperation();
    virtual ~QVAsyncOperation();
    QVAsyncOperation(const QVAsyncOperation&) = delete;
    QVAsyncOperation& operator=(const QVAsyncOperation&) = delete;

    State state() const { return m_state.load(); }
    bool isExecuting() const { return state() == State::executing; }
    bool isFinished() const { return state() == State::finished; }
    // Not started, and every dependency finished or cancelled before it started.
    // A cancelled operation that has not started is always ready.
    bool isReady() const;
    bool isCancelled() const { return m_cancelled.load(); }
    virtual bool isAsynchronous() const { return true; }

    virtual void cancel();

    // Must be called before this operation starts; a dependency on itself is ignored.
    void addDependency(const std::shared_ptr<QVAsyncOperation>& operation);
    std::vector<std::shared_ptr<QVAsyncOperation>> dependencies() const;

    QVQueuePriority queuePriority() const { return m_queuePriority.load(); }
    void setQueuePriority(QVQueuePriority priority) { m_queuePriority.store(priority); }
    // Recorded for the code that runs the operation; the thread priority comes from the queue.
    QVQualityOfService qualityOfService() const { return m_qualityOfService.load(); }
    void setQualityOfService(QVQualityOfService quality) { m_qualityOfService.store(quality); }

    // Runs once, after the operation finished, on the thread that finished it.
    void setCompletionBlock(std::function<void()> block);

    // The observer runs on the finishing thread once the operation finishes.
    // Answers 0, registering nothing, when the operation has already finished.
    quint64 addFinishObserver(FinishObserver observer);
    void removeFinishObserver(quint64 id);

    // Runs the operation on the calling thread (queues do this on their workers).
    // Starting twice, or starting a finished operation, is a programmer error: logged, ignored.
    void start();
    // Ends the run. Idempotent; may be called from any thread.
    void finish();
    // The ending step subclasses extend: their own steps, then the base's,
    // which calls finish().
    virtual void complete() { finish(); }

    // Blocks until finished (completion block and observers done) or the
    // timeout has passed; false on timeout.
    bool waitUntilFinished(std::chrono::milliseconds timeout) const;

protected:
    // The work. Called at most once, on the thread that starts the operation.
    virtual void main() = 0;

private:
    friend class QVOperationQueue;
    // How an operation reaches the queue it belongs to.
    struct QueueLink {
        virtual ~QueueLink() = default;
        // Readiness may have changed (cancelled, a dependency finished).
        virtual void wake() = 0;
        virtual void operationDidFinish(QVAsyncOperation& operation) = 0;
    };

    bool dependenciesSatisfied() const;
    // Tells the queues of this operation and of its dependents to look again.
    void notifyQueues() const;

    std::atomic<State> m_state{State::ready};
    std::atomic<bool> m_cancelled{false};
    std::atomic<QVQueuePriority> m_queuePriority{QVQueuePriority::normal};
    std::atomic<QVQualityOfService> m_qualityOfService{QVQualityOfService::defaultQoS};

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_finishedCondition;
    std::vector<std::shared_ptr<QVAsyncOperation>> m_dependencies;
    std::vector<std::weak_ptr<QVAsyncOperation>> m_dependents;
    std::function<void()> m_completionBlock;
    std::vector<std::pair<quint64, FinishObserver>> m_finishObservers;
    quint64 m_nextObserverId = 1;
    bool m_finishDelivered = false;
    std::weak_ptr<QueueLink> m_queue; // set while the operation belongs to a queue
};
