#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class QVPreset;
class QVImageProcessorProtocol;

// Photos made by the tests: a synthetic scene (sky gradient, ground, colour
// patches, fine texture) in linear light, and writers for the formats the
// engine reads, including a small linear DNG for the RAW path.
namespace vexatest {

struct LinearImage {
    int width = 0;
    int height = 0;
    std::vector<float> rgb; // linear sRGB, three floats per pixel

    float* at(int x, int y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    const float* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// A well-exposed scene: median lightness near mid-grey, colours balanced.
LinearImage makeScene(int width, int height, unsigned seed = 1);

// Per-pixel edits used to damage a photo.
LinearImage scaled(const LinearImage& image, float gain);                  // exposure
LinearImage flattened(const LinearImage& image, float keep);              // contrast toward grey, in sRGB
LinearImage tinted(const LinearImage& image, float r, float g, float b);  // colour cast

// sRGB-encoded 8 or 16-bit pixels of a linear image.
std::vector<quint8> encode8(const LinearImage& image);
std::vector<quint16> encode16(const LinearImage& image);

// Writes with libvips. orientation 1..8 is stored as the EXIF tag; icc, when
// given, is embedded. suffix picks the format: jpg, png, tif, webp, heic.
bool writeImage(const QString& path, const LinearImage& image, int bits = 8, int orientation = 1,
                const QByteArray& icc = {});

// A little-endian linear DNG (three 16-bit samples per pixel) with the
// given EXIF orientation; the pixels are the linear values scaled to 16 bits.
bool writeLinearDng(const QString& path, const LinearImage& image, int orientation = 1);

// Decodes a QImage (any format the engine returns) to linear floats.
LinearImage fromQImage(const QImage& image);

// Mean colour difference of two equally sized images, in 8-bit sRGB levels.
double meanDifference(const LinearImage& a, const LinearImage& b);
// Mean lightness (encoded luminance, 0..1), and mean chroma vector from grey.
double meanLightness(const LinearImage& image);
double castStrength(const LinearImage& image); // length of the mean (r-g, b-g) in sRGB levels
double contrastSpread(const LinearImage& image); // 5..95 percentile spread of lightness

// Installs the presets with the application's own layer builder and
// installer, as a processing run does (no eye enlargement).
void installPresets(QVImageProcessorProtocol& processor, const QList<std::shared_ptr<QVPreset>>& presets);

// A preset with one layer of the given kind whose effects take the given values.
std::shared_ptr<QVPreset> makePreset(const QString& uuid, const QString& group, const QString& layerKind,
                                     const QVariantList& effects, double amount = 1.0,
                                     const QString& blendMode = QStringLiteral("Normal"));
QVariantMap effectDict(const QString& identifier, const QVariantMap& values);

// The shipped presets, by file name without extension.
std::shared_ptr<QVPreset> shippedPreset(const QString& name);

// Loads a photo into the processor and renders the whole canvas at fit size; waits for both.
QImage loadAndRender(QVImageProcessorProtocol& processor, const QString& path, const QSizeF& fit);
QImage renderWhole(QVImageProcessorProtocol& processor, const QSizeF& fit);

} // namespace vexatest
