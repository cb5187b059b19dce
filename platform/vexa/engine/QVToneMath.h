#pragma once

#include "vexa/engine/QVFloatImage.h"

#include <cmath>
#include <vector>

// Shared numeric helpers of the operations. Perceptual lightness here is a
// plain 1/2.2 power of linear luminance: cheap, monotonic and close enough to
// how the histograms of photos are judged.
namespace qvtone {

inline float luminance(const float* p) { return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]; }

// The reference transfer functions.
inline float encodeExact(float y) { return y > 0.0f ? std::pow(y, 1.0f / 2.2f) : 0.0f; }
inline float decodeExact(float l) { return l > 0.0f ? std::pow(l, 2.2f) : 0.0f; }

// Table versions for the per-pixel kernels (tested against the exact ones):
// encode is tabulated over sqrt(y), which spaces the entries finely in the
// shadows; both cover 0..4 in linear light and fall back to pow beyond.
namespace detail {
constexpr int kTableSize = 8192;
constexpr float kLinearRange = 4.0f;
struct Tables {
    float encode[kTableSize + 1]; // indexed by sqrt(y / kLinearRange)
    float decode[kTableSize + 1]; // indexed by l / decodeTop
    float decodeTop;              // encodeExact(kLinearRange)
    float decodeStep;             // (kTableSize - 1) / decodeTop
};
extern const Tables kTables;
} // namespace detail

inline float encode(float y)
{
    if (y <= 0.0f)
        return 0.0f;
    if (y >= detail::kLinearRange)
        return encodeExact(y);
    constexpr float kScale = 1.0f / detail::kLinearRange;
    const float pos = std::sqrt(y * kScale) * (detail::kTableSize - 1);
    const int i = static_cast<int>(pos);
    const float f = pos - i;
    const float* t = detail::kTables.encode;
    return t[i] + (t[i + 1] - t[i]) * f;
}

inline float decode(float l)
{
    if (l <= 0.0f)
        return 0.0f;
    const float top = detail::kTables.decodeTop;
    if (l >= top)
        return decodeExact(l);
    const float pos = l * detail::kTables.decodeStep;
    const int i = static_cast<int>(pos);
    const float f = pos - i;
    const float* t = detail::kTables.decode;
    return t[i] + (t[i + 1] - t[i]) * f;
}

// Lightness of every pixel of an image.
QVFloatMap lightnessMap(const QVFloatImage& image);

// Percentiles (fractions 0..1) of the values of a map, from a fine histogram
// over 0..range; values outside are counted at the ends.
std::vector<float> percentiles(const QVFloatMap& map, const std::vector<float>& at, float range = 2.0f);

// Fraction of the map's values below (or, with above, over) a threshold.
float fractionBelow(const QVFloatMap& map, float threshold);
float fractionAbove(const QVFloatMap& map, float threshold);

// Three box passes approximating a Gaussian of the given sigma (in map pixels).
QVFloatMap gaussianBlur(const QVFloatMap& map, float sigma);

// Robust noise level of a lightness map: the median absolute difference from a
// one-pixel blur, scaled to a standard deviation.
float noiseLevel(const QVFloatMap& lightness);

// A table over 0..range, evaluated with linear interpolation; clamps at both ends.
struct Curve {
    float range = 1.0f;
    std::vector<float> table;
    float operator()(float x) const
    {
        const int n = static_cast<int>(table.size()) - 1;
        float pos = x * (n / range);
        if (pos <= 0.0f)
            return table.front() + (n > 0 ? (table[1] - table[0]) * pos : 0.0f);
        if (pos >= n)
            return table.back() + (pos - n) * (n > 0 ? table[n] - table[n - 1] : 0.0f);
        const int i = static_cast<int>(pos);
        const float f = pos - i;
        return table[i] + (table[i + 1] - table[i]) * f;
    }
};

// Scales a pixel so that its luminance becomes newY, keeping hue; channels that
// would pass white are pulled toward grey rather than clipped one by one.
inline void setLuminance(float* p, float oldY, float newY)
{
    if (oldY <= 1e-7f) {
        p[0] = p[1] = p[2] = newY > 0.0f ? newY : 0.0f;
        return;
    }
    const float ratio = newY / oldY;
    float q0 = p[0] * ratio, q1 = p[1] * ratio, q2 = p[2] * ratio;
    const float maxChannel = q0 > q1 ? (q0 > q2 ? q0 : q2) : (q1 > q2 ? q1 : q2);
    if (maxChannel > 1.0f && newY < 1.0f) {
        // Desaturate just enough that the brightest channel lands on white.
        const float t = (maxChannel - 1.0f) / (maxChannel - newY);
        q0 += (newY - q0) * t;
        q1 += (newY - q1) * t;
        q2 += (newY - q2) * t;
    }
    p[0] = q0;
    p[1] = q1;
    p[2] = q2;
}

} // namespace qvtone
