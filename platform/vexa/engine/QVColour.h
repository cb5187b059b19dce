#pragma once

#include <QByteArray>
#include <QColorSpace>

#include <lcms2.h>

#include <memory>
#include <vector>

// Colour conversion at the engine's boundary. The working space is linear
// light with sRGB primaries (D65), unbounded, three floats per pixel.
namespace qvcolour {

// Colour-space numbers of the render parameters: 1 sRGB, 2 Adobe RGB (1998), 3 ProPhoto RGB.
int normalisedColorSpace(int colorspace);

// ICC profile bytes made with lcms2 for one of the colour spaces above.
QByteArray iccProfile(int colorspace);
QColorSpace qColorSpace(int colorspace);

// True when the bytes are an RGB profile lcms2 can use.
bool isUsableRgbProfile(const QByteArray& icc);

struct ProfileDeleter {
    void operator()(void* profile) const { if (profile) cmsCloseProfile(profile); }
};
struct TransformDeleter {
    void operator()(void* transform) const { if (transform) cmsDeleteTransform(transform); }
};
using Transform = std::unique_ptr<void, TransformDeleter>;

// Source pixels (3 or 4 channels, 8 or 16 bits) to linear working floats.
class InputConverter {
public:
    // With an empty or unusable profile the pixels are taken as sRGB.
    InputConverter(const QByteArray& icc, int bands, bool sixteenBit);
    // Converts count pixels; alpha (when present) is left out of dst.
    void convert(const void* src, float* dst, int count) const;

private:
    int m_bands;
    bool m_sixteen;
    Transform m_transform;
    std::vector<float> m_lut;
};

// Linear working floats to 8 or 16-bit encoded values in a target colour space.
class OutputEncoder {
public:
    OutputEncoder(int colorspace, int depth);
    // Writes count pixels of three channels, values 0..255 or 0..65535.
    void encode(const float* src, quint8* dst8, quint16* dst16, int count) const;
    int depth() const { return m_depth; }

private:
    int m_colorspace;
    int m_depth;
    Transform m_transform;           // for Adobe RGB and ProPhoto
    std::vector<quint16> m_srgbLut;  // sRGB encode, indexed by sqrt(linear)
    std::vector<quint8> m_srgbLut8;  // the same rounded to 8 bits
};

// sRGB transfer functions, exact.
float srgbToLinear(float v);
float linearToSrgb(float v);

} // namespace qvcolour
