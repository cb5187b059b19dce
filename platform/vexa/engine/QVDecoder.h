#pragma once

#include "foundation/QVError.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <vips/vips8>

#include <memory>
#include <optional>

class QVCancelFlagWrapper;

// What a file says about itself before any pixel is decoded.
struct QVImageHeader {
    QSize size;        // pixel size with the EXIF orientation applied
    int orientation = 1;
    bool raw = false;  // decoded through LibRaw
    QString loader;    // libvips loader nickname, or "libraw"
};

// A decoded photo as a processor keeps it: oriented, at the size it was
// loaded at, 3 or 4 bands of 8 or 16 bits in memory.
struct QVSourceImage {
    vips::VImage image;
    QByteArray icc;   // RGB profile of the pixels; empty means sRGB
    QSize canvasSize; // full-resolution oriented size of the photo
    bool raw = false;
    // The file as it was when decoding began, so a later full-size pass can
    // tell that the photo was rewritten in between (-1 when unknown).
    qint64 fileSize = -1;
    qint64 fileModifiedMs = -1;

    // True when the file at path is no longer the one these pixels came from.
    bool fileChangedSince(const QString& path) const;

    int width() const { return image.width(); }
    int height() const { return image.height(); }
    int bands() const { return image.bands(); }
    bool sixteenBit() const { return image.format() == VIPS_FORMAT_USHORT; }
};

namespace qvdecode {

// Error codes of the "QVVexaErrorDomain" decode errors.
enum ErrorCode {
    CannotOpen = 10,
    UnsupportedFormat = 11,
    TooLarge = 12,
    DecodeFailed = 13,
    Cancelled = 14,
};

QVError makeError(int code, const QString& text);

// Reads the header only. Files with dimensions above the configured limits
// are refused here, before anything is decoded.
std::optional<QVImageHeader> readHeader(const QString& path, QVError* error = nullptr);

// Decodes at a size that fits into fitSize (never enlarged; zero means full
// size), with the orientation applied. JPEGs shrink on load; RAW files use a
// half-size decode when that is still large enough.
std::shared_ptr<QVSourceImage> decode(const QString& path, const QSize& fitSize,
                                      const std::shared_ptr<QVCancelFlagWrapper>& cancel, QVError* error = nullptr);

// The photo at full size as a lazy libvips pipeline that decodes as it is
// read (once, top to bottom), for renders that stream to a file. RAW files
// are decoded whole, as LibRaw gives no rows. Decode errors of a damaged
// file surface when the pixels are read.
std::shared_ptr<QVSourceImage> decodeStreaming(const QString& path, const std::shared_ptr<QVCancelFlagWrapper>& cancel,
                                               QVError* error = nullptr);

// The file's embedded preview scaled so its longer side is longSide, oriented
// like the photo; null when there is none at least that large.
QImage embeddedThumbnail(const QString& path, int longSide);

// An 8-bit sRGB QImage of a memory image (profile applied when there is one).
QImage toQImage8(const QVSourceImage& source);

bool isRawExtension(const QString& path);

} // namespace qvdecode
