#pragma once

#include <QString>

#include <cstddef>
#include <vector>

// A small linear-light RGB image (three floats per pixel), used for the
// statistics pass and for derived maps.
struct QVFloatImage {
    int width = 0;
    int height = 0;
    std::vector<float> rgb;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    float* row(int y) { return rgb.data() + static_cast<size_t>(y) * width * 3; }
    const float* row(int y) const { return rgb.data() + static_cast<size_t>(y) * width * 3; }
};

// A single-channel float map with bilinear sampling in normalised coordinates.
struct QVFloatMap {
    int width = 0;
    int height = 0;
    std::vector<float> values;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    float at(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
    float sample(float u, float v) const;
};
