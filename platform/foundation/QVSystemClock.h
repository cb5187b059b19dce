#pragma once

#include "foundation/QVClock.h"
#include "foundation/QVDispatchQueue.h"

#include <memory>

// Real time. A timer thread of the clock's own waits for the due calls and
// hands each to the clock's target: the main thread through the Qt event loop,
// or a dispatch queue. Destroying the clock drops the calls not yet run, also
// those handed over but not yet started; after it returns none starts.
// schedule() and now() may be called from any thread.
class QVSystemClock : public QVClock {
public:
    // Fires on the main thread.
    QVSystemClock();
    // Fires on the queue's thread (dropped once the queue is gone).
    explicit QVSystemClock(const QVDispatchQueue& queue);
    // Fires wherever the executor runs the work it is handed.
    explicit QVSystemClock(QVDispatchQueue::Executor executor);
    ~QVSystemClock() override;
    QVSystemClock(const QVSystemClock&) = delete;
    QVSystemClock& operator=(const QVSystemClock&) = delete;

    // The process's main-thread clock; never destroyed.
    static QVSystemClock& mainThreadClock();

    Duration now() const override;
    QVCancellable schedule(Duration delay, std::function<void()> fn) override;

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};
