#pragma once

#include "foundation/QVCancellable.h"

#include <chrono>
#include <functional>

// Time for everything that waits: delays, debounces, timers. Code takes a
// QVClock& so that tests can hand in a QVManualClock and never sleep.
class QVClock {
public:
    using Duration = std::chrono::milliseconds;

    virtual ~QVClock() = default;

    // Monotonic time since an arbitrary start.
    virtual Duration now() const = 0;
    // Calls fn once, no earlier than delay from now (a negative delay counts as 0),
    // where the clock delivers its calls. Cancelling the handle before then drops it.
    virtual QVCancellable schedule(Duration delay, std::function<void()> fn) = 0;
};
