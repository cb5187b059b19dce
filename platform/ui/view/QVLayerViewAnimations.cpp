// The animation half of QVLayerView: key-path animations on the animation
// clock and the animation-context groups.
#include "ui/view/QVLayerView.h"

#include "services/QVRunNoAnimationBlock.h"
#include "ui/animation/QVAnimationClock.h"
#include "ui/view/QVLayerViewRunningAnimation.h"

#include <QSet>

#include <algorithm>

// ---- animations ----------------------------------------------------------------------

void QVLayerView::addAnimation(const std::shared_ptr<QVBasicAnimation>& animation, const QString& key)
{
    if (!animation || animation->keyPath().isEmpty())
        return;
    // Animations added without a key get one made from the counter, so they run side by side; a
    // repeated key replaces the earlier animation instead.
    const QString k = key.isEmpty() ? QStringLiteral("_anim%1").arg(m_nextAnimationKey++) : key;
    QPointer<QVLayerView> guard(this);
    removeAnimationForKey(k);
    if (!guard) // the replaced animation's delegate ended the view
        return;
    auto running = std::make_unique<RunningAnimation>();
    running->key = k;
    running->animation = animation;
    running->begin = QVAnimationClock::current().now();
    // The start value is fixed once, after the replaced entry has left the list; reading it anew
    // on each frame would let the start drift with the animation.
    running->from = animation->fromValue().isValid() ? animation->fromValue() : presentationValue(animation->keyPath());
    const QString keyPath = animation->keyPath();
    m_animations.push_back(std::move(running));
    ensureTicking();
    applyPresentation(keyPath);
    if (auto d = animation->delegate())
        d->animationDidStart(*animation);
}

// Takes the entry out of the list before telling anyone, so a delegate that adds or removes
// animations works on a settled list. Only locals are used once the calls begin, as a delegate may
// end the view. A kept entry was already told when it reached its end, so it goes quietly.
void QVLayerView::stopAnimation(std::size_t index, bool finished)
{
    std::unique_ptr<RunningAnimation> running = std::move(m_animations[index]);
    m_animations.erase(m_animations.begin() + std::ptrdiff_t(index));
    applyPresentation(running->animation->keyPath());
    if (!running->done) {
        // Hold the animation (and through it its delegate) while telling them.
        std::shared_ptr<QVBasicAnimation> a = running->animation;
        if (auto d = a->delegate())
            d->animationDidStop(*a, finished);
        if (a->stopHandler())
            a->stopHandler()(finished);
    }
}

void QVLayerView::removeAnimationForKey(const QString& key)
{
    for (std::size_t i = 0; i < m_animations.size(); ++i) {
        if (m_animations[i]->key == key) {
            stopAnimation(i, false);
            return;
        }
    }
}

void QVLayerView::removeAllAnimations()
{
    // A delegate may end the view; the destructor then tells the rest.
    QPointer<QVLayerView> guard(this);
    while (guard && !m_animations.empty())
        stopAnimation(0, false);
}

std::shared_ptr<QVBasicAnimation> QVLayerView::animationForKey(const QString& key) const
{
    for (const auto& r : m_animations)
        if (r->key == key)
            return r->animation;
    return nullptr;
}

QStringList QVLayerView::animationKeys() const
{
    QStringList keys;
    for (const auto& r : m_animations)
        keys.append(r->key);
    return keys;
}

void QVLayerView::ensureTicking()
{
    // One observer serves all the view's animations. tickAnimations() sets the id back to 0 when
    // none is running, so the next addAnimation() registers afresh.
    if (m_tickObserver)
        return;
    QPointer<QVLayerView> guard(this);
    // Ids are per clock: the removal goes to the clock that holds the observer,
    // even when another clock has been installed since.
    m_tickClock = &QVAnimationClock::current();
    m_tickObserver = m_tickClock->addTickObserver([guard](double now) {
        if (guard)
            guard->tickAnimations(now);
    });
}

