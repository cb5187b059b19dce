/*
 * Owns at most one timer, guarded by m_mutex, and moves the old one into a local before replacing
 * or dropping it.
 */
#include "foundation/QVDelayedCall.h"

QVDelayedCall::~QVDelayedCall() { cancel(); }

void QVDelayedCall::schedule(QVClock::Duration delay, std::function<void()> fn)
{
    // Declared before the lock, so the old timer is destroyed after the mutex is released.
    std::unique_ptr<QVTimer> previous;
    std::lock_guard lock(m_mutex);
    previous = std::move(m_timer);
    if (previous)
        previous->invalidate(); // before the new call exists, so the two never both run
    m_timer = std::make_unique<QVTimer>(m_clock, delay, false, std::move(fn));
}

void QVDelayedCall::cancel()
{
    std::unique_ptr<QVTimer> previous;
    {
        std::lock_guard lock(m_mutex);
        previous = std::move(m_timer);
    }
}

bool QVDelayedCall::isPending() const
{
    std::lock_guard lock(m_mutex);
    return m_timer && m_timer->isValid();
}
