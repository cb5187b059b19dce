#pragma once

#include <QString>

// A cubic Bézier timing curve from (0, 0) to (1, 1) with two control points,
// mapping elapsed fraction to progress.
class QVTimingFunction {
public:
    constexpr QVTimingFunction(double x1 = 0, double y1 = 0, double x2 = 1, double y2 = 1)
        : m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2) {}

    static QVTimingFunction linear() { return {0, 0, 1, 1}; }
    static QVTimingFunction easeIn() { return {0.42, 0, 1, 1}; }
    static QVTimingFunction easeOut() { return {0, 0, 0.58, 1}; }
    static QVTimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
    // What an animation without its own timing uses.
    static QVTimingFunction defaultTiming() { return {0.25, 0.1, 0.25, 1}; }

    // Progress for an elapsed fraction; clamped to [0, 1] outside it.
    double valueAt(double fraction) const;

    bool operator==(const QVTimingFunction&) const = default;

private:
    double m_x1, m_y1, m_x2, m_y2;
};
