/*
 * Converts pixels between encoded colour spaces and the linear float working space, with lcms2
 * transforms or lookup tables. InputConverter and OutputEncoder settle on one of the two in their
 * constructors; convert() and encode() then only read that state. makeProfile() supplies both: its
 * linear variant is the working side of the transforms, its encoded variant the output target and
 * the source of the bytes iccProfile() hands out. When a profile or transform cannot be used, the
 * sRGB tables take over.
 */
#include "vexa/engine/QVColour.h"

#include "foundation/QVLog.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace qvcolour {
namespace {

constexpr int kSrgbLutSize = 65536;

using Profile = std::unique_ptr<void, ProfileDeleter>;

Profile makeProfile(int colorspace, bool linear)
{
    cmsCIExyY d65{0.3127, 0.3290, 1.0};
    cmsCIExyY d50{0.3457, 0.3585, 1.0};
    cmsCIExyYTRIPLE primaries;
    cmsCIExyY white = d65;
    cmsToneCurve* curve = nullptr;
    switch (normalisedColorSpace(colorspace)) {
    case 2:
        primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
        // 563/256 is 2.19921875, the exponent Adobe RGB (1998) defines; a plain 2.2 would differ
        // slightly from other Adobe RGB profiles.
        curve = cmsBuildGamma(nullptr, linear ? 1.0 : 563.0 / 256.0);
        break;
    case 3:
        primaries = {{0.7347, 0.2653, 1.0}, {0.1596, 0.8404, 1.0}, {0.0366, 0.0001, 1.0}};
        white = d50;
        curve = cmsBuildGamma(nullptr, linear ? 1.0 : 1.8);
        break;
    default: {
        if (!linear)
            return Profile(cmsCreate_sRGBProfile());
        primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
        curve = cmsBuildGamma(nullptr, 1.0);
        break;
    }
    }
    cmsToneCurve* curves[3] = {curve, curve, curve};
    Profile profile(cmsCreateRGBProfile(&white, &primaries, curves));
    // cmsCreateRGBProfile copies the curve into the profile's tags, so the one curve shared by
    // three channels is freed once here.
    cmsFreeToneCurve(curve);
    return profile;
}

// Saves in two steps: a call without a buffer reports the size, the second fills a buffer of that
// size. An empty array means failure.
QByteArray profileBytes(void* profile)
{
    cmsUInt32Number size = 0;
    if (!profile || !cmsSaveProfileToMem(profile, nullptr, &size) || size == 0)
        return {};
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    return bytes;
}

} // namespace

int normalisedColorSpace(int colorspace) { return colorspace == 2 || colorspace == 3 ? colorspace : 1; }

QByteArray iccProfile(int colorspace)
{
    static std::mutex mutex;
    // Indexed by the normalised number 1 to 3, so slot 0 stays unused. An empty result does not
    // count as cached: the next call tries again.
    static QByteArray cache[4];
    const int cs = normalisedColorSpace(colorspace);
    std::lock_guard lock(mutex);
    if (cache[cs].isEmpty()) {
        Profile profile = makeProfile(cs, false);
        if (cs != 1) {
            cmsMLU* description = cmsMLUalloc(nullptr, 1);
            cmsMLUsetASCII(description, "en", "US", cs == 2 ? "Adobe RGB (1998)" : "ProPhoto RGB");
            cmsWriteTag(profile.get(), cmsSigProfileDescriptionTag, description);
            cmsMLUfree(description);
        }
        cache[cs] = profileBytes(profile.get());
    }
    return cache[cs];
}

QColorSpace qColorSpace(int colorspace)
{
    const int cs = normalisedColorSpace(colorspace);
    if (cs == 1)
        return QColorSpace(QColorSpace::SRgb);
    QColorSpace space = QColorSpace::fromIccProfile(iccProfile(cs));
    if (!space.isValid())
        space = QColorSpace(cs == 2 ? QColorSpace::AdobeRgb : QColorSpace::ProPhotoRgb);
    return space;
}

bool isUsableRgbProfile(const QByteArray& icc)
{
    if (icc.isEmpty())
        return false;
    Profile profile(cmsOpenProfileFromMem(icc.constData(), static_cast<cmsUInt32Number>(icc.size())));
    return profile && cmsGetColorSpace(profile.get()) == cmsSigRgbData;
}

