#include "foundation/QVDispatchQueue.h"
#include "foundation/QVAlternateSignalStack.h"

#include "foundation/QVLog.h"
#include "foundation/QVSystemClock.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <thread>

namespace {
thread_local const void* tCurrentQueue = nullptr;
}

struct QVDispatchQueue::Impl {
    QString label;
    QVClock* clock = nullptr;

    std::mutex clockMutex;
    std::unique_ptr<QVSystemClock> ownClock; // made by the first after() without an injected clock

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> work;
    bool stopping = false;
    std::thread thread;

    bool isCurrent() const { return tCurrentQueue == this; }

    // False when the work was dropped.
    bool push(std::function<void()> fn)
    {
        std::lock_guard lock(mutex);
        // While the queue drains at destruction its own work may still add more.
        if (stopping && !isCurrent()) {
            QVLogWarning("queue \"%s\" is stopping; work dropped", qPrintable(label));
            return false;
        }
        work.push_back(std::move(fn));
        // Signalled under the lock: work that destroys the queue may run as soon as it is released.
        changed.notify_one();
        return true;
    }

    void run()
    {
        tCurrentQueue = this;
        pthread_setname_np(pthread_self(), label.left(15).toUtf8().constData());
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stopping || !work.empty(); });
            if (work.empty())
                return; // stopping, nothing left
            std::function<void()> next = std::move(work.front());
            work.pop_front();
            lock.unlock();
            try {
                next();
            } catch (const std::exception& error) {
                QVLogError("queue \"%s\": work threw: %s", qPrintable(label), error.what());
            } catch (...) {
                QVLogError("queue \"%s\": work threw", qPrintable(label));
            }
            next = nullptr; // release what it captured before taking the lock again
            lock.lock();
        }
    }
};

QVDispatchQueue::QVDispatchQueue(const QString& label, QVClock* clock) : m_impl(std::make_shared<Impl>())
{
    m_impl->label = label;
    m_impl->clock = clock;
    // The thread keeps the state alive: a queue destroyed by its own work still finishes.
    m_impl->thread = std::thread([impl = m_impl] {
        QVEnsureAlternateSignalStack();
        impl->run();
    });
}

QVDispatchQueue::~QVDispatchQueue()
{
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->stopping = true;
    }
    m_impl->changed.notify_all();
    // Delayed work not yet due is dropped with the clock; what it held is
    // released here, outside every lock, and may still talk to this queue.
    std::unique_ptr<QVSystemClock> ownClock;
    {
        std::lock_guard lock(m_impl->clockMutex);
        ownClock = std::move(m_impl->ownClock);
    }
    ownClock.reset();
    if (m_impl->isCurrent())
        m_impl->thread.detach();
    else
        m_impl->thread.join();
}

QString QVDispatchQueue::label() const { return m_impl->label; }

void QVDispatchQueue::async(std::function<void()> fn)
{
    if (fn)
        m_impl->push(std::move(fn));
}

void QVDispatchQueue::sync(const std::function<void()>& fn)
{
    if (!fn)
        return;
    if (isCurrent()) {
        fn();
        return;
    }
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    const bool queued = m_impl->push([&fn, &done] {
        try {
            fn();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    // Dropped work never runs: waiting for it would never end.
    if (queued)
        finished.get();
}

QVCancellable QVDispatchQueue::after(QVClock::Duration delay, std::function<void()> fn)
{
    if (!fn)
        return QVCancellable::make();
    if (m_impl->clock) {
        return m_impl->clock->schedule(delay, [submit = executor(), fn = std::move(fn)]() mutable {
            submit(std::move(fn));
        });
    }
    QVSystemClock* ownClock = nullptr;
    {
        std::lock_guard lock(m_impl->clockMutex);
        if (!m_impl->ownClock)
            m_impl->ownClock = std::make_unique<QVSystemClock>(executor());
        ownClock = m_impl->ownClock.get();
    }
    return ownClock->schedule(delay, std::move(fn));
}

bool QVDispatchQueue::isCurrent() const { return m_impl->isCurrent(); }

QVDispatchQueue::Executor QVDispatchQueue::executor() const
{
    return [weak = std::weak_ptr<Impl>(m_impl)](std::function<void()> fn) {
        if (const std::shared_ptr<Impl> impl = weak.lock()) {
            if (fn)
                impl->push(std::move(fn));
        }
    };
}
