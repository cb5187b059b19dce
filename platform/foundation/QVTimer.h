#pragma once

#include "foundation/QVClock.h"

#include <functional>
#include <memory>

// A timer on a QVClock, started at construction: fires once after the
// interval, or every interval until invalidated. It fires where the clock
// delivers its calls; the clock must outlive the timer. Destroying the timer
// invalidates it. May be invalidated from inside its own callback. All methods
// may be called from any thread; the timer keeps fn (and what it captures)
// until it is destroyed.
class QVTimer {
public:
    QVTimer(QVClock& clock, QVClock::Duration interval, bool repeats, std::function<void()> fn);
    ~QVTimer();
    QVTimer(const QVTimer&) = delete;
    QVTimer& operator=(const QVTimer&) = delete;

    // Stops future firings; a firing already running completes.
    void invalidate();
    // True until invalidated, and for a one-shot timer until it has fired.
    bool isValid() const;
    QVClock::Duration fireInterval() const { return m_interval; }
    bool repeats() const { return m_repeats; }

private:
    struct State;
    static void arm(const std::shared_ptr<State>& state, QVClock::Duration delay);

    const QVClock::Duration m_interval;
    const bool m_repeats;
    std::shared_ptr<State> m_state;
};
