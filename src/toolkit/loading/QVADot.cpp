/*
 * Makes a small layer that drifts at a constant random speed and turns back at the edges of its
 * range. The shorter factories forward to the one that takes a radius. The owner sets a range
 * size, which starts at 0 by 0, and then calls updatePosition() once per tick.
 */
#include "toolkit/loading/QVADot.h"

#include "services/QVRunNoAnimationBlock.h"

QVADot* QVADot::dot(const RandomSource& random)
{
    return dotWithSpeedRate(1, random);
}

QVADot* QVADot::dotWithSpeedRate(double speedRate, const RandomSource& random)
{
    return dotWithSpeedRate(speedRate, 2.5, random);
}

QVADot* QVADot::dotWithSpeedRate(double speedRate, double radius, const RandomSource& random)
{
    auto* d = new QVADot;
    d->setImplicitActionsEnabled(false);
    d->m_radius = radius;
    d->setFrame(QRectF(0, 0, 2 * radius, 2 * radius));
    d->setLayerCornerRadius(4);
    d->setLayerBackgroundColor(Qt::white);
    d->m_dx = randomAccelaration(random) * speedRate;
    d->m_dy = randomAccelaration(random) * speedRate;
    return d;
}

float QVADot::randomAccelaration(const RandomSource& random)
{
    for (;;) {
        // The remainder 0 to 7 maps to -0.4 to 0.3 in steps of 0.1. A remainder of 4 gives exactly
        // 0, which would leave the dot still on that axis, so another number is drawn. A random
        // source that returned only such values would keep this loop running for good.
        const float v = float(random() % 8) / 10.0f - 0.4f;
        if (v != 0.0f)
            return v;
    }
}

void QVADot::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    setLayerBackgroundColor(color);
}

void QVADot::updatePosition()
{
    // The speed is taken by reference so that a bounce lasts. At 99.9 with speed 0.3 and extent
    // 100, the sum 100.2 is cut to 100 and the speed becomes -0.3, so the next step gives 99.7.
    const auto step = [](double position, double& d, double extent) {
        double n = position + d;
        if (n < 0) {
            d = -d;
            n = 0;
        } else if (n > extent) {
            n = extent;
            d = -d;
        }
        return n;
    };
    const QPointF p = position();
    const double x = step(p.x(), m_dx, m_rangeSize.width());
    const double y = step(p.y(), m_dy, m_rangeSize.height());
    QVRunNoAnimationBlock([&] { setPosition(QPointF(x, y)); });
}

QString QVADot::description() const
{
    return QStringLiteral("radius: %1; opacity: %2").arg(m_radius, 0, 'f', 6).arg(alphaValue(), 0, 'f', 6);
}
