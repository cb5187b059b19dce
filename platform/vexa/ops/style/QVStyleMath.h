#pragma once

#include "vexa/engine/QVColour.h"

#include <algorithm>

// sRGB-encoded views of the linear working values, for effects whose
// parameters are defined on what the eye sees (curves, tables, toning).
namespace qvstyle {

inline void toEncoded(const float* linear, float* encoded)
{
    for (int k = 0; k < 3; ++k)
        encoded[k] = qvcolour::linearToSrgb(std::clamp(linear[k], 0.0f, 1.0f));
}

inline void toLinear(const float* encoded, float* linear)
{
    for (int k = 0; k < 3; ++k)
        linear[k] = qvcolour::srgbToLinear(std::clamp(encoded[k], 0.0f, 1.0f));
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
