/*
 * Schedules operations over worker threads that share one Impl. addOperation() links an operation
 * to the Impl and lists it; workers in run() pick entries through selectLocked(), start them with
 * the mutex released, and sleep on workChanged when nothing can start. operationDidFinish() then
 * frees the slot, drops the entry and, once the list is empty, wakes the waiters. Methods ending
 * in Locked need the mutex held. Threads are first made when an operation is added, and they stay
 * until the destructor sets stopping.
 */
#include "foundation/QVOperationQueue.h"
#include "foundation/QVAlternateSignalStack.h"

#include "foundation/QVBlockOperation.h"
#include "foundation/QVLog.h"

#include <QThread>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

namespace {

// Set by each worker in run() and only compared, never dereferenced; isCurrent() uses it to tell
// the queue's own workers from other threads.
thread_local const void* tCurrentQueue = nullptr;

// Lowering a thread's priority needs no privilege; raising it would, so the
// urgent kinds keep the normal priority.
int niceValueFor(QVQualityOfService quality)
{
    switch (quality) {
    case QVQualityOfService::background:
        return 10;
    case QVQualityOfService::utility:
        return 4;
    default:
        return 0;
    }
}

} // namespace

struct QVOperationQueue::Impl final : QVAsyncOperation::QueueLink, std::enable_shared_from_this<Impl> {
    struct Entry {
        std::shared_ptr<QVAsyncOperation> operation;
        bool started = false;
        bool holdsSlot = false;
    };

    mutable std::mutex mutex;
    std::condition_variable workChanged;
    std::condition_variable allFinished;
    QString name;
    int width = defaultMaxConcurrentOperationCount;
    QVQualityOfService quality = QVQualityOfService::defaultQoS;
    bool suspended = false;
    bool stopping = false;
    std::list<Entry> entries; // in the order added
    int slotsInUse = 0;
    std::vector<std::thread> workers;

    // A negative width limits threads but not slots, so asynchronous operations whose start() has
    // returned may outnumber the workers. Width 0 lets only cancelled operations through.
    int limitLocked() const { return width < 0 ? INT_MAX : width; }

    // Only adds threads; a reduced width is enforced by the slot limit instead. Width 3 wants 3
    // workers. Width -1 on a single processor wants 2, and so does width 0, as cancelled
    // operations still need a thread to finish them.
    void ensureWorkersLocked()
    {
        const std::size_t wanted =
            width > 0 ? static_cast<std::size_t>(width) : static_cast<std::size_t>(std::max(2, QThread::idealThreadCount()));
        // Quality and name are copied as they are now, so later changes reach only threads started
        // afterwards.
        while (workers.size() < wanted)
            workers.emplace_back([self = shared_from_this(), quality = quality, label = name.left(15).toUtf8()] {
                QVEnsureAlternateSignalStack();
                self->run(quality, label);
            });
    }

    // The next operation to start: any cancelled one that has not started
    // (it only finishes), else the ready one of highest priority, first added first.
    Entry* selectLocked()
    {
        Entry* best = nullptr;
        const bool mayStart = !suspended && slotsInUse < limitLocked();
        for (Entry& entry : entries) {
            if (entry.started || entry.operation->state() != QVAsyncOperation::State::ready)
                continue;
            // Returned even when the queue is suspended or full, since it takes no slot.
            if (entry.operation->isCancelled())
                return &entry;
            if (!mayStart || !entry.operation->dependenciesSatisfied())
                continue;
            // Strictly greater, so the earliest added wins among equals: low, high, high picks the
            // second entry.
            if (!best || entry.operation->queuePriority() > best->operation->queuePriority())
                best = &entry;
        }
        return best;
    }

    void run(QVQualityOfService threadQuality, const QByteArray& label)
    {
        tCurrentQueue = this;
        pthread_setname_np(pthread_self(), label.constData());
        // On Linux the nice value belongs to the thread, so passing the kernel thread id lowers
        // this worker alone.
        if (const int nice = niceValueFor(threadQuality); nice != 0)
            setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), nice);
        std::unique_lock lock(mutex);
        for (;;) {
            if (Entry* next = selectLocked()) {
                next->started = true;
                next->holdsSlot = !next->operation->isCancelled();
                if (next->holdsSlot)
                    ++slotsInUse;
                // Once the mutex is released operationDidFinish() may erase the entry, so next is
                // not used again and the operation is held by its own pointer.
                std::shared_ptr<QVAsyncOperation> operation = next->operation;
                lock.unlock();
                operation->start();
                // Dropped before locking: this may be the last reference, and a destructor that
                // called into the queue would deadlock under the mutex.
                operation.reset();
                lock.lock();
                continue;
            }
            // Reached only when nothing can be selected, so operations cancelled by the destructor
            // are finished before the workers leave.
            if (stopping)
                return;
            workChanged.wait(lock);
        }
    }

    void wake() override
    {
        // Taking the mutex keeps the notification from falling between a worker's selectLocked()
        // and its wait, where it would be lost.
        std::lock_guard lock(mutex);
        workChanged.notify_all();
    }

    void operationDidFinish(QVAsyncOperation& operation) override
    {
        std::lock_guard lock(mutex);
        const auto it = std::find_if(entries.begin(), entries.end(),
                                     [&](const Entry& entry) { return entry.operation.get() == &operation; });
        // Not listed if it finished after being linked but before being listed; addOperation()
        // handles that case.
        if (it == entries.end())
            return;
        // The slot is given back here and not when start() returns, so an asynchronous operation
        // counts against the width until it finishes.
        if (it->holdsSlot)
            --slotsInUse;
        entries.erase(it);
        workChanged.notify_all();
        if (entries.empty())
            allFinished.notify_all();
    }
};

