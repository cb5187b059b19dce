/*
 * Moves view properties with damped springs: on a tick of the animation clock the motion is solved
 * exactly and the new value is written to the view. The running springs sit in a helper object
 * that is a child of the view and so is destroyed with it. Adding a spring takes out those it
 * replaces, runs their completions, then stores the new one as a distance from its end value plus
 * a velocity. The helper listens to the clock only while it holds springs. Writes and completions
 * can run outside code that changes the list or deletes the view, so both are checked again
 * afterwards.
 */
#include "ui/spring/QVSpringEngine.h"

#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVLog.h"
#include "services/QVRunNoAnimationBlock.h"
#include "ui/animation/QVAnimationClock.h"
#include "ui/view/QVLayerView.h"

#include <QObject>
#include <QPointF>
#include <QSizeF>

#include <algorithm>
#include <array>
#include <optional>
#include <cmath>
#include <vector>

namespace {

// A property value as one or two plain doubles, so that the same loop can step points, sizes and a
// radius. valid stays false when the value is missing, has the wrong type or is not finite.
struct Components {
    std::array<double, 2> c{0, 0};
    int count = 0;
    bool valid = false;
};

int componentCount(QVSpringProperty p)
{
    return p == QVSpringProperty::CornerRadius ? 1 : 2;
}

Components toComponents(const QVariant& value, QVSpringProperty property)
{
    Components out;
    out.count = componentCount(property);
    if (!value.isValid())
        return out;
    switch (property) {
    case QVSpringProperty::Position:
        // Only point types pass. A size given for a position leaves valid false, and addAnimation
        // then refuses the spring.
        if (value.typeId() == QMetaType::QPointF || value.typeId() == QMetaType::QPoint) {
            const QPointF p = value.toPointF();
            out.c = {p.x(), p.y()};
            out.valid = true;
        }
        break;
    case QVSpringProperty::Size:
    case QVSpringProperty::Scale:
        if (value.typeId() == QMetaType::QSizeF || value.typeId() == QMetaType::QSize) {
            const QSizeF s = value.toSizeF();
            out.c = {s.width(), s.height()};
            out.valid = true;
        }
        break;
    case QVSpringProperty::CornerRadius: {
        bool ok = false;
        // The variant converts here, so an int or a numeric string is accepted as a radius too; ok
        // is false when the conversion fails.
        out.c[0] = value.toDouble(&ok);
        out.valid = ok;
        break;
    }
    }
    // Checks the used components only. A NaN or infinity let through here would stay in the motion
    // on every later step.
    for (int i = 0; i < out.count; ++i)
        out.valid = out.valid && std::isfinite(out.c[std::size_t(i)]);
    return out;
}

QVariant fromComponents(const std::array<double, 2>& c, QVSpringProperty property)
{
    switch (property) {
    case QVSpringProperty::Position:
        return QPointF(c[0], c[1]);
    case QVSpringProperty::Size:
    case QVSpringProperty::Scale:
        return QSizeF(c[0], c[1]);
    case QVSpringProperty::CornerRadius:
        break;
    }
    return c[0];
}

// How close to the end (and how slow) a spring must be to count as at rest.
// Scale factors need a finer threshold than points.
double restDistance(QVSpringProperty p) { return p == QVSpringProperty::Scale ? 1e-4 : 0.01; }

// The finite test has to come first: infinity would otherwise clamp to hi instead of counting as
// 0, and NaN would pass both comparisons.
double sanitize(double v, double lo, double hi)
{
    return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0;
}

// Exact solution of x'' + 2ζωx' + ω²x = 0 over dt (x is the distance from the
// end value), so the result does not depend on the frame rate. ζ ≤ 1 always.
void advanceSpring(double zeta, double omega, double dt, double& x, double& v)
{
    // Both results depend on both starting values, so these are kept before x is overwritten.
    const double x0 = x, v0 = v;
    // Critical damping needs its own formula, because wd below would be 0 and is divided by.
    // Example: x = -100, v = 0, ω = 10, dt = 0.1 gives b = -1000 and e = 0.368, so x becomes -73.6
    // and v becomes 368.
    if (zeta >= 1.0 - 1e-9) {
        const double e = std::exp(-omega * dt);
        const double b = v0 + omega * x0;
        x = (x0 + b * dt) * e;
        v = (v0 - omega * b * dt) * e;
        return;
    }
    // The frequency of the damped swing: ζ = 0.5 and ω = 10 give about 8.66.
    const double wd = omega * std::sqrt(1.0 - zeta * zeta);
    const double e = std::exp(-zeta * omega * dt);
    const double c = std::cos(wd * dt), s = std::sin(wd * dt);
    x = e * (x0 * c + (v0 + zeta * omega * x0) / wd * s);
    v = e * (v0 * c - (zeta * omega * v0 + omega * omega * x0) / wd * s);
}

void runCompletion(const std::shared_ptr<QVSpringAnimation>& animation, bool finished)
{
    if (animation && animation->completionBlock()) {
        // Works on a copy, so the function stays alive if the callback sets another completion
        // block on the same animation.
        auto completion = animation->completionBlock();
        completion(finished);
    }
}

class QVSpringHost : public QObject {
public:
    // One spring in motion. The value on screen is target + x, and the spring is done when x and v
    // are both close to zero.
    struct Running {
        QString key;
        std::shared_ptr<QVSpringAnimation> animation;
        std::array<double, 2> target{0, 0};
        std::array<double, 2> x{0, 0}; // distance from the target
        std::array<double, 2> v{0, 0};
        // The clock time that x and v belong to; the next step covers the time from here to the
        // tick.
        double last = 0;
        // Read from the animation once when it is added, so later changes to its bounciness or
        // speed do not affect a running spring.
        double zeta = 1, omega = 10;
    };

