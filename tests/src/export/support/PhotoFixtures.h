#pragma once

#include <QImage>
#include <QString>
#include <QVariantMap>

// Small photos made by the tests, and what a written file reads back as.
namespace fixtures {

// A gradient photo of that size, 8 bits, written with libvips as a JPEG
// (JFIF density dpi when jfifDpi > 0) or TIFF, by the path's extension.
void writePhoto(const QString& path, int width, int height, int jfifDpi = 0);
// Adds camera metadata with exiv2: orientation 6, XResolution dpi (0: none),
// DateTimeOriginal, a GPS latitude, IPTC keywords, an XMP rating and packet
// sizes, and an Exif thumbnail.
void addCameraMetadata(const QString& path, int dpi);

// A 16-bit test image with distinct channels.
QImage gradient(int width, int height, bool sixteen = false);

struct ReadBack {
    bool ok = false;
    QString loader;     // libvips loader name ("jpegload", "tiffload", ...)
    int width = 0, height = 0, bands = 0;
    int bits = 0;       // 8 or 16
    int tiffCompression = 0; // from the file's own tags (1, 5, 32773)
    bool hasIcc = false;
    QByteArray icc;
    double xdpi = 0;
    QVariantMap exif;   // every Exif, IPTC and XMP key → text
    bool hasThumbnail = false;
};
ReadBack readBack(const QString& path);

} // namespace fixtures
