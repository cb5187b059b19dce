#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <map>

// The one clock every animation of the toolkit runs on: basic animations,
// fades and springs read now() and advance on tick(). The real clock ticks with
// the display (about 60 Hz) while anyone observes it; tests install a manual
// clock and advance it themselves, so no test waits for real time.
// Main thread only.
class QVAnimationClock {
public:
    using TickObserver = std::function<void(double now)>;

    virtual ~QVAnimationClock() = default;

    // Seconds on a monotonic scale; only differences matter.
    virtual double now() const = 0;

    // Observers are told every tick until removed; removing (or adding) from
    // inside a tick is safe. Answers the id to remove it with.
    int addTickObserver(TickObserver observer);
    void removeTickObserver(int id);
    int observerCount() const { return int(m_observers.size()); }

    // The clock animations use: the display clock unless a test installed another.
    static QVAnimationClock& current();
    // Installs a clock (not owned) or, with nullptr, the display clock again.
    // Animations keep the clock they started on: a clock must outlive them.
    static void setCurrent(QVAnimationClock* clock);

protected:
    void tick();
    virtual void observersChanged() {}

private:
    std::map<int, TickObserver> m_observers;
    int m_nextId = 1;
};

class QVDisplayAnimationClock : public QVAnimationClock {
public:
    QVDisplayAnimationClock();
    double now() const override;

protected:
    void observersChanged() override;

private:
    QElapsedTimer m_elapsed;
    QTimer m_timer;
};

// Time moves only when a test says so.
class QVManualAnimationClock : public QVAnimationClock {
public:
    double now() const override { return m_now; }
    // Moves time forward in display-sized steps (1/60 s by default), ticking
    // after each, so that frame-driven code sees the frames it would see live.
    void advance(double seconds, double step = 1.0 / 60.0);

private:
    double m_now = 1000.0;
};

// Installs a manual clock for the life of the object (tests).
class QVScopedManualClock {
public:
    QVScopedManualClock() { QVAnimationClock::setCurrent(&clock); }
    ~QVScopedManualClock() { QVAnimationClock::setCurrent(nullptr); }
    QVManualAnimationClock clock;
};