    explicit QVSpringHost(QVLayerView* view) : QObject(view), m_view(view) {}

    ~QVSpringHost() override
    {
        stopTicking();
        // The view is going away: nobody can remove these springs any more, but
        // each completion still runs once.
        for (const Running& r : m_running) {
            // The queued block runs after m_running is gone, so it holds its own reference to the
            // animation.
            auto animation = r.animation;
            QVDispatchAsyncMain([animation] { runCompletion(animation, false); });
        }
    }

    static QVSpringHost* find(const QVLayerView* view)
    {
        return view ? view->findChild<QVSpringHost*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    }
    static QVSpringHost* obtain(QVLayerView* view)
    {
        QVSpringHost* host = find(view);
        return host ? host : new QVSpringHost(view);
    }

    std::vector<Running>& running() { return m_running; }

    // Takes the spring out of the list; answers it (empty when not there).
    std::optional<Running> take(const std::function<bool(const Running&)>& match)
    {
        auto it = std::find_if(m_running.begin(), m_running.end(), match);
        if (it == m_running.end())
            return std::nullopt;
        // Moved out before the erase destroys the entry. The caller can then run the completion
        // while the list no longer holds the spring.
        Running r = std::move(*it);
        m_running.erase(it);
        if (m_running.empty())
            stopTicking();
        return r;
    }

    void start(Running r)
    {
        m_running.push_back(std::move(r));
        // One observer serves all springs of this host; 0 means that none is registered.
        if (!m_observer) {
            // Remembered so that stopTicking removes the observer from the same clock that it was
            // added to.
            m_clock = &QVAnimationClock::current();
            QPointer<QVSpringHost> guard(this);
            m_observer = m_clock->addTickObserver([guard](double now) {
                if (guard)
                    guard->tick(now);
            });
        }
    }

private:
    void stopTicking()
    {
        // A second call finds m_observer at 0 and does nothing, so the destructor may call this
        // after take already has.
        if (m_observer && m_clock)
            m_clock->removeTickObserver(m_observer);
        m_observer = 0;
        m_clock = nullptr;
    }

