#pragma once

#include <QByteArray>
#include <QImage>

// Lossless TIFF encoding (Zstandard with a horizontal predictor) of the
// images the entity cache holds. Both directions work in memory. The decoder treats its input as hostile: it refuses sizes
// beyond maxPixels and any layout it does not understand, and never crashes.
// Thread-safe (no shared state).
namespace QVTIFFCodec {

// Images above this many pixels are refused by the decoder (a 2^28 pixel
// image already needs 1 GiB as 8-bit RGBA).
constexpr qint64 maxPixels = qint64(1) << 28;

// 8-bit RGBA, or 16-bit RGBA when the image is 16-bit; the colour space's ICC
// profile is carried along. An empty image gives empty data.
QByteArray encode(const QImage& image);

// A null image for data that is not a TIFF this codec can read.
QImage decode(const QByteArray& data);

} // namespace QVTIFFCodec
