#include "foundation/QVSystemClock.h"
#include "foundation/QVAlternateSignalStack.h"

#include "foundation/QVDispatchOnMainThread.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

struct QVSystemClock::Impl {
    using TimePoint = std::chrono::steady_clock::time_point;
    struct Pending {
        QVCancellable handle;
        std::function<void()> fn;
    };

    QVDispatchQueue::Executor executor;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::pair<TimePoint, std::uint64_t>, Pending> pending;
    std::uint64_t sequence = 0;
    bool stopping = false;
    std::thread thread; // started with the first call

    void run()
    {
        pthread_setname_np(pthread_self(), "QVSystemClock");
        std::unique_lock lock(mutex);
        while (!stopping) {
            if (pending.empty()) {
                changed.wait(lock);
                continue;
            }
            const TimePoint due = pending.begin()->first.first;
            if (std::chrono::steady_clock::now() < due) {
                changed.wait_until(lock, due);
                continue;
            }
            Pending next = std::move(pending.begin()->second);
            pending.erase(pending.begin());
            lock.unlock();
            // A dropped call is released outside the lock: what it holds may schedule again.
            if (!next.handle.isCancelled()) {
                // Cancelling or destroying the clock after the hand-over still stops the call.
                executor([alive = alive, handle = next.handle, fn = std::move(next.fn)] {
                    if (alive->load() && !handle.isCancelled())
                        fn();
                });
            }
            next = {};
            lock.lock();
        }
    }
};

QVSystemClock::QVSystemClock() : QVSystemClock(QVDispatchQueue::Executor(&QVDispatchAsyncMain)) {}

QVSystemClock::QVSystemClock(const QVDispatchQueue& queue) : QVSystemClock(queue.executor()) {}

QVSystemClock::QVSystemClock(QVDispatchQueue::Executor executor) : m_impl(std::make_shared<Impl>())
{
    m_impl->executor = std::move(executor);
}

QVSystemClock::~QVSystemClock()
{
    m_impl->alive->store(false);
    decltype(m_impl->pending) dropped;
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->stopping = true;
        dropped.swap(m_impl->pending);
    }
    m_impl->changed.notify_all();
    // A call run inline by the executor may destroy the clock from its own
    // thread; that thread holds the state and ends once the call returns.
    if (m_impl->thread.joinable()) {
        if (m_impl->thread.get_id() == std::this_thread::get_id())
            m_impl->thread.detach();
        else
            m_impl->thread.join();
    }
    // Released last and unlocked: what the calls hold may still use the clock,
    // which now refuses new calls.
    dropped.clear();
}

QVSystemClock& QVSystemClock::mainThreadClock()
{
    static QVSystemClock* clock = new QVSystemClock;
    return *clock;
}

QVClock::Duration QVSystemClock::now() const
{
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

QVCancellable QVSystemClock::schedule(Duration delay, std::function<void()> fn)
{
    QVCancellable handle = QVCancellable::make();
    if (!fn)
        return handle;
    const auto due = std::chrono::steady_clock::now() + std::max(delay, Duration(0));
    {
        std::lock_guard lock(m_impl->mutex);
        if (m_impl->stopping)
            return handle;
        m_impl->pending.emplace(std::make_pair(due, m_impl->sequence++), Impl::Pending{handle, std::move(fn)});
        if (!m_impl->thread.joinable())
            m_impl->thread = std::thread([impl = m_impl] {
                QVEnsureAlternateSignalStack();
                impl->run();
            });
        // Under the lock: once it is released the call may run and destroy the clock.
        m_impl->changed.notify_all();
    }
    return handle;
}
