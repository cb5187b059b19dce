/*
 * Hands both calls straight to the cache manager, with no checks or conversions and no images kept
 * here.
 */
#include "library/processing/QVCacheManagerImageCaching.h"

#include "library/cache/QVCacheManager.h"

QImage QVCacheManagerImageCaching::cachedOriginalImageAtPath(const QString& path, qint64 imageType)
{
    return m_cache.cachedOriginalImageAtPath(path, imageType);
}

void QVCacheManagerImageCaching::updateCacheImage(const QImage& image, const QString& path, qint64 kind)
{
    m_cache.updateCacheImage(image, path, kind);
}
