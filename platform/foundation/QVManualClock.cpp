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
    std::unique_lock lock(m_mutex);
    if (m_advancing) {
        // A call advancing the clock it runs on would reorder time under its caller.
        QVAssert(!m_advancing);
        return;
    }
    m_advancing = true;
    const Duration target = m_now + std::max(by, Duration(0));
    while (!m_pending.empty() && m_pending.begin()->first.first <= target) {
        auto first = m_pending.begin();
        m_now = first->first.first;
        Pending due = std::move(first->second);
        m_pending.erase(first);
        if (due.handle.isCancelled())
            continue;
        lock.unlock();
        try {
            due.fn();
        } catch (...) {
            lock.lock();
            m_advancing = false; // the clock stays usable after a failing test callback
            throw;
        }
        lock.lock();
    }
    m_now = target;
    m_advancing = false;
}

int QVManualClock::pendingCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count_if(m_pending.begin(), m_pending.end(),
                                          [](const auto& entry) { return !entry.second.handle.isCancelled(); }));
}
