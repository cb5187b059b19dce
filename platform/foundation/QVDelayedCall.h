#pragma once

#include "foundation/QVClock.h"
#include "foundation/QVTimer.h"

#include <functional>
#include <memory>
#include <mutex>

// One pending call on a clock that can be cancelled or replaced, as debouncing
// needs: schedule() again before it ran and only the newer call runs.
// Destroying the helper cancels the call; a call already running on another
// thread completes. Thread-safe; the call may reschedule or cancel its own
// helper. The clock must outlive the helper.
class QVDelayedCall {
public:
    explicit QVDelayedCall(QVClock& clock) : m_clock(clock) {}
    ~QVDelayedCall();
    QVDelayedCall(const QVDelayedCall&) = delete;
    QVDelayedCall& operator=(const QVDelayedCall&) = delete;

    // Replaces any pending call.
    void schedule(QVClock::Duration delay, std::function<void()> fn);
    void cancel();
    // True from schedule() until the call has run or was cancelled.
    bool isPending() const;

private:
    QVClock& m_clock;
    mutable std::mutex m_mutex;
    std::unique_ptr<QVTimer> m_timer;
};
