#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

class QVRecordedOperationQueue;
class QVTypedCache;

// The facade's door to the image cache: speaks in image types and source
// paths and maps them to entity kinds.
//
//   image type      original kind                 processed kind
//   0 thumbnail     1 QVImageThumbEntity          6 QVProcessedThumbEntity
//   1 preview       2 QVImagePreviewEntity        7 QVProcessedPreviewEntity
//   2 full size     4 QVImageOriginalEntity       8 QVProcessedImageEntity
//   3 lensed prev.  3 QVImagePreviewLensedEntity  none (0)
//
// Reads run on the caller's thread and touch memory only; updates hop to the
// cache queue, then to the cache-internal queue, where the completion runs.
class QVCacheManager {
public:
    using Completion = std::function<void()>;

    QVCacheManager(QVTypedCache& typedCache, std::shared_ptr<QVRecordedOperationQueue> cacheQueue);
    static QVCacheManager& shared();

    static qint64 originalCacheType(qint64 imageType);
    static qint64 processedCacheType(qint64 imageType);
    static QMap<qint64, qint64> originalCacheTypes();
    static QMap<qint64, qint64> processedCacheTypes();

    QImage cachedOriginalImageAtPath(const QString& path, qint64 imageType);
    QImage cachedProcessedImageAtPath(const QString& path, qint64 imageType);
    QImage cachedBlurredImageAtPath(const QString& path);
    // The image of an entity that holds one, else a null image.
    QImage readImageEntityOfType(qint64 kind, const QString& path);

    // Stores the image as the kind's entity of the path. A null image or an
    // empty path stores nothing and calls the completion at once.
    void updateCacheImage(const QImage& image, const QString& path, qint64 kind, Completion completion = {});

    void clean(bool longTermClean);
    void cleanAt(const QString& path, bool longTermClean);
    // For each type in order: the original kind's key, then the processed one's.
    void cleanAt(const QString& path, const QList<qint64>& types, bool longTermClean);
    void cleanProcessedImageAt(const QString& path, const QList<qint64>& types, bool longTermClean);

private:
    void cleanKinds(const QString& path, const QList<qint64>& kinds, bool longTermClean);

    QVTypedCache& m_typedCache;
    std::shared_ptr<QVRecordedOperationQueue> m_cacheQueue;
};
