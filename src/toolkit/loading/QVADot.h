#pragma once

#include "ui/view/QVLayer.h"

#include <functional>

// One drifting dot of the loading backdrop: a small white layer that moves
// (dx, dy) per step and bounces inside (0, 0)..rangeSize.
class QVADot : public QVLayer {
    Q_OBJECT
public:
    using RandomSource = std::function<quint32()>;

    using QVLayer::QVLayer;

    static QVADot* dot(const RandomSource& random);
    static QVADot* dotWithSpeedRate(double speedRate, const RandomSource& random);
    static QVADot* dotWithSpeedRate(double speedRate, double radius, const RandomSource& random);
    // One of −0.4, −0.3, −0.2, −0.1, 0.1, 0.2, 0.3: never 0.
    static float randomAccelaration(const RandomSource& random);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    double radius() const { return m_radius; }
    double dx() const { return m_dx; }
    double dy() const { return m_dy; }
    void setSpeed(double dx, double dy) { m_dx = dx, m_dy = dy; }
    QSizeF rangeSize() const { return m_rangeSize; }
    void setRangeSize(const QSizeF& size) { m_rangeSize = size; }

    // One bounce step on each axis.
    void updatePosition();
    QString description() const override;

private:
    QColor m_color;
    double m_radius = 2.5;
    double m_dx = 0, m_dy = 0;
    QSizeF m_rangeSize{0, 0};
};
