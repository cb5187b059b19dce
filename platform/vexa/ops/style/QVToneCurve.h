#pragma once

#include <QString>
#include <QVariant>

#include <array>
#include <optional>
#include <vector>

// A tone curve through control points on encoded values (0..1 both ways),
// interpolated with monotone cubic Hermite splines (Fritsch-Carlson), so a
// rising set of points never gives a curve that dips or overshoots. Kept as a
// table for the kernels.
class QVToneCurve {
public:
    static constexpr int kMaxPoints = 64;
    static constexpr int kTableSize = 1024;

    // points: x0, y0, x1, y1, ... with 2..kMaxPoints points, x strictly rising, all in 0..1.
    static std::optional<QVToneCurve> fromPoints(const std::vector<double>& points, QString* error = nullptr);
    // The same from a preset's list of numbers.
    static std::optional<QVToneCurve> fromVariant(const QVariant& value, QString* error = nullptr);

    bool isIdentity() const { return m_identity; }
    float map(float x) const
    {
        const float t = std::clamp(x, 0.0f, 1.0f) * (kTableSize - 1);
        const int i = std::min(static_cast<int>(t), kTableSize - 2);
        return m_table[i] + (m_table[i + 1] - m_table[i]) * (t - i);
    }
    // The spline itself, exact at any x (the table samples it).
    double evaluate(double x) const;

private:
    std::vector<double> m_x, m_y, m_slope;
    std::array<float, kTableSize> m_table{};
    bool m_identity = false;
};

// The four curves a style may carry: "RGB" on all channels first, then
// "Red", "Green" and "Blue" on their own.
struct QVToneCurveSet {
    std::optional<QVToneCurve> master, red, green, blue;

    // From a dictionary of point lists; unknown keys are ignored, a malformed
    // curve is an error for the whole set.
    static std::optional<QVToneCurveSet> fromVariant(const QVariant& value, QString* error = nullptr);
    bool isEmpty() const { return !master && !red && !green && !blue; }
};
