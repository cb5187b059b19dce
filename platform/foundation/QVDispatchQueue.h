#pragma once

#include "foundation/QVCancellable.h"
#include "foundation/QVClock.h"

#include <QString>

#include <functional>
#include <memory>

// A serial queue: one worker thread of its own runs the submitted work, one
// item at a time, in submission order. All methods may be called from any thread.
class QVDispatchQueue {
public:
    using Executor = std::function<void(std::function<void()>)>;

    // clock serves after(); without one the queue makes a real-time clock of its
    // own on first use. An injected clock must outlive the queue.
    explicit QVDispatchQueue(const QString& label, QVClock* clock = nullptr);
    // Runs the work already submitted, then stops its thread. Delayed work not
    // yet due is dropped.
    ~QVDispatchQueue();
    QVDispatchQueue(const QVDispatchQueue&) = delete;
    QVDispatchQueue& operator=(const QVDispatchQueue&) = delete;

    QString label() const;

    void async(std::function<void()> fn);
    // Runs fn on the queue and returns when it has run; an exception it throws
    // reaches the caller. Called from the queue's own thread it runs fn at once
    // instead of waiting for itself. Once the queue is being destroyed, work
    // from other threads is dropped (logged) and sync() returns without running it.
    void sync(const std::function<void()>& fn);
    // Submits fn once delay has passed on the queue's clock.
    QVCancellable after(QVClock::Duration delay, std::function<void()> fn);
    // True on the queue's worker thread.
    bool isCurrent() const;

    // Submits to this queue while it exists; afterwards the work is dropped.
    Executor executor() const;

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};
