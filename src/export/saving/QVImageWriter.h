#pragma once

#include "foundation/QVError.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// How one file is written.
struct QVImageWriteOptions {
    QString type = QStringLiteral("public.jpeg"); // a type of QVImageWriter::writableTypes()
    double quality = 0.85;                      // JPEG and JPEG 2000, 0..1
    int tiffCompression = 5;                    // 1 none, 5 LZW, 32773 PackBits
    int depth = 8;                              // bits per channel for TIFF and PNG: 8 or 16
    QByteArray iccProfile;                      // embedded when not empty
    // The metadata to write (QVImagePropertyKeys.h): DPI, the Exif, TIFF,
    // GPS and IPTC groups and the XMP packet. Whatever they say, the file
    // gets orientation 1, its real pixel sizes and no thumbnail.
    QVariantMap properties;
    // False: an existing file at the path is never replaced (the write fails
    // with EEXIST in the user info's "errno").
    bool replaceExisting = true;
};

// The image-writing layer of exports: pixels encoded by libvips, metadata
// written by exiv2, into a private file beside the target that is renamed
// into place only once complete, so a failed write leaves nothing behind and
// an existing file as it was. Any thread; each call is independent.
class QVImageWriter {
public:
    static inline const QString kErrorDomain = QStringLiteral("com.quorbel.image");
    static constexpr int kErrorCreateImageSource = 1000;
    static constexpr int kErrorSaveImageSource = 1001;

    // "public.jpeg", "public.jpeg-2000", "public.tiff", "public.png".
    static QStringList writableTypes();
    static bool canWriteType(const QString& type);

    // Null image: error 1000. A failed encode, metadata write or rename:
    // error 1001 with the reason as description and "errno" when there is one.
    static std::optional<QVError> writeImage(const QImage& image, const QString& path, const QVImageWriteOptions& options);

    // Quality from the lossy-quality entry, TIFF compression from the TIFF
    // group, depth from "Depth" (16 stays 16, anything else is 8).
    static QVImageWriteOptions optionsFromProperties(const QString& type, const QVariantMap& properties);
};
