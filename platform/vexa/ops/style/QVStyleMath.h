#pragma once

#include "vexa/engine/QVColour.h"

#include <algorithm>
#include <array>
#include <cmath>

// sRGB-encoded views of the linear working values, for effects whose
// parameters are defined on what the eye sees (curves, tables, toning).
namespace qvstyle {

namespace detail {

constexpr int kTableSteps = 4096;

// Encoding indexed by sqrt(linear), where the curve is nearly straight;
// decoding indexed by the encoded value. Both interpolate linearly, within
// 2e-6 of the exact functions over 0..1.
struct Tables {
    std::array<float, kTableSteps + 2> encode{};
    std::array<float, kTableSteps + 2> decode{};
    Tables()
    {
        for (int i = 0; i <= kTableSteps + 1; ++i) {
            const float t = std::min(1.0f, static_cast<float>(i) / kTableSteps);
            encode[i] = qvcolour::linearToSrgb(t * t);
            decode[i] = qvcolour::srgbToLinear(t);
        }
    }
};

inline const Tables& tables()
{
    static const Tables t;
    return t;
}

inline float lookup(const std::array<float, kTableSteps + 2>& table, float x)
{
    const float p = std::clamp(x, 0.0f, 1.0f) * kTableSteps;
    const int i = static_cast<int>(p);
    return table[i] + (table[i + 1] - table[i]) * (p - i);
}

} // namespace detail

inline void toEncoded(const float* linear, float* encoded)
{
    const auto& t = detail::tables();
    for (int k = 0; k < 3; ++k)
        encoded[k] = detail::lookup(t.encode, std::sqrt(std::clamp(linear[k], 0.0f, 1.0f)));
}

inline void toLinear(const float* encoded, float* linear)
{
    const auto& t = detail::tables();
    for (int k = 0; k < 3; ++k)
        linear[k] = detail::lookup(t.decode, encoded[k]);
}

inline float smoothstep(float e0, float e1, float x)
{
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Fully saturated colour of a hue in degrees, encoded.
inline void hueColour(float degrees, float* rgb)
{
    float h = degrees / 60.0f;
    h -= 6.0f * static_cast<float>(static_cast<int>(h / 6.0f));
    if (h < 0.0f)
        h += 6.0f;
    const float x = 1.0f - std::abs(h - 2.0f * static_cast<float>(static_cast<int>(h / 2.0f)) - 1.0f);
    const int sector = std::min(5, static_cast<int>(h));
    const float table[6][3] = {{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}};
    std::copy_n(table[sector], 3, rgb);
}

} // namespace qvstyle
