#pragma once

#include "foundation/QVError.h"

#include <QImage>
#include <QSizeF>
#include <QString>

// Image-file utilities. All are synchronous, read no more of a file than they
// need, and are safe on any thread.
class QVImageUtils {
public:
    // Pixel size with the EXIF orientation applied, read from the header only;
    // zero for files the engine cannot read or refuses as too large.
    static QSizeF sizeForImageWithPath(const QString& path);
    // A thumbnail whose longer side is size: the file's embedded preview when
    // it has one at least that large, else a fast reduced decode. Null when
    // the file cannot be read.
    static QImage thumbnailJPEGFromImageAtPath(const QString& path, int size);
    // The file is an image the engine decodes, within the size limits.
    static bool canOpenImageAtURL(const QString& path, QVError* error = nullptr);
    // A camera RAW file, by its extension.
    static bool isRawImage(const QString& path);
};