    void tick(double now)
    {
        // Writing a value can run observers that add or remove springs here, or
        // delete the view: walk a snapshot and look each spring up again.
        QPointer<QVSpringHost> guard(this);
        // Shared pointers keep each animation alive through the loop even if an observer removes
        // its spring.
        std::vector<std::shared_ptr<QVSpringAnimation>> snapshot;
        for (const Running& r : m_running)
            snapshot.push_back(r.animation);
        for (const auto& animation : snapshot) {
            if (!guard || !m_view)
                return;
            auto it = std::find_if(m_running.begin(), m_running.end(),
                                   [&](const Running& r) { return r.animation == animation; });
            if (it == m_running.end())
                continue;
            Running& r = *it;
            const QVSpringProperty property = animation->property();
            const int n = componentCount(property);
            // A tick time that is not past the last one gives dt = 0, which leaves distance and
            // velocity as they are.
            const double dt = std::max(0.0, now - r.last);
            r.last = now;
            bool atRest = true;
            std::array<double, 2> value{0, 0};
            for (int i = 0; i < n; ++i) {
                const auto k = std::size_t(i);
                advanceSpring(r.zeta, r.omega, dt, r.x[k], r.v[k]);
                const double d = restDistance(property);
                // Every component must be both near and slow. A bouncing spring passes through its
                // end value at speed, so distance alone would stop it there. For points the limits
                // are 0.01 in distance and 0.1 in speed, for scale 0.0001 and 0.001.
                atRest = atRest && std::abs(r.x[k]) < d && std::abs(r.v[k]) < d * 10;
                value[k] = r.target[k] + r.x[k];
            }
            // The last write uses the target itself, so no small remainder is left in the view. r
            // must not be used after this call, since observers may change m_running.
            QVSpringEngine::applyValue(m_view, property, fromComponents(atRest ? r.target : value, property));
            if (!atRest || !guard)
                continue;
            // When an observer of the last write has removed the spring, take answers empty and
            // the completion, which has already run with false, does not run again.
            if (take([&](const Running& x) { return x.animation == animation; }))
                runCompletion(animation, true);
        }
    }

    QPointer<QVLayerView> m_view;
    std::vector<Running> m_running;
    QVAnimationClock* m_clock = nullptr;
    int m_observer = 0;
};

} // namespace

// Bounciness 4 gives 1 / (1 + 4 / 20) = 0.833. Bounciness 0 gives exactly 1, which selects the
// critically damped branch of advanceSpring.
double QVSpringAnimation::dampingRatioForBounciness(double bounciness)
{
    return 1.0 / (1.0 + sanitize(bounciness, 0, 20) / 20.0);
}

// Speed 12 gives 5 + 0.8 × 12 = 14.6.
double QVSpringAnimation::naturalFrequencyForSpeed(double speed)
{
    return 5.0 + 0.8 * sanitize(speed, 0, 100);
}

// With mass 1 the stiffness is ω²: speed 12 gives 14.6² = 213.16.
double QVSpringAnimation::stiffness() const
{
    const double w = naturalFrequencyForSpeed(m_speed);
    return w * w;
}

// With mass 1 the damping is 2ζω: bounciness 4 and speed 12 give 2 × 0.833 × 14.6, about 24.3.
double QVSpringAnimation::damping() const
{
    return 2.0 * dampingRatioForBounciness(m_bounciness) * naturalFrequencyForSpeed(m_speed);
}

void QVSpringEngine::addAnimation(QVLayerView* view, const std::shared_ptr<QVSpringAnimation>& animation,
                                  const QString& key)
{
    if (!animation)
        return;
    const QVSpringProperty property = animation->property();
    const Components target = toComponents(animation->toValue(), property);
    const Components from = toComponents(animation->fromValue(), property);
    // A missing start value is fine, but one that is given and cannot be read is refused. This
    // comes before any spring is taken out, so a refusal leaves the running springs alone.
    if (!view || !target.valid || (animation->fromValue().isValid() && !from.valid)) {
        QVLogWarning("Spring \"%s\" refused: %s", qUtf8Printable(key),
                     view ? "its start or end value is missing or not finite" : "no view");
        runCompletion(animation, false);
        return;
    }
    QPointer<QVLayerView> guard(view);
    QVSpringHost* host = QVSpringHost::obtain(view);

    // The spring it replaces hands on its velocity when it drove the same property.
    std::array<double, 2> velocity{0, 0};
    std::vector<std::shared_ptr<QVSpringAnimation>> replaced;
    // Loops because two springs can match. If "a" drives the size and "b" the position, a new "a"
    // for the position replaces both and takes over the velocity of "b" only.
    while (auto old = host->take([&](const QVSpringHost::Running& r) {
               return r.key == key || r.animation->property() == property;
           })) {
        if (old->animation->property() == property)
            velocity = old->v;
        replaced.push_back(old->animation);
    }
    // The completions wait until all matches are out of the list, so a callback that asks for the
    // running keys does not see the replaced springs.
    for (const auto& old : replaced)
        runCompletion(old, false);
    if (!guard) {
        runCompletion(animation, false);
        return;
    }
    host = QVSpringHost::obtain(view);

    // The view jumps to the start value at once, before the first tick.
    if (from.valid)
        applyValue(view, property, fromComponents(from.c, property));
    const Components current = toComponents(currentValue(view, property), property);

    QVSpringHost::Running r;
    r.key = key;
    r.animation = animation;
    r.target = target.c;
    for (int i = 0; i < componentCount(property); ++i) {
        const auto k = std::size_t(i);
        // The distance is signed: going from 20 to 100 starts at -80, and a step that leaves -30
        // writes 70.
        r.x[k] = current.c[k] - target.c[k];
        r.v[k] = velocity[k];
    }
    r.last = QVAnimationClock::current().now();
    r.zeta = QVSpringAnimation::dampingRatioForBounciness(animation->springBounciness());
    r.omega = QVSpringAnimation::naturalFrequencyForSpeed(animation->springSpeed());
    host->start(std::move(r));
}

