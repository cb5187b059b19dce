#pragma once

#include "ui/animation/QVTimingFunction.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

class QVBasicAnimation;

// Told when an animation stops: finished is true when it ran to its end, false
// when it was removed (or replaced) before that. The layer holds its
// animations' delegates strongly, as long as the animation is attached.
class QVAnimationDelegate {
public:
    virtual ~QVAnimationDelegate() = default;
    virtual void animationDidStart(QVBasicAnimation&) {}
    virtual void animationDidStop(QVBasicAnimation& animation, bool finished) = 0;
};

enum class QVFillMode { Removed, Forwards };

// From-to animation of one layer key path ("opacity", "position", "bounds.size",
// "transform.scale", "cornerRadius", "backgroundColor", ...; see QVLayerView).
// Values: double, QPointF, QSizeF, QRectF, QColor. Set it up before adding it to
// a layer; the layer keeps it as it was added.
class QVBasicAnimation {
public:
    explicit QVBasicAnimation(QString keyPath = {}) : m_keyPath(std::move(keyPath)) {}
    static std::shared_ptr<QVBasicAnimation> animationWithKeyPath(const QString& keyPath)
    {
        return std::make_shared<QVBasicAnimation>(keyPath);
    }
    // 0.3 s, ease in-ease out, kept at its end value; the caller sets toValue.
    static std::shared_ptr<QVBasicAnimation> standardAnimationWithKeyPath(const QString& keyPath);

    const QString& keyPath() const { return m_keyPath; }
    void setKeyPath(const QString& keyPath) { m_keyPath = keyPath; }
    // Empty: the layer's presentation value when the animation is added.
    QVariant fromValue() const { return m_from; }
    void setFromValue(const QVariant& v) { m_from = v; }
    // Empty: the layer's model value.
    QVariant toValue() const { return m_to; }
    void setToValue(const QVariant& v) { m_to = v; }
    // Seconds; 0 or less means the default 0.25.
    double duration() const { return m_duration > 0 ? m_duration : 0.25; }
    void setDuration(double seconds) { m_duration = seconds; }
    const QVTimingFunction& timingFunction() const { return m_timing; }
    void setTimingFunction(const QVTimingFunction& f) { m_timing = f; }
    bool isRemovedOnCompletion() const { return m_removedOnCompletion; }
    void setRemovedOnCompletion(bool v) { m_removedOnCompletion = v; }
    QVFillMode fillMode() const { return m_fillMode; }
    void setFillMode(QVFillMode m) { m_fillMode = m; }

    std::shared_ptr<QVAnimationDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::shared_ptr<QVAnimationDelegate> d) { m_delegate = std::move(d); }
    // Called after the delegate, with the same flag.
    void setStopHandler(std::function<void(bool finished)> h) { m_stopHandler = std::move(h); }
    const std::function<void(bool)>& stopHandler() const { return m_stopHandler; }

    // Free-form values carried with the animation ("kQVAnimationIdKey", ...).
    QVariant value(const QString& key) const { return m_userInfo.value(key); }
    void setValue(const QVariant& value, const QString& key) { m_userInfo.insert(key, value); }
    const QVariantMap& userInfo() const { return m_userInfo; }

    // Progress 0..1 at an elapsed time, through the timing curve.
    double progressAt(double elapsed) const;

private:
    QString m_keyPath;
    QVariant m_from, m_to;
    double m_duration = 0;
    QVTimingFunction m_timing = QVTimingFunction::defaultTiming();
    bool m_removedOnCompletion = true;
    QVFillMode m_fillMode = QVFillMode::Removed;
    std::shared_ptr<QVAnimationDelegate> m_delegate;
    std::function<void(bool)> m_stopHandler;
    QVariantMap m_userInfo;
};

// Linear blend of two values of one kind (t outside 0..1 extrapolates numbers).
// Unlike kinds, or kinds that do not blend, jump to `to` at t >= 0.5.
QVariant QVInterpolate(const QVariant& from, const QVariant& to, double t);
