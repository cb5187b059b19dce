#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QVLayerView;

// The layer properties a spring can drive.
//   Position      QPointF  the layer position (frame origin + anchor × size)
//   Size          QSizeF   the bounds size, grown about the anchor point
//   Scale         QSizeF   x and y scale factors of the layer
//   CornerRadius  double   the layer corner radius
enum class QVSpringProperty { Position, Size, Scale, CornerRadius };

// One damped spring of mass 1 pulling a property to its end value. Set it up
// before adding it to a view; the engine reads it when it is added.
class QVSpringAnimation {
public:
    explicit QVSpringAnimation(QVSpringProperty property) : m_property(property) {}
    static std::shared_ptr<QVSpringAnimation> animationWithProperty(QVSpringProperty property)
    {
        return std::make_shared<QVSpringAnimation>(property);
    }

    QVSpringProperty property() const { return m_property; }
    // Invalid: start from the property's current value.
    QVariant fromValue() const { return m_from; }
    void setFromValue(const QVariant& value) { m_from = value; }
    QVariant toValue() const { return m_to; }
    void setToValue(const QVariant& value) { m_to = value; }
    double springBounciness() const { return m_bounciness; }
    void setSpringBounciness(double b) { m_bounciness = b; }
    double springSpeed() const { return m_speed; }
    void setSpringSpeed(double s) { m_speed = s; }
    // Called exactly once, on the main thread: true when the spring came to
    // rest at its end value, false when it was removed or replaced first.
    const std::function<void(bool finished)>& completionBlock() const { return m_completion; }
    void setCompletionBlock(std::function<void(bool finished)> c) { m_completion = std::move(c); }

    // Bounciness 0..20 maps to a damping ratio 1..0.5 (0: no overshoot); speed
    // 0..100 maps to a natural frequency of 5..85 rad/s. Values outside are
    // clamped, values that are not finite count as 0.
    static double dampingRatioForBounciness(double bounciness);
    static double naturalFrequencyForSpeed(double speed);
    double stiffness() const;
    double damping() const;

private:
    QVSpringProperty m_property;
    QVariant m_from, m_to;
    double m_bounciness = 4;
    double m_speed = 12;
    std::function<void(bool)> m_completion;
};

// Runs springs on views, keyed by a string per view, on the animation clock
// (QVAnimationClock::current()). Every step is written to the view's own
// property with implicit animations off, so observers of the view see each
// value and the view keeps the end value. Springs are separate from the
// view's basic animations: removing those leaves springs running.
//
// Adding a spring under a key that runs, or for a property that a spring of
// the view already drives, replaces the old spring: it stops where it is, its
// completion runs with false, and the new one starts from the current value
// with the old one's velocity. A spring whose end value is missing or not
// finite is refused and its completion runs with false.
// When the view is destroyed, the completions of its running springs are
// queued to the main thread with false.
// Main thread only.
class QVSpringEngine {
public:
    static void addAnimation(QVLayerView* view, const std::shared_ptr<QVSpringAnimation>& animation,
                             const QString& key);
    static void removeAnimationForKey(QVLayerView* view, const QString& key);
    static void removeAllAnimations(QVLayerView* view);
    static QStringList animationKeys(const QVLayerView* view);
    static std::shared_ptr<QVSpringAnimation> animationForKey(const QVLayerView* view, const QString& key);

    // The property's model value, and the write every step goes through.
    static QVariant currentValue(const QVLayerView* view, QVSpringProperty property);
    static void applyValue(QVLayerView* view, QVSpringProperty property, const QVariant& value);
    // True while applyValue writes (to that view): a view tells a spring's step
    // from a frame that its owner or the layout hands it, even when the step's
    // observers lay out other views meanwhile.
    static bool isApplyingValue();
    static bool isApplyingValue(const QVLayerView* view);
};
