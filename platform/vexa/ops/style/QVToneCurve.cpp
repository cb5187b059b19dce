/*
 * Builds smooth tone curves from control points and samples them into a table. A list enters
 * through fromVariant, which converts it to numbers for fromPoints; there the points are checked,
 * slopes are computed and limited, and the table is filled through evaluate. The curve set repeats
 * this for up to four named curves. Bad input gives nullopt, with a message when error is set.
 */
#include "vexa/ops/style/QVToneCurve.h"

#include <QVariantList>
#include <QVariantMap>

#include <cmath>

namespace {

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

std::optional<QVToneCurve> QVToneCurve::fromPoints(const std::vector<double>& points, QString* error)
{
    const size_t n = points.size() / 2;
    if (points.size() % 2 != 0 || n < 2 || n > static_cast<size_t>(kMaxPoints)) {
        fail(error, QStringLiteral("a curve needs 2 to %1 points as x, y pairs").arg(kMaxPoints));
        return std::nullopt;
    }
    QVToneCurve curve;
    for (size_t i = 0; i < n; ++i) {
        const double x = points[2 * i], y = points[2 * i + 1];
        if (!std::isfinite(x) || !std::isfinite(y) || x < 0.0 || x > 1.0 || y < 0.0 || y > 1.0) {
            fail(error, QStringLiteral("curve point %1 lies outside 0..1").arg(i));
            return std::nullopt;
        }
        // The strict rise keeps the x distances, which are divisors below and in evaluate, above
        // zero.
        if (i > 0 && !(x > curve.m_x.back())) {
            fail(error, QStringLiteral("curve points must rise strictly in x"));
            return std::nullopt;
        }
        curve.m_x.push_back(x);
        curve.m_y.push_back(y);
    }
    // Fritsch-Carlson slopes.
    std::vector<double> delta(n - 1);
    for (size_t i = 0; i + 1 < n; ++i)
        delta[i] = (curve.m_y[i + 1] - curve.m_y[i]) / (curve.m_x[i + 1] - curve.m_x[i]);
    curve.m_slope.assign(n, 0.0);
    curve.m_slope[0] = delta[0];
    curve.m_slope[n - 1] = delta[n - 2];
    // Where the curve turns or meets a flat interval the slope is zero, so it does not overshoot
    // the point; elsewhere it is the mean of both sides.
    for (size_t i = 1; i + 1 < n; ++i)
        curve.m_slope[i] = delta[i - 1] * delta[i] <= 0.0 ? 0.0 : (delta[i - 1] + delta[i]) / 2.0;
    for (size_t i = 0; i + 1 < n; ++i) {
        // Zero slopes at both ends keep a flat interval flat, and skipping the rest avoids
        // dividing by zero.
        if (delta[i] == 0.0) {
            curve.m_slope[i] = curve.m_slope[i + 1] = 0.0;
            continue;
        }
        const double a = curve.m_slope[i] / delta[i], b = curve.m_slope[i + 1] / delta[i];
        const double s = a * a + b * b;
        // Slopes too steep for their interval would make the cubic overshoot. For (0, 0), (0.5,
        // 0.1), (1, 1) the first interval has a = 1 and b = 5, so s = 26, and its slopes shrink
        // from 0.2 and 1 to about 0.118 and 0.588.
        if (s > 9.0) {
            const double t = 3.0 / std::sqrt(s);
            curve.m_slope[i] = t * a * delta[i];
            curve.m_slope[i + 1] = t * b * delta[i];
        }
    }
    curve.m_identity = true;
    for (int i = 0; i < kTableSize; ++i) {
        const double x = static_cast<double>(i) / (kTableSize - 1);
        curve.m_table[i] = static_cast<float>(curve.evaluate(x));
        // Judged by the samples, so any number of points along the diagonal from 0 to 1 counts as
        // identity.
        curve.m_identity = curve.m_identity && std::fabs(curve.m_table[i] - x) < 1e-6;
    }
    return curve;
}

double QVToneCurve::evaluate(double x) const
{
    const size_t n = m_x.size();
    // Flat beyond the end points.
    if (x <= m_x.front())
        return m_y.front();
    if (x >= m_x.back())
        return m_y.back();
    size_t i = 0;
    // Stops at the last interval at the latest, so i + 1 is a valid point.
    while (i + 2 < n && x > m_x[i + 1])
        ++i;
    const double h = m_x[i + 1] - m_x[i];
    const double t = (x - m_x[i]) / h;
    const double t2 = t * t, t3 = t2 * t;
    // Cubic Hermite form. The slopes are per unit of x while t runs 0 to 1 across the interval,
    // hence the factor h.
    return (2 * t3 - 3 * t2 + 1) * m_y[i] + (t3 - 2 * t2 + t) * h * m_slope[i] + (-2 * t3 + 3 * t2) * m_y[i + 1]
        + (t3 - t2) * h * m_slope[i + 1];
}

std::optional<QVToneCurve> QVToneCurve::fromVariant(const QVariant& value, QString* error)
{
    if (value.typeId() != QMetaType::QVariantList) {
        fail(error, QStringLiteral("a curve is a list of numbers"));
        return std::nullopt;
    }
    const QVariantList list = value.toList();
    if (list.size() > 2 * kMaxPoints) {
        fail(error, QStringLiteral("a curve has at most %1 points").arg(kMaxPoints));
        return std::nullopt;
    }
    std::vector<double> points;
    for (const QVariant& v : list) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        // A string such as "0.5" would convert, so strings are refused by type.
        if (!ok || v.typeId() == QMetaType::QString) {
            fail(error, QStringLiteral("a curve is a list of numbers"));
            return std::nullopt;
        }
        points.push_back(d);
    }
    return fromPoints(points, error);
}

std::optional<QVToneCurveSet> QVToneCurveSet::fromVariant(const QVariant& value, QString* error)
{
    if (value.typeId() != QMetaType::QVariantMap) {
        fail(error, QStringLiteral("the curves are a dictionary"));
        return std::nullopt;
    }
    const QVariantMap map = value.toMap();
    QVToneCurveSet set;
    // A key missing from the dictionary leaves its curve empty, and unknown keys are ignored.
    const std::pair<const char*, std::optional<QVToneCurve>*> slots[] = {
        {"RGB", &set.master}, {"Red", &set.red}, {"Green", &set.green}, {"Blue", &set.blue}};
    for (const auto& [key, slot] : slots) {
        const auto it = map.constFind(QLatin1String(key));
        if (it == map.constEnd())
            continue;
        *slot = QVToneCurve::fromVariant(it.value(), error);
        if (!*slot) {
            // Puts the curve's name in front of the message the inner call left in error.
            if (error)
                *error = QStringLiteral("curve \"%1\": %2").arg(QLatin1String(key), *error);
            return std::nullopt;
        }
        // An identity curve is dropped, so it looks the same as one that was not given.
        if ((*slot)->isIdentity())
            slot->reset();
    }
    return set;
}
