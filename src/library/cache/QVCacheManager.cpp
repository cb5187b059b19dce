/*
 * Turns an image type and a source path into an entity kind and hands the work to the typed cache.
 * Reads look the kind up in one of two tables, fetch the entity directly and unwrap its image.
 * Updates are posted to the cache queue instead, so a read made right after an update may still
 * see the old image. The clean methods come down to whole-cache, per-path or per-key calls on the
 * typed cache.
 */
#include "library/cache/QVCacheManager.h"

#include "library/cache/QVTypedCache.h"
#include "library/entities/QVEntityClass.h"
#include "library/entities/QVImageEntity.h"
#include "library/queues/QVQueueManager.h"

QVCacheManager::QVCacheManager(QVTypedCache& typedCache, std::shared_ptr<QVRecordedOperationQueue> cacheQueue)
    : m_typedCache(typedCache), m_cacheQueue(std::move(cacheQueue))
{
}

QVCacheManager& QVCacheManager::shared()
{
    // Allocated once and never deleted, so references to it stay valid until the process ends.
    static QVCacheManager* instance = new QVCacheManager(QVTypedCache::shared(), QVQueueManager::shared().cacheQueue());
    return *instance;
}

QMap<qint64, qint64> QVCacheManager::originalCacheTypes()
{
    return {{0, QVEntityTypeThumb}, {1, QVEntityTypePreview}, {2, QVEntityTypeOriginal}, {3, QVEntityTypePreviewLensed}};
}

QMap<qint64, qint64> QVCacheManager::processedCacheTypes()
{
    return {{0, QVEntityTypeProcessedThumb}, {1, QVEntityTypeProcessedPreview}, {2, QVEntityTypeProcessedImage}};
}

qint64 QVCacheManager::originalCacheType(qint64 imageType)
{
    return originalCacheTypes().value(imageType, QVEntityTypeNone);
}

qint64 QVCacheManager::processedCacheType(qint64 imageType)
{
    // A type without an entry falls back to none instead of failing: 3 has an original kind but no
    // processed one, so it gives QVEntityTypeNone here.
    return processedCacheTypes().value(imageType, QVEntityTypeNone);
}

QImage QVCacheManager::readImageEntityOfType(qint64 kind, const QString& path)
{
    // A missing entity and one that holds no image both end as a null pointer, since casting a
    // null pointer gives null.
    const auto entity = std::dynamic_pointer_cast<QVImageEntityContainable>(m_typedCache.readObjectOfType(kind, path));
    return entity ? entity->image() : QImage();
}

QImage QVCacheManager::cachedOriginalImageAtPath(const QString& path, qint64 imageType)
{
    return readImageEntityOfType(originalCacheType(imageType), path);
}

QImage QVCacheManager::cachedProcessedImageAtPath(const QString& path, qint64 imageType)
{
    return readImageEntityOfType(processedCacheType(imageType), path);
}

QImage QVCacheManager::cachedBlurredImageAtPath(const QString& path)
{
    return readImageEntityOfType(QVEntityTypeBlurredThumb, path);
}

void QVCacheManager::updateCacheImage(const QImage& image, const QString& path, qint64 kind, Completion completion)
{
    if (image.isNull() || path.isEmpty()) {
        if (completion)
            completion();
        return;
    }
    QVTypedCache* typedCache = &m_typedCache;
    // The block keeps its own copies of the image, path and completion but only a pointer to the
    // typed cache, which must therefore outlive the queued work.
    m_cacheQueue->addBlockOperation([typedCache, image, path, kind, completion] {
        typedCache->updateCachedObject(QVariant(image), kind, path, completion);
    });
}

void QVCacheManager::clean(bool longTermClean)
{
    m_typedCache.clean(longTermClean);
}

void QVCacheManager::cleanAt(const QString& path, bool longTermClean)
{
    m_typedCache.cleanAt(path, longTermClean);
}

void QVCacheManager::cleanKinds(const QString& path, const QList<qint64>& kinds, bool longTermClean)
{
    for (qint64 kind : kinds) {
        const QString key = QVTypedCache::cacheKeyAtPath(path, kind);
        if (!key.isNull())
            m_typedCache.cleanForKey(key, longTermClean);
    }
}

void QVCacheManager::cleanAt(const QString& path, const QList<qint64>& types, bool longTermClean)
{
    QList<qint64> kinds;
    // Types {0, 3} become thumb, processed thumb, lensed preview, none; cleanKinds then skips any
    // kind whose key is null.
    for (qint64 type : types)
        kinds << originalCacheType(type) << processedCacheType(type);
    cleanKinds(path, kinds, longTermClean);
}

void QVCacheManager::cleanProcessedImageAt(const QString& path, const QList<qint64>& types, bool longTermClean)
{
    QList<qint64> kinds;
    for (qint64 type : types)
        kinds << processedCacheType(type);
    cleanKinds(path, kinds, longTermClean);
}
