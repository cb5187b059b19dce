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
    float sample(float u, float v) const
    {
        if (isEmpty())
            return 0.0f;
        float x = u * width - 0.5f;
        float y = v * height - 0.5f;
        x = x < 0.0f ? 0.0f : (x > width - 1 ? static_cast<float>(width - 1) : x);
        y = y < 0.0f ? 0.0f : (y > height - 1 ? static_cast<float>(height - 1) : y);
        const int x0 = static_cast<int>(x);
        const int y0 = static_cast<int>(y);
        const int x1 = x0 + 1 < width ? x0 + 1 : x0;
        const int y1 = y0 + 1 < height ? y0 + 1 : y0;
        const float fx = x - x0;
        const float fy = y - y0;
        const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
        const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
        return top + (bottom - top) * fy;
    }

    // sample(u0 + i * du, v) for i in [0, count), interpolating the map row once.
    void sampleRow(float v, float u0, float du, int count, float* out) const;
};
