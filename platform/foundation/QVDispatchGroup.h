#pragma once

#include "foundation/QVDispatchQueue.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

// Joins several pieces of work: each enter() is matched by one leave(); when
// the count returns to zero the notify blocks are dispatched and waiters wake.
// All methods may be called from any thread.
class QVDispatchGroup {
public:
    QVDispatchGroup() = default;
    QVDispatchGroup(const QVDispatchGroup&) = delete;
    QVDispatchGroup& operator=(const QVDispatchGroup&) = delete;

    void enter();
    // A leave() without a matching enter() is a programmer error: logged, ignored.
    void leave();

    // fn runs on the main thread (queued) once the group is empty; at once
    // (still queued) when it is empty now. Without an application object it is
    // dropped, as QVDispatchAsyncMain() drops it.
    void notify(std::function<void()> fn);
    // fn is submitted to the queue once the group is empty.
    void notify(const QVDispatchQueue& queue, std::function<void()> fn);

    // Blocks until the group is empty or the timeout has passed; false on timeout.
    bool wait(std::chrono::milliseconds timeout);

    int count() const;

private:
    void notifyWith(QVDispatchQueue::Executor executor, std::function<void()> fn);

    mutable std::mutex m_mutex;
    std::condition_variable m_empty;
    int m_count = 0;
    std::vector<std::pair<QVDispatchQueue::Executor, std::function<void()>>> m_notifications;
};
