/*
 * Waits by watching clock ticks instead of using a timer: start() registers an observer, and the
 * first tick at or past the due time removes it and runs the block.
 */
#include "window/transitions/QVAnimationClockDelay.h"

#include "ui/animation/QVAnimationClock.h"

#include <QPointer>

#include <memory>

QVAnimationClockDelay::~QVAnimationClockDelay() { cancel(); }

void QVAnimationClockDelay::cancel()
{
    if (m_observer && m_clock)
        m_clock->removeTickObserver(m_observer);
    m_observer = 0;
    m_clock = nullptr;
}

void QVAnimationClockDelay::start(double seconds, QObject* context, std::function<void()> block)
{
    cancel();
    QVAnimationClock& clock = QVAnimationClock::current();
    m_clock = &clock;
    const double due = clock.now() + seconds;
    QPointer<QObject> weak(context);
    m_observer = clock.addTickObserver([this, weak, due, block = std::move(block), hasContext = context != nullptr](
                                           double now) {
        // The small tolerance lets a tick count as due when rounding leaves it a hair short of the
        // computed time.
        if (now + 1e-9 < due)
            return;
        const std::function<void()> run = block;
        cancel();
        if (!hasContext || weak)
            run();
    });
}

void QVRunAfterDelay(double seconds, QObject* context, std::function<void()> block)
{
    auto delay = std::make_shared<QVAnimationClockDelay>();
    // Nobody else owns this delay, so its own block holds it through holder while it waits.
    auto holder = std::make_shared<std::shared_ptr<QVAnimationClockDelay>>(delay);
    delay->start(seconds, context, [holder, block = std::move(block)]() mutable {
        // The delay object must not die inside its own tick callback.
        auto keep = std::move(*holder);
        if (block)
            block();
        (void)keep;
    });
}
