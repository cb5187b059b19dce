/*
 * Repeating timers built from one-shot clock calls. A start or stop request is queued to the run
 * queue, where the timer table is changed. A start runs the handler once and then hands over to
 * scheduleTick, which asks the clock for one call and, when that call comes, queues the handler
 * and schedules its own successor. Each chain carries its own cancel handle, and clock calls and
 * queued tasks reach the service through a weak pointer, so the service must be owned by a
 * shared_ptr.
 */
#include "library/intake/QVPeriodicBackgroundService.h"

#include "foundation/QVSystemClock.h"

#include <cmath>

QVPeriodicBackgroundService::QVPeriodicBackgroundService(QVClock* clock)
    : m_clock(clock ? clock : &QVSystemClock::mainThreadClock())
{
}

QVPeriodicBackgroundService::~QVPeriodicBackgroundService()
{
    // Clock calls still pending keep a copy of the handle, so they return at their first check.
    for (const Timer& timer : std::as_const(m_timers))
        timer.handle.cancel();
}

QVClock::Duration QVPeriodicBackgroundService::intervalForRate(double seconds)
{
    // Whole seconds and whole hundredths; anything finer is dropped.
    const double hundredths = std::floor(std::max(seconds, 0.0) * 100.0 + 1e-9);
    // The small addend keeps binary rounding from losing a hundredth: 0.29 * 100 comes out just
    // under 29 and would give 280 ms instead of 290. Negative rates give 0.
    return QVClock::Duration(static_cast<qint64>(hundredths) * 10);
}

void QVPeriodicBackgroundService::startTimerForKey(const QString& key, FireBlock fireBlock)
{
    startTimerForKey(key, std::move(fireBlock), true);
}

void QVPeriodicBackgroundService::startTimerForKey(const QString& key, FireBlock fireBlock, bool callbackOnOtherQueue)
{
    const std::weak_ptr<QVBackgroundRunner> weak = weak_from_this();
    // The weak pointer is locked before any member is used, because the service may be gone by the
    // time the queue gets here.
    runAsyncOnBackgroundQueue([this, weak, key, fireBlock, callbackOnOtherQueue] {
        const auto alive = weak.lock();
        if (!alive)
            return;
        // Re-arming: the running chain ends and a new one starts now.
        if (const auto it = m_timers.find(key); it != m_timers.end())
            it->handle.cancel();
        // A fresh handle for each start: calls left over from the previous chain see their own
        // cancelled handle and leave the new chain alone.
        const QVCancellable handle = QVCancellable::make();
        m_timers.insert(key, Timer{handle});
        auto handler = [this, fireBlock, callbackOnOtherQueue] {
            if (callbackOnOtherQueue)
                runAsyncOnCallbackQueue(fireBlock);
            else if (fireBlock)
                fireBlock();
        };
        // The rate is read once here, so a later setUpdateRate takes effect when the key is
        // started again.
        const QVClock::Duration interval = intervalForRate(updateRate());
        handler(); // the first tick, at once
        scheduleTick(key, handle, m_clock->now() + interval, interval, handler);
    });
}

void QVPeriodicBackgroundService::scheduleTick(const QString& key, const QVCancellable& handle, QVClock::Duration due,
                                               QVClock::Duration interval, std::function<void()> handler)
{
    // The first tick has already run by now, so such a timer fires once and does not repeat.
    if (interval <= QVClock::Duration(0))
        return; // a rate below a hundredth would spin
    const std::weak_ptr<QVBackgroundRunner> weak = weak_from_this();
    // With a 500 ms interval and a start at 1000, a tick due at 1500 but run at 1620 schedules the
    // next with a delay of 380 ms, for 2000.
    m_clock->schedule(due - m_clock->now(), [this, weak, key, handle, due, interval, handler] {
        if (handle.isCancelled())
            return;
        const auto alive = weak.lock();
        if (!alive)
            return;
        runAsyncOnBackgroundQueue([weak, handle, handler] {
            // Held while the handler runs: it reaches the service's queues.
            const auto service = weak.lock();
            // Checked again, since the timer can be stopped between the clock call and this task's
            // turn on the run queue.
            if (service && !handle.isCancelled())
                handler();
        });
        // Due times stay on the start's grid, however late a tick ran.
        scheduleTick(key, handle, due + interval, interval, handler);
    });
}

void QVPeriodicBackgroundService::stopTimerForKey(const QString& key)
{
    const std::weak_ptr<QVBackgroundRunner> weak = weak_from_this();
    runAsyncOnBackgroundQueue([this, weak, key] {
        const auto alive = weak.lock();
        if (!alive)
            return;
        // Stopping a key without a timer does nothing.
        if (const auto it = m_timers.find(key); it != m_timers.end()) {
            it->handle.cancel();
            m_timers.erase(it);
        }
    });
}
