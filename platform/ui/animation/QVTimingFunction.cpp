#include "ui/animation/QVTimingFunction.h"

#include <cmath>

namespace {
double bezier(double a, double b, double t)
{
    // B(t) for control values 0, a, b, 1
    const double u = 1 - t;
    return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
}
double bezierSlope(double a, double b, double t)
{
    const double u = 1 - t;
    return 3 * u * u * a + 6 * u * t * (b - a) + 3 * t * t * (1 - b);
}
} // namespace

double QVTimingFunction::valueAt(double fraction) const
{
    if (!(fraction > 0))
        return 0;
    if (fraction >= 1)
        return 1;
    // Find t with x(t) = fraction: Newton first, bisection when the slope is flat.
    double t = fraction;
    for (int i = 0; i < 8; ++i) {
        const double x = bezier(m_x1, m_x2, t) - fraction;
        if (std::fabs(x) < 1e-7)
            return bezier(m_y1, m_y2, t);
        const double slope = bezierSlope(m_x1, m_x2, t);
        if (std::fabs(slope) < 1e-6)
            break;
        t -= x / slope;
    }
    double lo = 0, hi = 1;
    t = fraction;
    for (int i = 0; i < 60; ++i) {
        const double x = bezier(m_x1, m_x2, t);
        if (std::fabs(x - fraction) < 1e-9)
            break;
        if (x < fraction)
            lo = t;
        else
            hi = t;
        t = (lo + hi) / 2;
    }
    return bezier(m_y1, m_y2, t);
}
