#include "ui/animation/QVAnimationClock.h"

#include <algorithm>
#include <vector>

namespace {
QVAnimationClock* g_current = nullptr;
}

int QVAnimationClock::addTickObserver(TickObserver observer)
{
    const int id = m_nextId++;
    m_observers.emplace(id, std::move(observer));
    observersChanged();
    return id;
}

void QVAnimationClock::removeTickObserver(int id)
{
    if (m_observers.erase(id))
        observersChanged();
}

void QVAnimationClock::tick()
{
    const double t = now();
    std::vector<int> ids;
    ids.reserve(m_observers.size());
    for (const auto& [id, fn] : m_observers)
        ids.push_back(id);
    for (int id : ids) {
        auto it = m_observers.find(id);
        if (it == m_observers.end())
            continue; // removed by an earlier observer of this tick
        TickObserver fn = it->second; // the observer may remove itself
        fn(t);
    }
}

QVAnimationClock& QVAnimationClock::current()
{
    if (g_current)
        return *g_current;
    static QVDisplayAnimationClock* display = new QVDisplayAnimationClock;
    return *display;
}

void QVAnimationClock::setCurrent(QVAnimationClock* clock)
{
    g_current = clock;
}

QVDisplayAnimationClock::QVDisplayAnimationClock()
{
    m_elapsed.start();
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(16);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
}

double QVDisplayAnimationClock::now() const
{
    return double(m_elapsed.nsecsElapsed()) / 1e9;
}

void QVDisplayAnimationClock::observersChanged()
{
    // Tick only while something animates; an idle application stays idle.
    if (observerCount() > 0 && !m_timer.isActive())
        m_timer.start();
    else if (observerCount() == 0)
        m_timer.stop();
}

void QVManualAnimationClock::advance(double seconds, double step)
{
    if (step <= 0)
        step = seconds;
    double left = seconds;
    while (left > 1e-12) {
        const double dt = std::min(step, left);
        m_now += dt;
        left -= dt;
        tick();
    }
    if (seconds <= 0)
        tick();
}
