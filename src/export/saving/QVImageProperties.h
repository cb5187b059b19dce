#pragma once

#include <QString>
#include <QVariantMap>

// A file's own image properties as the writers and the merge use them
// (QVImagePropertyKeys.h): sizes, depth, orientation, resolution, the Exif,
// TIFF, GPS, IPTC and JFIF groups and the XMP packet. Reads headers and
// metadata only; any thread. Empty for a file that cannot be read.
class QVImageProperties {
public:
    static QVariantMap imagePropertiesAtPath(const QString& path);
    // Bits per channel of the file's pixels (8 or 16; RAW files 16); 0 when
    // unreadable.
    static int colorDepthAtPath(const QString& path);
    // The JFIF density of a JPEG file: {XDensity, YDensity, DensityUnit}, or
    // empty when it has none.
    static QVariantMap jfifPropertiesAtPath(const QString& path);
};
