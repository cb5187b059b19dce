/*
 * Allocates the RGB pixel buffers and reads single samples from them. The buffer size goes through
 * checkedProduct before anything is allocated, so a size that overflows gives no image instead of
 * a short buffer.
 */
#include "QVFilterImage.h"

#include <cstring>
#include <limits>
#include <new>

namespace qvfilter {

std::optional<uint64_t> checkedProduct(std::initializer_list<int64_t> factors)
{
    // Overflow is tested after each factor, so a later zero can't rescue a product that already
    // overflowed. An empty list gives 1.
    uint64_t product = 1;
    for (int64_t f : factors) {
        if (f < 0)
            return std::nullopt;
        if (__builtin_mul_overflow(product, uint64_t(f), &product))
            return std::nullopt;
    }
    return product;
}

double QVFilterImage::component(uint32_t x, uint32_t y, int c) const
{
    // Coordinates aren't checked. With width 10, pixel (2, 1), component 1 is sample (1 * 10 + 2)
    // * 3 + 1 = 37, at byte 74 in a 16-bit image.
    const size_t index = (size_t(y) * width + x) * kComponents + size_t(c);
    switch (bitsPerComponent) {
    case 8:
        return pixels[index] / 255.0;
    case 16: {
        uint16_t v;
        std::memcpy(&v, pixels.data() + index * 2, 2);
        return v / 65535.0;
    }
    case 32: {
        float v;
        std::memcpy(&v, pixels.data() + index * 4, 4);
        return v;
    }
    default:
        return 0.0;
    }
}

std::unique_ptr<QVFilterImage> QVFilterImage::make(uint32_t width, uint32_t height, int bitsPerComponent)
{
    if (bitsPerComponent != 8 && bitsPerComponent != 16 && bitsPerComponent != 32)
        return nullptr;
    const auto bytes = checkedProduct({width, height, kComponents, bitsPerComponent / 8});
    if (!bytes || *bytes > std::numeric_limits<size_t>::max() / 2)
        return nullptr;
    try {
        auto image = std::make_unique<QVFilterImage>();
        image->width = width;
        image->height = height;
        image->bitsPerComponent = bitsPerComponent;
        image->pixels.assign(size_t(*bytes), 0);
        return image;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace qvfilter
