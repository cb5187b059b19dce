/*
 * Translates blend modes to and from their identifiers through one table, and mixes one RGB pixel
 * of a layer's result over its input. The fully blended colour is worked out first, either for the
 * three channels together or one channel at a time, and amount then moves the base towards it.
 */
#include "vexa/QVBlendMode.h"

#include "foundation/QVLog.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct Entry {
    QVBlendMode::Kind kind;
    const char* identifier;
};

// A new Kind needs a row here and a larger array size; without the row identifier() would report
// it as Normal.
constexpr std::array<Entry, 9> kModes{{
    {QVBlendMode::Kind::Normal, "Normal"},
    {QVBlendMode::Kind::Multiply, "Multiply"},
    {QVBlendMode::Kind::Screen, "Screen"},
    {QVBlendMode::Kind::Overlay, "Overlay"},
    {QVBlendMode::Kind::SoftLight, "SoftLight"},
    {QVBlendMode::Kind::Darken, "Darken"},
    {QVBlendMode::Kind::Lighten, "Lighten"},
    {QVBlendMode::Kind::Luminosity, "Luminosity"},
    {QVBlendMode::Kind::Color, "Color"},
}};

// The weights add up to 1, so a grey pixel's luminance equals its channel value.
float luminance(const float* p) { return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]; }

float channel(QVBlendMode::Kind kind, float b, float t)
{
    // Separable modes assume values in 0..1; brighter-than-white values are clamped for them.
    const float cb = std::clamp(b, 0.0f, 1.0f);
    const float ct = std::clamp(t, 0.0f, 1.0f);
    switch (kind) {
    case QVBlendMode::Kind::Multiply: return cb * ct;
    case QVBlendMode::Kind::Screen: return cb + ct - cb * ct;
    // The base picks the branch. Both give ct at cb = 0.5, so there is no jump; cb = 0.25 with ct
    // = 0.6 gives 0.3.
    case QVBlendMode::Kind::Overlay:
        return cb <= 0.5f ? 2.0f * cb * ct : 1.0f - 2.0f * (1.0f - cb) * (1.0f - ct);
    // A top of 0.5 leaves the base unchanged. The two formulas for d meet at cb = 0.25, where both
    // give 0.5.
    case QVBlendMode::Kind::SoftLight: {
        if (ct <= 0.5f)
            return cb - (1.0f - 2.0f * ct) * cb * (1.0f - cb);
        const float d = cb <= 0.25f ? ((16.0f * cb - 12.0f) * cb + 4.0f) * cb : std::sqrt(cb);
        return cb + (2.0f * ct - 1.0f) * (d - cb);
    }
    // Compares the unclamped values, so highlights survive: 1.8 and 1.2 give 1.2, not 1.
    case QVBlendMode::Kind::Darken: return std::min(b, t);
    case QVBlendMode::Kind::Lighten: return std::max(b, t);
    default: return t;
    }
}

} // namespace

QVBlendMode QVBlendMode::blendModeWithIdentifier(const QString& identifier)
{
    for (const Entry& entry : kModes) {
        if (identifier.compare(QLatin1String(entry.identifier), Qt::CaseInsensitive) == 0)
            return QVBlendMode(entry.kind);
    }
    QVLogWarning("Unknown blend mode \"%s\", using Normal", qUtf8Printable(identifier));
    return QVBlendMode();
}

QString QVBlendMode::identifier() const
{
    for (const Entry& entry : kModes) {
        if (entry.kind == m_kind)
            return QString::fromLatin1(entry.identifier);
    }
    return QStringLiteral("Normal");
}

void QVBlendMode::blendPixel(Kind kind, const float* base, const float* top, float amount, float* out)
{
    float mixed[3];
    switch (kind) {
    case Kind::Normal:
        mixed[0] = top[0];
        mixed[1] = top[1];
        mixed[2] = top[2];
        break;
    case Kind::Luminosity:
    case Kind::Color: {
        // Luminosity keeps the base's colour with the top's brightness; Color the reverse.
        const float* colourFrom = kind == Kind::Luminosity ? base : top;
        const float* lightFrom = kind == Kind::Luminosity ? top : base;
        const float yc = luminance(colourFrom);
        const float yl = luminance(lightFrom);
        // One factor for all three channels keeps their ratios: luminance 0.2 against 0.4 doubles
        // each channel. A nearly black colour source has no usable ratios, so the result is a grey
        // of brightness yl.
        const float scale = yc > 1e-6f ? yl / yc : 0.0f;
        for (int c = 0; c < 3; ++c)
            mixed[c] = yc > 1e-6f ? colourFrom[c] * scale : yl;
        break;
    }
    default:
        for (int c = 0; c < 3; ++c)
            mixed[c] = channel(kind, base[c], top[c]);
        break;
    }
    // Base 0.2, mixed 0.6 and amount 0.5 give 0.4. Since mixed is complete by now, out may be the
    // same array as base or top.
    for (int c = 0; c < 3; ++c)
        out[c] = base[c] + (mixed[c] - base[c]) * amount;
}
