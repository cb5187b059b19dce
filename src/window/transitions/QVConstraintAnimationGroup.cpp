/*
 * Interpolates recorded constants and alphas on clock ticks. Callers add changes first, then
 * start() registers an observer that feeds eased progress to apply(), and the last tick or stop()
 * goes through finish(), which lands on the targets and runs the completion.
 */
#include "window/transitions/QVConstraintAnimationGroup.h"

#include "ui/animation/QVAnimationClock.h"
#include "ui/animation/QVTimingFunction.h"
#include "ui/view/QVLayerView.h"

QVConstraintAnimationGroup::~QVConstraintAnimationGroup()
{
    if (m_observer && m_clock)
        m_clock->removeTickObserver(m_observer);
}

void QVConstraintAnimationGroup::animateConstant(const QVLayoutConstraintRef& constraint, double to)
{
    // The starting value is read here, not in start(), so a change made in between is overwritten
    // by the first step.
    if (constraint)
        m_constants.push_back({constraint, constraint->constant(), to});
}

void QVConstraintAnimationGroup::animateAlpha(QVLayerView* view, double to)
{
    if (view)
        m_alphas.push_back({view, view->alphaValue(), to});
}

void QVConstraintAnimationGroup::start(std::function<void()> completion)
{
    m_completion = std::move(completion);
    m_clock = &QVAnimationClock::current();
    m_start = m_clock->now();
    std::weak_ptr<QVConstraintAnimationGroup> weak = shared_from_this();
    m_observer = m_clock->addTickObserver([weak](double now) {
        auto self = weak.lock();
        if (!self)
            return;
        // A duration of zero or less ends on the first tick; otherwise 0.05 s into 0.2 s gives t =
        // 0.25.
        const double t = self->m_duration > 0 ? (now - self->m_start) / self->m_duration : 1.0;
        if (t >= 1.0)
            self->finish();
        else
            self->apply(QVTimingFunction::defaultTiming().valueAt(std::max(0.0, t)));
    });
}

void QVConstraintAnimationGroup::apply(double p)
{
    for (const ConstantChange& c : m_constants)
        if (auto constraint = c.constraint.lock())
            constraint->setConstant(c.from + (c.to - c.from) * p);
    for (const AlphaChange& a : m_alphas)
        if (a.view)
            a.view->setAlphaValue(a.from + (a.to - a.from) * p);
    if (m_root)
        m_root->layoutSubtreeIfNeeded();
}

void QVConstraintAnimationGroup::finish()
{
    // A second call, or stop() before start(), ends here, so the completion runs once per start.
    if (!m_observer)
        return;
    m_clock->removeTickObserver(m_observer);
    m_observer = 0;
    apply(1.0);
    auto keep = shared_from_this();
    if (auto completion = std::move(m_completion)) {
        m_completion = nullptr;
        completion();
    }
}

void QVConstraintAnimationGroup::stop() { finish(); }
