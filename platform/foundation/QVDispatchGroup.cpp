/*
 * Counts open work under one mutex and parks notify blocks beside the executor that will take
 * them. The leave() that brings the count to zero takes the whole list and submits it after
 * unlocking. When the count is already zero, notifyWith() submits straight away.
 */
#include "foundation/QVDispatchGroup.h"

#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVLog.h"

void QVDispatchGroup::enter()
{
    std::lock_guard lock(m_mutex);
    ++m_count;
}

void QVDispatchGroup::leave()
{
    std::vector<std::pair<QVDispatchQueue::Executor, std::function<void()>>> due;
    {
        std::lock_guard lock(m_mutex);
        if (m_count == 0) {
            QVAssert(m_count > 0 && "leave() without enter()");
            return;
        }
        // After two enter() calls the first leave() goes from 2 to 1 and stops here; the second
        // reaches 0.
        if (--m_count > 0)
            return;
        due.swap(m_notifications);
        // Under the lock: a waiter may destroy the group as soon as it sees it empty.
        m_empty.notify_all();
    }
    // Uses only the local list, since a woken waiter may already have destroyed the members.
    for (auto& [executor, fn] : due)
        executor(std::move(fn));
}

void QVDispatchGroup::notify(std::function<void()> fn)
{
    notifyWith(QVDispatchQueue::Executor(&QVDispatchAsyncMain), std::move(fn));
}

void QVDispatchGroup::notify(const QVDispatchQueue& queue, std::function<void()> fn)
{
    notifyWith(queue.executor(), std::move(fn));
}

void QVDispatchGroup::notifyWith(QVDispatchQueue::Executor executor, std::function<void()> fn)
{
    if (!fn)
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_count > 0) {
            m_notifications.emplace_back(std::move(executor), std::move(fn));
            return;
        }
    }
    executor(std::move(fn));
}

bool QVDispatchGroup::wait(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // The count is tested before sleeping, so an empty group returns true even with a zero
    // timeout.
    return m_empty.wait_for(lock, timeout, [&] { return m_count == 0; });
}

int QVDispatchGroup::count() const
{
    std::lock_guard lock(m_mutex);
    return m_count;
}