QVOperationQueue::QVOperationQueue(const QString& name, int maxConcurrentOperationCount,
                                   QVQualityOfService qualityOfService)
    : m_impl(std::make_shared<Impl>())
{
    m_impl->name = name;
    m_impl->width = maxConcurrentOperationCount;
    m_impl->quality = qualityOfService;
}

QVOperationQueue::~QVOperationQueue()
{
    for (const std::shared_ptr<QVAsyncOperation>& operation : operations())
        if (operation->state() == QVAsyncOperation::State::ready)
            operation->cancel();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->stopping = true;
        m_impl->workChanged.notify_all();
        // Moved out so that joining happens without the mutex, which the workers need to leave
        // run().
        workers.swap(m_impl->workers);
    }
    // An operation may itself destroy the queue, and a thread cannot join itself.
    const bool onOwnWorker = isCurrent();
    for (std::thread& worker : workers) {
        // Each worker holds the queue's state, so a detached one finishes safely.
        if (onOwnWorker)
            worker.detach();
        else
            worker.join();
    }
}

QString QVOperationQueue::name() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->name;
}

void QVOperationQueue::setName(const QString& name)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->name = name;
}

int QVOperationQueue::maxConcurrentOperationCount() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->width;
}

void QVOperationQueue::setMaxConcurrentOperationCount(int count)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->width = count < 0 ? defaultMaxConcurrentOperationCount : count;
    if (!m_impl->workers.empty() && !m_impl->stopping)
        m_impl->ensureWorkersLocked();
    m_impl->workChanged.notify_all();
}

QVQualityOfService QVOperationQueue::qualityOfService() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->quality;
}

void QVOperationQueue::setQualityOfService(QVQualityOfService quality)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->quality = quality;
}

bool QVOperationQueue::addOperation(const std::shared_ptr<QVAsyncOperation>& operation)
{
    if (!operation) {
        QVLogWarning("null operation not added to queue \"%s\"", qPrintable(name()));
        return false;
    }
    {
        std::lock_guard lock(operation->m_mutex);
        if (operation->m_queue.lock() || operation->state() != QVAsyncOperation::State::ready) {
            QVLogError("operation already queued, started or finished; not added to \"%s\"",
                       qPrintable(name()));
            return false;
        }
        operation->m_queue = m_impl;
    }
    std::unique_lock lock(m_impl->mutex);
    if (m_impl->stopping) {
        QVLogWarning("queue \"%s\" is stopping; operation not added", qPrintable(m_impl->name));
        // Released before the operation's mutex is taken: the refusal above locks the operation
        // and then, through name(), the queue, so holding both here in the opposite order could
        // deadlock.
        lock.unlock();
        std::lock_guard operationLock(operation->m_mutex);
        operation->m_queue.reset();
        return false;
    }
    m_impl->entries.push_back(Impl::Entry{operation});
    // Finished by someone else while being added: it would never be reported again.
    if (operation->isFinished()) {
        m_impl->entries.pop_back();
        return true;
    }
    m_impl->ensureWorkersLocked();
    m_impl->workChanged.notify_all();
    return true;
}

std::shared_ptr<QVBlockOperation> QVOperationQueue::addOperationWithBlock(std::function<void()> block)
{
    auto operation = QVBlockOperation::make(std::move(block));
    return addOperation(operation) ? operation : nullptr;
}

std::vector<std::shared_ptr<QVAsyncOperation>> QVOperationQueue::operations() const
{
    std::lock_guard lock(m_impl->mutex);
    std::vector<std::shared_ptr<QVAsyncOperation>> snapshot;
    // An operation can be finished yet still listed until operationDidFinish() runs. It is left
    // out here, while waitUntilAllOperationsAreFinished() still waits for it.
    for (const Impl::Entry& entry : m_impl->entries)
        if (!entry.operation->isFinished())
            snapshot.push_back(entry.operation);
    return snapshot;
}

int QVOperationQueue::operationCount() const { return static_cast<int>(operations().size()); }

void QVOperationQueue::setSuspended(bool suspended)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->suspended = suspended;
    m_impl->workChanged.notify_all();
}

bool QVOperationQueue::isSuspended() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->suspended;
}

void QVOperationQueue::cancelAllOperations()
{
    // Goes through a snapshot, leaving the mutex free for a cancel() that calls back into the
    // queue.
    for (const std::shared_ptr<QVAsyncOperation>& operation : operations())
        operation->cancel();
}

bool QVOperationQueue::waitUntilAllOperationsAreFinished(std::chrono::milliseconds timeout)
{
    if (isCurrent()) {
        QVLogWarning("waiting on queue \"%s\" from its own operation; not waiting", qPrintable(name()));
        return false;
    }
    std::unique_lock lock(m_impl->mutex);
    return m_impl->allFinished.wait_for(lock, timeout, [&] { return m_impl->entries.empty(); });
}

bool QVOperationQueue::isCurrent() const { return tCurrentQueue == m_impl.get(); }
