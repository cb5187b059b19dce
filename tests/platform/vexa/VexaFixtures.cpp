/*
 * Makes synthetic linear-light pictures, saves them as ordinary image files or as a linear DNG,
 * and measures what a processor renders from them. A test usually starts from makeScene, may spoil
 * the result with a gain, a flatter contrast or a tint, and writes it to disk. The processor then
 * loads and renders that file, and fromQImage brings the render back to linear floats for the
 * measuring functions. One sRGB encode and decode pair serves both directions, so a written value
 * and a read one are comparable. A render covers the canvas of the loaded image, so loading has to
 * finish first.
 */
#include "VexaFixtures.h"

#include "TestSupport.h"
#include "library/presets/QVPresetHelpers.h"
#include "vexa/QVImageProcessorProtocol.h"
#include "vexa/QVPreset.h"

#include <QFile>
#include <gtest/gtest.h>
#include <QFileInfo>

#include <vips/vips8>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <random>

namespace vexatest {
namespace {

// Clamps before encoding, so the integer conversions below cannot overflow and the comparisons
// built on it see no difference between values past white.
float srgbEncode(float v)
{
    v = std::clamp(v, 0.0f, 1.0f);
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

// Does not clamp: input outside 0 to 1 gives output outside it. An encoded 0.5 decodes to about
// 0.214.
float srgbDecode(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }

// Luminance from the Rec. 709 weights with a plain 2.2 gamma, so a linear grey of 0.18 gives about
// 0.46. Negative luminance is cut to zero because std::pow would return NaN for it; values above
// one are kept.
float lightness(const float* p)
{
    const float y = std::max(0.0f, 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]);
    return std::pow(y, 1.0f / 2.2f);
}

} // namespace

// The same seed and size give the same picture with a given standard library. All patch values are
// drawn before the per-pixel grain, so patches keep their relative places at any size; an extra
// draw in between would change everything after it.
LinearImage makeScene(int width, int height, unsigned seed)
{
    LinearImage image;
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<size_t>(width) * height * 3);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Colour patches on the ground, hues spread evenly so the scene averages to grey.
    struct Patch {
        float x, y, w, h, r, g, b;
    };
    std::vector<Patch> patches;
    for (int i = 0; i < 24; ++i) {
        // Hue runs from 0 to 6 in steps of 0.25, four patches to a sector. Patch 5 has hue 1.25,
        // which is sector 1 with f = 0.25.
        const float hue = i / 24.0f * 6.0f;
        const float sat = 0.35f + 0.4f * unit(rng);
        const float value = 0.08f + 0.5f * unit(rng);
        const int sector = static_cast<int>(hue) % 6;
        const float f = hue - std::floor(hue);
        float rgb[3];
        // The usual HSV to RGB step. For patch 5 with value 0.5 and sat 0.4, p is 0.3 and q is
        // 0.45, which makes the colour (0.45, 0.5, 0.3).
        const float p = value * (1 - sat), q = value * (1 - sat * f), t = value * (1 - sat * (1 - f));
        switch (sector) {
        case 0: rgb[0] = value, rgb[1] = t, rgb[2] = p; break;
        case 1: rgb[0] = q, rgb[1] = value, rgb[2] = p; break;
        case 2: rgb[0] = p, rgb[1] = value, rgb[2] = t; break;
        case 3: rgb[0] = p, rgb[1] = q, rgb[2] = value; break;
        case 4: rgb[0] = t, rgb[1] = p, rgb[2] = value; break;
        default: rgb[0] = value, rgb[1] = p, rgb[2] = q; break;
        }
        // Braces evaluate their items from left to right, so the order of the draws is fixed. The
        // top edge is at least 0.45, below the sky that ends at 0.4. A patch may run past the
        // right or bottom border, where it is simply cut off.
        patches.push_back({unit(rng) * 0.85f, 0.45f + unit(rng) * 0.45f, 0.06f + 0.1f * unit(rng), 0.05f + 0.08f * unit(rng),
                           rgb[0], rgb[1], rgb[2]});
    }
    std::normal_distribution<float> grain(0.0f, 0.01f);
    for (int y = 0; y < height; ++y) {
        // Positions are taken at pixel centres as fractions of the picture, so the layout does not
        // depend on the resolution.
        const float v = (y + 0.5f) / height;
        for (int x = 0; x < width; ++x) {
            const float u = (x + 0.5f) / width;
            float* px = image.at(x, y);
            if (v < 0.4f) {
                // Sky: light neutral-blue gradient, brighter toward the horizon.
                const float level = 0.32f + 0.4f * v;
                // The level rises from 0.32 at the top to 0.48 at the horizon, which leaves even
                // the raised blue at about 0.54, far from clipping.
                px[0] = level * 0.85f;
                px[1] = level * 0.95f;
                px[2] = level * 1.12f;
            } else {
                // Ground: a mid-tone with slow undulation and a darker band.
                const float level = 0.12f + 0.08f * std::sin(u * 9.0f + v * 5.0f) - (v > 0.85f ? 0.07f : 0.0f);
                // In the dark band the level can fall to 0.12 - 0.08 - 0.07 = -0.03. The max in
                // the grain step below brings such values back to zero.
                px[0] = level * 1.02f;
                px[1] = level * 1.0f;
                px[2] = level * 0.96f;
            }
            // There is no break, so where patches overlap the later one wins.
            for (const Patch& patch : patches) {
                if (u >= patch.x && u < patch.x + patch.w && v >= patch.y && v < patch.y + patch.h) {
                    px[0] = patch.r;
                    px[1] = patch.g;
                    px[2] = patch.b;
                }
            }
            // A bright highlight and a deep shadow so both ends of the range are used.
            if (u > 0.75f && u < 0.8f && v > 0.1f && v < 0.16f)
                px[0] = px[1] = px[2] = 0.95f;
            // Painted after the patches, since the shadow lies in the ground area where a patch
            // could otherwise hide it.
            if (u > 0.05f && u < 0.12f && v > 0.9f)
                px[0] = px[1] = px[2] = 0.004f;
            // One factor for all three channels changes brightness but not hue. As it multiplies,
            // the noise is about one percent of the pixel's own value and fades in the shadows.
            const float n = grain(rng);
            for (int c = 0; c < 3; ++c)
                px[c] = std::max(0.0f, px[c] * (1.0f + n));
        }
    }
    return image;
}

