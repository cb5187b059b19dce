#include "foundation/QVTimer.h"

#include "foundation/QVLog.h"

#include <mutex>

struct QVTimer::State {
    State(QVClock& clock, QVClock::Duration interval, bool repeats, std::function<void()> fn)
        : clock(clock), interval(interval), repeats(repeats), fn(std::move(fn))
    {
    }

    QVClock& clock;
    QVClock::Duration interval;
    bool repeats;
    std::function<void()> fn;

    std::mutex mutex;
    bool valid = true;
    QVCancellable pending;
};

QVTimer::QVTimer(QVClock& clock, QVClock::Duration interval, bool repeats, std::function<void()> fn)
    : m_interval(repeats && interval <= QVClock::Duration(0) ? QVClock::Duration(1) : interval),
      m_repeats(repeats),
      m_state(std::make_shared<State>(clock, m_interval, repeats, std::move(fn)))
{
    if (repeats && interval <= QVClock::Duration(0))
        QVLogWarning("repeating timer with interval %lld ms runs every 1 ms", static_cast<long long>(interval.count()));
    std::lock_guard lock(m_state->mutex);
    arm(m_state, m_interval);
}

QVTimer::~QVTimer() { invalidate(); }

// Caller holds state->mutex.
void QVTimer::arm(const std::shared_ptr<State>& state, QVClock::Duration delay)
{
    state->pending = state->clock.schedule(delay, [weak = std::weak_ptr<State>(state)] {
        const std::shared_ptr<State> state = weak.lock();
        if (!state)
            return;
        std::function<void()> fn;
        {
            std::lock_guard lock(state->mutex);
            if (!state->valid)
                return;
            // The next firing is armed before this one runs, so invalidate() inside fn stops it.
            if (state->repeats)
                arm(state, state->interval);
            else
                state->valid = false;
            fn = state->fn;
        }
        if (fn)
            fn();
    });
}

void QVTimer::invalidate()
{
    std::lock_guard lock(m_state->mutex);
    m_state->valid = false;
    m_state->pending.cancel();
}

bool QVTimer::isValid() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->valid;
}
