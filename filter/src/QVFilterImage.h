#pragma once

// The one image layout the filter uses on both sides of the exchange:
// interleaved RGB, three components per pixel, rows without padding, samples
// in native byte order: 8-bit (0..255), 16-bit (0..65535) or 32-bit float
// (0..1). The colour space travels as ICC profile bytes (none: device RGB).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qvfilter {

struct QVFilterImage {
    static constexpr int kComponents = 3;

    uint32_t width = 0;
    uint32_t height = 0;
    int bitsPerComponent = 8;  // 8, 16 or 32 (float)
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> iccProfile;

    int bytesPerComponent() const { return bitsPerComponent / 8; }
    size_t bytesPerRow() const { return size_t(width) * kComponents * bytesPerComponent(); }

    // Component c (0 red, 1 green, 2 blue) of pixel (x, y), scaled to 0..1.
    double component(uint32_t x, uint32_t y, int c) const;

    // A zero-filled image, or nothing when the size overflows or memory runs out.
    static std::unique_ptr<QVFilterImage> make(uint32_t width, uint32_t height, int bitsPerComponent);
};

// a × b × … in 64 bits; nothing on overflow or a negative factor.
std::optional<uint64_t> checkedProduct(std::initializer_list<int64_t> factors);

} // namespace qvfilter
