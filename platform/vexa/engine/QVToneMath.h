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
const float* encodeTable(); // indexed by sqrt(y / kLinearRange)
const float* decodeTable(); // indexed by l / encodeExact(kLinearRange)
float decodeTop();
} // namespace detail

inline float encode(float y)
{
    if (y <= 0.0f)
        return 0.0f;
    if (y >= detail::kLinearRange)
        return encodeExact(y);
    const float pos = std::sqrt(y / detail::kLinearRange) * (detail::kTableSize - 1);
    const int i = static_cast<int>(pos);
    const float f = pos - i;
    const float* t = detail::encodeTable();
    return t[i] + (t[i + 1] - t[i]) * f;
}

inline float decode(float l)
{
    if (l <= 0.0f)
        return 0.0f;
    const float top = detail::decodeTop();
    if (l >= top)
        return decodeExact(l);
    const float pos = l / top * (detail::kTableSize - 1);
    const int i = static_cast<int>(pos);
    const float f = pos - i;
    const float* t = detail::decodeTable();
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
        float pos = x / range * n;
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
void setLuminance(float* p, float oldY, float newY);

} // namespace qvtone
