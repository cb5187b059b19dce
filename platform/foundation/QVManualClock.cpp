#include "foundation/QVManualClock.h"

#include "foundation/QVLog.h"

#include <algorithm>

QVManualClock::QVManualClock(Duration start) : m_now(start) {}

QVClock::Duration QVManualClock::now() const
{
    std::lock_guard lock(m_mutex);
    return m_now;
}

QVCancellable QVManualClock::schedule(Duration delay, std::function<void()> fn)
{
    QVCancellable handle = QVCancellable::make();
    if (!fn)
        return handle;
    std::lock_guard lock(m_mutex);
    const Duration due = m_now + std::max(delay, Duration(0));
    m_pending.emplace(std::make_pair(due, m_sequence++), Pending{handle, std::move(fn)});
    return handle;
}

void QVManualClock::advance(Duration by)
{
    const std::thread::id self = std::this_thread::get_id();
    {
        std::lock_guard lock(m_mutex);
        if (m_advancingThread == self) {
            // A call advancing the clock it runs on would reorder time under its caller.
            QVAssert(m_advancingThread != self);
            return;
        }
    }
    // Advances from other threads take their turn: each moves time by its own amount.
    std::lock_guard turn(m_advanceMutex);
    std::unique_lock lock(m_mutex);
    m_advancingThread = self;
    const Duration target = m_now + std::max(by, Duration(0));
    while (!m_pending.empty() && m_pending.begin()->first.first <= target) {
        auto first = m_pending.begin();
        m_now = first->first.first;
        Pending due = std::move(first->second);
        m_pending.erase(first);
        lock.unlock();
        try {
            if (!due.handle.isCancelled())
                due.fn();
        } catch (...) {
            due = {};
            lock.lock();
            m_advancingThread = {}; // the clock stays usable after a failing test callback
            throw;
        }
        due = {}; // released unlocked: what it holds may schedule again
        lock.lock();
    }
    m_now = target;
    m_advancingThread = {};
}

int QVManualClock::pendingCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count_if(m_pending.begin(), m_pending.end(),
                                          [](const auto& entry) { return !entry.second.handle.isCancelled(); }));
}
