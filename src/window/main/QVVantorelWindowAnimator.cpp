/*
 * Computes a frame count from the duration and lets the clock's time, not the number of ticks,
 * choose the step. animateFrame records the start and the target and registers the observer; tick
 * applies one rectangle per call until the last step, then stops and completes.
 */
#include "window/main/QVVantorelWindowAnimator.h"

#include "window/main/QVVantorelWindow.h"
#include "window/main/QVWindowSizing.h"

#include "ui/animation/QVAnimationClock.h"

#include <cmath>

QVVantorelWindowAnimator::QVVantorelWindowAnimator(QVVantorelWindow* window) : m_window(window) {}

QVVantorelWindowAnimator::~QVVantorelWindowAnimator() { stopDisplayLink(); }

void QVVantorelWindowAnimator::animateFrame(const QRectF& target, double duration, Progress progress,
                                            Completion completion)
{
    // An animation still running is dropped without its completion.
    stopDisplayLink();
    if (!m_window)
        return;
    m_duration = std::max(0.0, duration);
    m_initialFrame = m_window->frame();
    m_target = target;
    m_screenRect = m_window->screenGeometry().visibleFrame;
    m_progress = std::move(progress);
    m_completion = std::move(completion);
    m_currentDisplayFrame = 0;
    m_clock = &QVAnimationClock::current();
    m_startTime = m_clock->now();
    m_tickObserver = m_clock->addTickObserver([this](double now) { tick(now); });
}

void QVVantorelWindowAnimator::stopDisplayLink()
{
    if (m_tickObserver != 0) {
        m_clock->removeTickObserver(m_tickObserver);
        m_tickObserver = 0;
    }
}

void QVVantorelWindowAnimator::tick(double now)
{
    if (!m_window) {
        stopDisplayLink();
        return;
    }
    ++m_currentDisplayFrame;
    // A duration of 0.25 at 60 frames per second gives N = 15, and 0.1 s after the start n is 6.
    // The lower bound of one keeps a zero duration from dividing by zero below; it finishes on its
    // first tick.
    const double N = std::max(1.0, std::floor(m_duration * m_frameRate));
    // Frames follow the clock's time, so a late tick catches up.
    const double n = m_duration <= 0 ? N : std::min(N, std::floor((now - m_startTime) * m_frameRate + 0.5));
    const QRectF rect = QVWindowSizing::animatedWindowRect(m_initialFrame, m_target.size(), m_screenRect, n, N);
    m_window->setFrame(rect);
    if (m_progress)
        m_progress(n / N * m_duration, rect);
    if (n >= N) {
        stopDisplayLink();
        // The completion may drop this animator.
        Completion completion = std::move(m_completion);
        if (completion)
            completion();
    }
}