void QVLayerView::tickAnimations(double now)
{
    QPointer<QVLayerView> guard(this);
    QSet<QString> touched;
    std::vector<std::shared_ptr<QVBasicAnimation>> ended;
    for (const auto& r : m_animations) {
        if (r->done)
            continue;
        touched.insert(r->animation->keyPath());
        // The margin absorbs rounding: begun at 0.1 with duration 0.2, a tick at 0.3 gives
        // 0.19999999999999998, which would otherwise miss the end by a frame.
        if (now - r->begin >= r->animation->duration() - 1e-9)
            ended.push_back(r->animation);
    }
    for (const QString& key : touched)
        applyPresentation(key);
    // Deliver the ends one by one; a delegate may change the list as it goes.
    for (const auto& a : ended) {
        if (!guard)
            return;
        // Searched again for each end, as an earlier delegate may have removed this animation or
        // shifted the indexes.
        auto it = std::find_if(m_animations.begin(), m_animations.end(),
                               [&](const auto& r) { return r->animation == a && !r->done; });
        if (it == m_animations.end())
            continue;
        const std::size_t index = std::size_t(it - m_animations.begin());
        if (a->isRemovedOnCompletion()) {
            stopAnimation(index, true);
        } else {
            (*it)->done = true;
            // done is set before the calls, so later ticks skip this entry and stopAnimation()
            // will not report its end twice. The iterator is not used from here on, because the
            // delegate may change the list.
            applyPresentation(a->keyPath());
            if (auto d = a->delegate())
                d->animationDidStop(*a, true);
            if (a->stopHandler())
                a->stopHandler()(true);
        }
    }
    if (!guard)
        return;
    // Kept entries need no more frames, so they do not hold the observer.
    const bool running = std::any_of(m_animations.begin(), m_animations.end(), [](const auto& r) { return !r->done; });
    if (!running && m_tickObserver) {
        m_tickClock->removeTickObserver(m_tickObserver);
        m_tickObserver = 0;
        m_tickClock = nullptr;
    }
}

void QVLayerView::animateLayerValue(const QString& keyPath, const QVariant& value)
{
    QVAnimationContext::Group* group = QVAnimationContext::currentGroup();
    if (!group || QVAnimationsDisabled() || !isAnimatableKeyPath(keyPath)) {
        setLayerValue(keyPath, value);
        return;
    }
    auto a = QVBasicAnimation::animationWithKeyPath(keyPath);
    // Read before setLayerValue() below changes the value, else the animation would start at its
    // own end.
    a->setFromValue(presentationValue(keyPath));
    a->setToValue(value);
    QVAnimationContextAttach(group, *a);
    const bool implicit = m_implicitActions;
    m_implicitActions = false;
    setLayerValue(keyPath, value);
    m_implicitActions = implicit;
    // A second change of the same key path replaces the first, whose stop handler then counts down
    // its group. The new animation is already attached, so within one group the count goes 1, 2, 1
    // and does not touch 0.
    addAnimation(a, QStringLiteral("group.") + keyPath);
}

// ---- animation groups -------------------------------------------------------------------

struct QVAnimationContext::Group {
    double duration = 0.25;
    QVTimingFunction timing;
    // Attached animations whose stop handler has not run yet.
    int pending = 0;
    // True while changes() runs; a count of 0 in that time does not end the group.
    bool open = true;
    std::function<void()> completion;
};

namespace {
std::vector<std::shared_ptr<QVAnimationContext::Group>> g_groups;

void finishGroup(const std::shared_ptr<QVAnimationContext::Group>& group)
{
    if (group->completion) {
        // Moved out before the call, so the completion runs at most once even if it leads back
        // here.
        auto c = std::move(group->completion);
        group->completion = nullptr;
        c();
    }
}
} // namespace

void QVAnimationContextAttach(QVAnimationContext::Group* raw, QVBasicAnimation& animation)
{
    std::shared_ptr<QVAnimationContext::Group> group;
    // Turns the raw pointer into a shared one for the stop handler to hold, since the group leaves
    // g_groups when changes() returns.
    for (const auto& g : g_groups)
        if (g.get() == raw)
            group = g;
    if (!group)
        return;
    animation.setDuration(group->duration);
    animation.setTimingFunction(group->timing);
    ++group->pending;
    animation.setStopHandler([group](bool) {
        if (--group->pending == 0 && !group->open)
            finishGroup(group);
    });
}

QVAnimationContext::Group* QVAnimationContext::currentGroup()
{
    return g_groups.empty() ? nullptr : g_groups.back().get();
}

void QVAnimationContext::runAnimationGroup(double duration, const QVTimingFunction& timing,
                                           const std::function<void()>& changes, std::function<void()> completion)
{
    auto group = std::make_shared<Group>();
    group->duration = duration;
    group->timing = timing;
    group->completion = std::move(completion);
    g_groups.push_back(group);
    if (changes)
        changes();
    g_groups.pop_back();
    group->open = false;
    // Also reached when every attached animation stopped during changes(); no stop handler is left
    // then to run the completion.
    if (group->pending == 0) {
        // An empty group still ends, on the next frame.
        auto& clock = QVAnimationClock::current();
        // Shared because the callback needs the id that addTickObserver() returns only after the
        // callback is made.
        auto id = std::make_shared<int>(0);
        *id = clock.addTickObserver([group, id, &clock](double) {
            clock.removeTickObserver(*id);
            finishGroup(group);
        });
    }
}