// Changes exposure in linear light and clips at white: a gain of 2 takes 0.3 to 0.6, but 0.6 to
// 1.0. Clipped detail cannot be recovered by the inverse gain.
LinearImage scaled(const LinearImage& image, float gain)
{
    LinearImage out = image;
    for (float& v : out.rgb)
        v = std::min(1.0f, v * gain);
    return out;
}

LinearImage flattened(const LinearImage& image, float keep)
{
    LinearImage out = image;
    for (float& v : out.rgb)
        v = srgbDecode(0.5f + (srgbEncode(v) - 0.5f) * keep);
    return out;
}

// A separate gain per channel in linear light, which acts like a wrong white balance. Each channel
// clips on its own, so bright areas can lose part of the tint.
LinearImage tinted(const LinearImage& image, float r, float g, float b)
{
    LinearImage out = image;
    for (size_t i = 0; i < out.rgb.size(); i += 3) {
        out.rgb[i] = std::min(1.0f, out.rgb[i] * r);
        out.rgb[i + 1] = std::min(1.0f, out.rgb[i + 1] * g);
        out.rgb[i + 2] = std::min(1.0f, out.rgb[i + 2] * b);
    }
    return out;
}

// Rounds to the nearest level instead of truncating: a linear 0.5 encodes to about 187.5 and is
// stored as 188.
std::vector<quint8> encode8(const LinearImage& image)
{
    std::vector<quint8> out(image.rgb.size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<quint8>(std::lround(srgbEncode(image.rgb[i]) * 255.0f));
    return out;
}

// Samples are in the machine's own byte order, as libvips expects for pixels in memory.
std::vector<quint16> encode16(const LinearImage& image)
{
    std::vector<quint16> out(image.rgb.size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<quint16>(std::lround(srgbEncode(image.rgb[i]) * 65535.0f));
    return out;
}

// The file suffix picks the format, and any depth other than 16 is written from 8-bit data.
// Orientation and profile are only attached: the pixels are neither turned nor converted, so they
// stay sRGB-encoded whatever profile is given. Returns false if libvips cannot start or reports an
// error.
bool writeImage(const QString& path, const LinearImage& image, int bits, int orientation, const QByteArray& icc)
{
    if (VIPS_INIT("vexa-tests"))
        return false;
    try {
        vips::VImage vimage;
        if (bits == 16) {
            // The copying constructor is needed because this vector ends with the block while the
            // image lives on. The size is in bytes, hence twice the sample count.
            const std::vector<quint16> data = encode16(image);
            vimage = vips::VImage(vips_image_new_from_memory_copy(data.data(), data.size() * 2, image.width, image.height, 3,
                                                                  VIPS_FORMAT_USHORT));
            // Raw memory says nothing about what the bands mean, so the image is marked as RGB
            // here for the savers.
            vimage = vimage.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16));
        } else {
            const std::vector<quint8> data = encode8(image);
            vimage = vips::VImage(vips_image_new_from_memory_copy(data.data(), data.size(), image.width, image.height, 3,
                                                                  VIPS_FORMAT_UCHAR));
            vimage = vimage.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
        }
        // Metadata is set in place, and libvips may share images between operations; a copy gives
        // this one a header of its own.
        vimage = vimage.copy();
        if (orientation != 1)
            vimage.set(VIPS_META_ORIENTATION, orientation);
        if (!icc.isEmpty())
            vips_image_set_blob_copy(vimage.get_image(), VIPS_META_ICC_NAME, icc.constData(), static_cast<size_t>(icc.size()));
        const QString suffix = QFileInfo(path).suffix().toLower();
        const QByteArray file = path.toUtf8();
        if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
            vimage.jpegsave(file.constData(), vips::VImage::option()->set("Q", 92));
        else if (suffix == QLatin1String("png"))
            vimage.pngsave(file.constData());
        else if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff"))
            vimage.tiffsave(file.constData());
        else if (suffix == QLatin1String("webp"))
            vimage.webpsave(file.constData(), vips::VImage::option()->set("Q", 92));
        else if (suffix == QLatin1String("heic"))
            vimage.heifsave(file.constData(), vips::VImage::option()->set("Q", 92));
        else
            vimage.write_to_file(file.constData());
        return true;
    } catch (const vips::VError&) {
        // libvips collects messages in one buffer, so text left here would turn up in the report
        // of a later failure.
        vips_error_clear();
        return false;
    }
}