float srgbToLinear(float v)
{
    // The two pieces meet at 0.04045, which gives about 0.0031308, the threshold of
    // linearToSrgb(). An input of 0.5 takes the power branch and gives about 0.214.
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float linearToSrgb(float v)
{
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

InputConverter::InputConverter(const QByteArray& icc, int bands, bool sixteenBit)
    : m_bands(bands), m_sixteen(sixteenBit)
{
    if (isUsableRgbProfile(icc)) {
        Profile source(cmsOpenProfileFromMem(icc.constData(), static_cast<cmsUInt32Number>(icc.size())));
        Profile working = makeProfile(1, true);
        cmsUInt32Number inFormat = sixteenBit ? (bands == 4 ? TYPE_RGBA_16 : TYPE_RGB_16)
                                              : (bands == 4 ? TYPE_RGBA_8 : TYPE_RGB_8);
        // lcms2 keeps a one-pixel cache inside a transform unless told not to; with NOCACHE the
        // const convert() can run on several threads with one converter.
        m_transform.reset(cmsCreateTransform(source.get(), inFormat, working.get(), TYPE_RGB_FLT,
                                             INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE));
        if (!m_transform)
            QVLogWarning("Embedded colour profile not usable; reading the pixels as sRGB");
    }
    if (!m_transform) {
        // One entry for each possible sample value, so convert() needs no range check on the
        // index: 8-bit 128 reads the entry for 128/255, about 0.216.
        const int size = sixteenBit ? 65536 : 256;
        m_lut.resize(size);
        for (int i = 0; i < size; ++i)
            m_lut[i] = srgbToLinear(static_cast<float>(i) / (size - 1));
    }
}

void InputConverter::convert(const void* src, float* dst, int count) const
{
    if (m_transform) {
        cmsDoTransform(m_transform.get(), src, dst, static_cast<cmsUInt32Number>(count));
        return;
    }
    if (m_sixteen) {
        const auto* s = static_cast<const quint16*>(src);
        for (int i = 0; i < count; ++i, s += m_bands, dst += 3) {
            dst[0] = m_lut[s[0]];
            dst[1] = m_lut[s[1]];
            dst[2] = m_lut[s[2]];
        }
    } else {
        const auto* s = static_cast<const quint8*>(src);
        for (int i = 0; i < count; ++i, s += m_bands, dst += 3) {
            dst[0] = m_lut[s[0]];
            dst[1] = m_lut[s[1]];
            dst[2] = m_lut[s[2]];
        }
    }
}

OutputEncoder::OutputEncoder(int colorspace, int depth)
    : m_colorspace(normalisedColorSpace(colorspace)), m_depth(depth == 8 ? 8 : 16)
{
    if (m_colorspace != 1) {
        Profile working = makeProfile(1, true);
        Profile target = makeProfile(m_colorspace, false);
        m_transform.reset(cmsCreateTransform(working.get(), TYPE_RGB_FLT, target.get(), TYPE_RGB_16,
                                             INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE));
        if (!m_transform) {
            QVLogWarning("Cannot make the output transform; delivering sRGB");
            m_colorspace = 1;
        }
    }
    if (m_colorspace == 1) {
        // Indexed by sqrt(linear): fine steps in the shadows where sRGB needs them.
        m_srgbLut.resize(kSrgbLutSize);
        m_srgbLut8.resize(kSrgbLutSize);
        for (int i = 0; i < kSrgbLutSize; ++i) {
            // Linear 0.0001 has the root 0.01 and lands near entry 655; indexed directly it would
            // be entry 7, leaving few steps for the shadows.
            const float s = static_cast<float>(i) / (kSrgbLutSize - 1);
            const float encoded = std::clamp(linearToSrgb(s * s), 0.0f, 1.0f);
            m_srgbLut[i] = static_cast<quint16>(std::lround(encoded * 65535.0f));
            m_srgbLut8[i] = static_cast<quint8>(std::lround(encoded * 255.0f));
        }
    }
}

// The choice of output follows dst16, not depth(): when it is null, dst8 must have room for count
// times three values.
void OutputEncoder::encode(const float* src, quint8* dst8, quint16* dst16, int count) const
{
    const int n = count * 3;
    if (m_transform) {
        // Working values may lie outside 0 to 1 and src is const, so the clamping is done on a
        // copy.
        std::vector<float> clamped(src, src + n);
        for (float& v : clamped)
            v = std::clamp(v, 0.0f, 1.0f);
        if (dst16) {
            cmsDoTransform(m_transform.get(), clamped.data(), dst16, static_cast<cmsUInt32Number>(count));
        } else {
            std::vector<quint16> tmp(n);
            cmsDoTransform(m_transform.get(), clamped.data(), tmp.data(), static_cast<cmsUInt32Number>(count));
            // Adding 32767, half the divisor, rounds to nearest: 32896 gives 128 and 65535 gives
            // 255.
            for (int i = 0; i < n; ++i)
                dst8[i] = static_cast<quint8>((tmp[i] * 255u + 32767u) / 65535u);
        }
        return;
    }
    if (dst16) {
        // The clamp and the final 0.5 give indexes from 0 to 65535, the table's exact range,
        // rounded to the nearest entry.
        for (int i = 0; i < n; ++i)
            dst16[i] = m_srgbLut[static_cast<int>(std::sqrt(std::clamp(src[i], 0.0f, 1.0f)) * (kSrgbLutSize - 1) + 0.5f)];
    } else {
        for (int i = 0; i < n; ++i)
            dst8[i] = m_srgbLut8[static_cast<int>(std::sqrt(std::clamp(src[i], 0.0f, 1.0f)) * (kSrgbLutSize - 1) + 0.5f)];
    }
}

} // namespace qvcolour
