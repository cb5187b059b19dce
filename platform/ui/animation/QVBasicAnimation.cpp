#include "ui/animation/QVBasicAnimation.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

std::shared_ptr<QVBasicAnimation> QVBasicAnimation::standardAnimationWithKeyPath(const QString& keyPath)
{
    auto a = std::make_shared<QVBasicAnimation>(keyPath);
    a->setDuration(0.3);
    a->setTimingFunction(QVTimingFunction::easeInEaseOut());
    a->setRemovedOnCompletion(false);
    a->setFillMode(QVFillMode::Forwards);
    return a;
}

double QVBasicAnimation::progressAt(double elapsed) const
{
    return m_timing.valueAt(elapsed / duration());
}

namespace {
double lerp(double a, double b, double t) { return a + (b - a) * t; }
}

QVariant QVInterpolate(const QVariant& from, const QVariant& to, double t)
{
    if (!from.isValid())
        return to;
    if (!to.isValid())
        return from;
    const int type = to.typeId();
    if (type == QMetaType::QPointF) {
        const QPointF a = from.toPointF(), b = to.toPointF();
        return QPointF(lerp(a.x(), b.x(), t), lerp(a.y(), b.y(), t));
    }
    if (type == QMetaType::QSizeF) {
        const QSizeF a = from.toSizeF(), b = to.toSizeF();
        return QSizeF(lerp(a.width(), b.width(), t), lerp(a.height(), b.height(), t));
    }
    if (type == QMetaType::QRectF) {
        const QRectF a = from.toRectF(), b = to.toRectF();
        return QRectF(lerp(a.x(), b.x(), t), lerp(a.y(), b.y(), t), lerp(a.width(), b.width(), t),
                      lerp(a.height(), b.height(), t));
    }
    if (type == QMetaType::QColor) {
        const QColor a = from.value<QColor>(), b = to.value<QColor>();
        if (!a.isValid() || !b.isValid())
            return t >= 0.5 ? to : from;
        return QColor::fromRgbF(float(lerp(a.redF(), b.redF(), t)), float(lerp(a.greenF(), b.greenF(), t)),
                                float(lerp(a.blueF(), b.blueF(), t)), float(lerp(a.alphaF(), b.alphaF(), t)));
    }
    bool okA = false, okB = false;
    const double a = from.toDouble(&okA), b = to.toDouble(&okB);
    if (okA && okB)
        return lerp(a, b, t);
    return t >= 0.5 ? to : from;
}