// The property stays at the value last written. An unknown key does nothing.
void QVSpringEngine::removeAnimationForKey(QVLayerView* view, const QString& key)
{
    QVSpringHost* host = QVSpringHost::find(view);
    if (!host)
        return;
    if (auto old = host->take([&](const QVSpringHost::Running& r) { return r.key == key; }))
        runCompletion(old->animation, false);
}

void QVSpringEngine::removeAllAnimations(QVLayerView* view)
{
    // Works on a copy of the keys, since completions may change the list. A spring that a
    // completion adds under a key outside this copy keeps running.
    const QStringList keys = animationKeys(view);
    for (const QString& key : keys)
        removeAnimationForKey(view, key);
}

QStringList QVSpringEngine::animationKeys(const QVLayerView* view)
{
    QStringList keys;
    if (QVSpringHost* host = QVSpringHost::find(view))
        for (const auto& r : host->running())
            keys.append(r.key);
    return keys;
}

std::shared_ptr<QVSpringAnimation> QVSpringEngine::animationForKey(const QVLayerView* view, const QString& key)
{
    if (QVSpringHost* host = QVSpringHost::find(view))
        for (const auto& r : host->running())
            if (r.key == key)
                return r.animation;
    return nullptr;
}

QVariant QVSpringEngine::currentValue(const QVLayerView* view, QVSpringProperty property)
{
    if (!view)
        return {};
    switch (property) {
    case QVSpringProperty::Position:
        return view->position();
    case QVSpringProperty::Size:
        return view->frame().size();
    case QVSpringProperty::Scale:
        // The two factors travel as width and height, the same form that applyValue takes for a
        // scale.
        return QSizeF(view->modelValue("transform.scale.x").toDouble(), view->modelValue("transform.scale.y").toDouble());
    case QVSpringProperty::CornerRadius:
        return view->layerCornerRadius();
    }
    return {};
}

namespace {
// Counts nested writes: an observer of one write may cause another before the first returns.
int g_applying = 0;
const QVLayerView* g_applyingTo = nullptr; // the innermost write
} // namespace

bool QVSpringEngine::isApplyingValue()
{
    return g_applying > 0;
}

// Answers for the innermost write only. While a write to view A causes one to view B, this is true
// for B and false for A until the inner write ends.
bool QVSpringEngine::isApplyingValue(const QVLayerView* view)
{
    return g_applying > 0 && g_applyingTo == view;
}

void QVSpringEngine::applyValue(QVLayerView* view, QVSpringProperty property, const QVariant& value)
{
    if (!view)
        return;
    struct Applying {
        // Initialized before the constructor body overwrites g_applyingTo, so the destructor can
        // restore the outer view when a nested write ends.
        const QVLayerView* outer = g_applyingTo;
        explicit Applying(const QVLayerView* v) { ++g_applying, g_applyingTo = v; }
        ~Applying() { --g_applying, g_applyingTo = outer; }
    } applying(view);
    QVRunNoAnimationBlock([&] {
        switch (property) {
        case QVSpringProperty::Position:
            view->setLayerValue("position", value.toPointF());
            break;
        case QVSpringProperty::Size:
            view->setLayerValue("bounds.size", value.toSizeF());
            break;
        case QVSpringProperty::Scale: {
            const QSizeF s = value.toSizeF();
            view->setLayerValue("transform.scale.x", s.width());
            view->setLayerValue("transform.scale.y", s.height());
            break;
        }
        case QVSpringProperty::CornerRadius:
            view->setLayerCornerRadius(value.toDouble());
            break;
        }
    });
}