namespace {

// Builds the byte strings of a TIFF file, low byte first whatever the machine's own order, to
// match the "II" header written below.
class TiffWriter {
public:
    // The count is in values of the given type, not in bytes: three 16-bit values have a count of
    // 3 and 6 bytes of data.
    struct Tag {
        quint16 id;
        quint16 type;
        quint32 count;
        QByteArray data; // already in little-endian
    };
    static QByteArray u16(std::initializer_list<quint16> values)
    {
        QByteArray b;
        for (quint16 v : values) {
            b.append(static_cast<char>(v & 0xff));
            b.append(static_cast<char>(v >> 8));
        }
        return b;
    }
    static QByteArray u32(std::initializer_list<quint32> values)
    {
        QByteArray b;
        for (quint32 v : values)
            for (int i = 0; i < 4; ++i)
                b.append(static_cast<char>((v >> (8 * i)) & 0xff));
        return b;
    }
    // Each number becomes a signed numerator over 10000, so -1.5372 is stored as -15372/10000.
    // Going through qint32 first keeps the sign bits, as converting a negative double straight to
    // unsigned is undefined.
    static QByteArray srational(std::initializer_list<double> values)
    {
        QByteArray b;
        for (double v : values)
            b += u32({static_cast<quint32>(static_cast<qint32>(std::lround(v * 10000))), 10000});
        return b;
    }
};

} // namespace

