#pragma once

#include <QImage>
#include <QString>

// The image cache as the processing operation uses it: originals by image
// type, and stores by entity kind. QVCacheManagerImageCaching puts the
// application's cache behind it; tests record the calls.
class QVImageCaching {
public:
    virtual ~QVImageCaching() = default;
    virtual QImage cachedOriginalImageAtPath(const QString& path, qint64 imageType) = 0;
    virtual void updateCacheImage(const QImage& image, const QString& path, qint64 kind) = 0;
};
