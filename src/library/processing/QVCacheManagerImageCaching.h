/*
 * Adapts the cache manager to the interface the processing operation uses; it holds only a
 * reference, so the manager must outlive it.
 */
#pragma once

#include "library/processing/QVImageCaching.h"

class QVCacheManager;

// The application's cache manager behind QVImageCaching.
class QVCacheManagerImageCaching : public QVImageCaching {
public:
    explicit QVCacheManagerImageCaching(QVCacheManager& cache) : m_cache(cache) {}
    QImage cachedOriginalImageAtPath(const QString& path, qint64 imageType) override;
    void updateCacheImage(const QImage& image, const QString& path, qint64 kind) override;

private:
    QVCacheManager& m_cache;
};