// Lays the file out as an 8-byte header, the pixels, the tag directory and then the values too
// long for it. The samples are stored linear, without the sRGB curve. Returns false if the file
// cannot be opened or is not written in full.
bool writeLinearDng(const QString& path, const LinearImage& image, int orientation)
{
    using T = TiffWriter;
    const quint32 w = image.width, h = image.height;
    QByteArray pixels;
    pixels.reserve(static_cast<qsizetype>(w) * h * 6);
    for (float v : image.rgb)
        pixels += T::u16({static_cast<quint16>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f))});
    // TIFF text includes its closing zero, and the count in the tag must too: "Test" takes 5.
    // Change a text and its count together.
    auto ascii = [](const char* text) { return QByteArray(text, static_cast<qsizetype>(std::strlen(text) + 1)); };
    const quint32 pixelOffset = 8;
    // TIFF wants the tags in ascending order of id, so a new one goes in at its place. The pixels
    // form a single strip: its offset, its rows (the full height) and its byte count must agree
    // with what is written below.
    std::vector<T::Tag> tags = {
        {254, 4, 1, T::u32({0})},
        {256, 4, 1, T::u32({w})},
        {257, 4, 1, T::u32({h})},
        {258, 3, 3, T::u16({16, 16, 16})},
        {259, 3, 1, T::u16({1})},
        {262, 3, 1, T::u16({34892})},
        {271, 2, 9, ascii("Vantorel")},
        {272, 2, 5, ascii("Test")},
        {273, 4, 1, T::u32({pixelOffset})},
        {274, 3, 1, T::u16({static_cast<quint16>(orientation)})},
        {277, 3, 1, T::u16({3})},
        {278, 4, 1, T::u32({h})},
        {279, 4, 1, T::u32({static_cast<quint32>(pixels.size())})},
        {284, 3, 1, T::u16({1})},
        {50706, 1, 4, QByteArray("\x01\x04\x00\x00", 4)},
        {50707, 1, 4, QByteArray("\x01\x01\x00\x00", 4)},
        {50708, 2, 14, ascii("Vantorel Test")},
        {50717, 4, 3, T::u32({65535, 65535, 65535})},
        // XYZ (D65) to camera: the camera here records linear sRGB.
        {50721, 10, 9, T::srational({3.2406, -1.5372, -0.4986, -0.9689, 1.8758, 0.0415, 0.0557, -0.2040, 1.0570})},
        {50728, 5, 3, T::u32({1, 1, 1, 1, 1, 1})},
        {50778, 3, 1, T::u16({21})},
    };
    QByteArray file = QByteArray("II*\0", 4);
    // A picture of 2 by 1 pixels has 12 bytes of samples, so its directory starts at 8 + 12 = 20.
    const quint32 ifdOffset = pixelOffset + static_cast<quint32>(pixels.size());
    file += T::u32({ifdOffset});
    file += pixels;
    QByteArray ifd = T::u16({static_cast<quint16>(tags.size())});
    QByteArray extra;
    // A directory is a 2-byte count, 12 bytes a tag and a 4-byte link to the next one. The 21 tags
    // take 258 bytes, so with the directory at 20 the long values start at 278.
    const quint32 extraOffset = ifdOffset + 2 + static_cast<quint32>(tags.size()) * 12 + 4;
    for (const T::Tag& tag : tags) {
        ifd += T::u16({tag.id, tag.type});
        ifd += T::u32({tag.count});
        // Up to four bytes sit in the tag itself, padded with zeros at the end; anything longer is
        // replaced by its position in the file.
        if (tag.data.size() <= 4) {
            ifd += tag.data + QByteArray(4 - tag.data.size(), '\0');
        } else {
            ifd += T::u32({extraOffset + static_cast<quint32>(extra.size())});
            extra += tag.data;
            // TIFF values must start at even offsets. A 9-byte text takes 10 bytes here while its
            // count stays 9.
            if (extra.size() % 2)
                extra.append('\0');
        }
    }
    // A zero link marks this as the last directory.
    ifd += T::u32({0});
    file += ifd + extra;
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}

// Reads the pixels as sRGB-encoded and drops alpha. A null image gives a picture without samples,
// which meanDifference reports as a huge difference.
LinearImage fromQImage(const QImage& source)
{
    LinearImage out;
    if (source.isNull())
        return out;
    // Only RGBA64 keeps its 16 bits; every other format is brought to 8 bits a channel first.
    const QImage image = source.format() == QImage::Format_RGBA64 ? source : source.convertToFormat(QImage::Format_RGB888);
    out.width = image.width();
    out.height = image.height();
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            float* p = out.at(x, y);
            if (image.format() == QImage::Format_RGBA64) {
                const auto* line = reinterpret_cast<const quint16*>(image.constScanLine(y));
                for (int c = 0; c < 3; ++c)
                    p[c] = srgbDecode(line[x * 4 + c] / 65535.0f);
            } else {
                // Rows are fetched one by one because QImage pads each to a multiple of four
                // bytes, so the pixels are not one continuous run.
                const uchar* line = image.constScanLine(y);
                for (int c = 0; c < 3; ++c)
                    p[c] = srgbDecode(line[x * 3 + c] / 255.0f);
            }
        }
    }
    return out;
}

// The mean is in 8-bit levels of the encoded values. Pictures that are empty or differ in sample
// count give 1e9, so a check for a small difference fails instead of passing by accident.
double meanDifference(const LinearImage& a, const LinearImage& b)
{
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty())
        return 1e9;
    double total = 0.0;
    for (size_t i = 0; i < a.rgb.size(); ++i)
        total += std::fabs(srgbEncode(a.rgb[i]) - srgbEncode(b.rgb[i])) * 255.0;
    return total / a.rgb.size();
}

