#pragma once

#include <QObject>

class QVAnimationClock;

#include <functional>

// Runs a block once after a delay measured on the animation clock, so that
// tests drive the wait with the manual clock. Nothing runs once the context
// is destroyed; cancel() drops a pending block. Main thread only.
class QVAnimationClockDelay {
public:
    QVAnimationClockDelay() = default;
    ~QVAnimationClockDelay();
    QVAnimationClockDelay(const QVAnimationClockDelay&) = delete;
    QVAnimationClockDelay& operator=(const QVAnimationClockDelay&) = delete;

    // Replaces a pending block.
    void start(double seconds, QObject* context, std::function<void()> block);
    void cancel();
    bool isPending() const { return m_observer != 0; }

private:
    QVAnimationClock* m_clock = nullptr; // the clock m_observer is on
    int m_observer = 0;
};

// Fire-and-forget form: the block runs after the delay while context lives.
void QVRunAfterDelay(double seconds, QObject* context, std::function<void()> block);