double meanLightness(const LinearImage& image)
{
    double total = 0.0;
    const size_t n = image.rgb.size() / 3;
    for (size_t i = 0; i < n; ++i)
        total += lightness(&image.rgb[i * 3]);
    return n ? total / n : 0.0;
}

// The differences keep their sign, so colours spread evenly around grey cancel and a shift common
// to the whole picture remains. Means of +30 for red and -40 for blue against green give 50.
double castStrength(const LinearImage& image)
{
    double rg = 0.0, bg = 0.0;
    const size_t n = image.rgb.size() / 3;
    for (size_t i = 0; i < n; ++i) {
        const float* p = &image.rgb[i * 3];
        rg += (srgbEncode(p[0]) - srgbEncode(p[1])) * 255.0;
        bg += (srgbEncode(p[2]) - srgbEncode(p[1])) * 255.0;
    }
    return n ? std::hypot(rg / n, bg / n) : 0.0;
}

// The distance between the 5th and 95th percentiles, so a few extreme pixels do not set the
// result. With 200 pixels it is the sorted value 190 minus value 10.
double contrastSpread(const LinearImage& image)
{
    std::vector<float> values;
    const size_t n = image.rgb.size() / 3;
    values.reserve(n);
    for (size_t i = 0; i < n; ++i)
        values.push_back(lightness(&image.rgb[i * 3]));
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[n * 95 / 100] - values[n * 5 / 100];
}

// Wraps every plain value in a map of its own under "Value", so callers can pass simple name and
// number pairs.
QVariantMap effectDict(const QString& identifier, const QVariantMap& values)
{
    QVariantMap parameters;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        parameters.insert(it.key(), QVariantMap{{QStringLiteral("Value"), it.value()}});
    return {{QStringLiteral("Identifier"), identifier}, {QStringLiteral("Parameters"), parameters}};
}

// Puts all the effects into one adjustment layer, so amount and blend mode apply to them together.
std::shared_ptr<QVPreset> makePreset(const QString& uuid, const QString& group, const QString& layerKind,
                                     const QVariantList& effects, double amount, const QString& blendMode)
{
    const QVariantMap layer{{QStringLiteral("Identifier"), layerKind},
                            {QStringLiteral("Amount"), amount},
                            {QStringLiteral("BlendModeIdentifier"), blendMode},
                            {QStringLiteral("Effects"), effects}};
    return QVPreset::initWithDic({{QStringLiteral("UUID"), uuid},
                                  {QStringLiteral("GroupIdentifier"), group},
                                  {QStringLiteral("AdjustmentLayers"), QVariantList{layer}}});
}

// Looks in Presets first, so a name found in both folders comes from there. Returns null if
// neither has the file.
std::shared_ptr<QVPreset> shippedPreset(const QString& name)
{
    for (const char* folder : {"Presets", "AdditionalPresets"}) {
        const QString path = QStringLiteral("%1/%2/%3.vntrl").arg(vantorel::test::resourcesDir(), QLatin1String(folder), name);
        if (QFileInfo::exists(path))
            return QVPreset::initWithPath(path);
    }
    return nullptr;
}

// A null preset, such as a name shippedPreset could not find, is recorded as a test failure here.
// Otherwise the render would just lack an effect and the cause would be hard to see.
void installPresets(QVImageProcessorProtocol& processor, const QList<std::shared_ptr<QVPreset>>& presets)
{
    for (const auto& preset : presets) {
        if (!preset)
            ADD_FAILURE() << "a preset the test needs did not load";
    }
    QVPresetHelpers::installLayersCreatedWithPresets(presets, false, processor);
}

// Turns the callback into a blocking call. The callback must come exactly once: a second set_value
// throws, and without a first one get() waits forever. It must not depend on this thread's event
// loop, which is blocked meanwhile. A failed load returns a null image without rendering.
QImage loadAndRender(QVImageProcessorProtocol& processor, const QString& path, const QSizeF& fit)
{
    std::promise<QImage> loaded;
    processor.loadImageAtURL(path, fit, [&](const QImage& image) { loaded.set_value(image); });
    if (loaded.get_future().get().isNull())
        return {};
    return renderWhole(processor, fit);
}

QImage renderWhole(QVImageProcessorProtocol& processor, const QSizeF& fit)
{
    // The lambda refers to this local promise, which is sound because the function does not return
    // before the value has arrived.
    std::promise<QImage> rendered;
    processor.processImageRect(QRectF(QPointF(0, 0), processor.canvasSize()), fit,
                               [&](const QImage& image) { rendered.set_value(image); });
    return rendered.get_future().get();
}

} // namespace vexatest
