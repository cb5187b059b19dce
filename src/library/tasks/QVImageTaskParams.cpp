/*
 * Builds image requests and the cache key that identifies them. The shorter factories fill in
 * defaults (no batch preset, face enhancement on) and end in the full one, which sets the fields
 * and then derives the key. setUuid() derives it again, and isEqual() compares nothing else, so a
 * field that goes into the key must not change without createCacheKey() running afterwards.
 */
#include "library/tasks/QVImageTaskParams.h"

#include "library/tasks/QVTaskBatchPreset.h"

std::shared_ptr<QVImageTaskParams> QVImageTaskParams::imageTaskParamsWithImagePath(
    const QString& path, qint64 imageType, qint64 processingPriority,
    std::shared_ptr<const QVTaskBatchPreset> batchPreset, bool enableFaceEnhancer)
{
    auto params = std::make_shared<QVImageTaskParams>();
    params->m_path = path;
    params->m_type = imageType;
    params->m_priority = processingPriority;
    params->m_batchPreset = std::move(batchPreset);
    params->m_isFaceEnhancerEnabled = enableFaceEnhancer;
    params->createCacheKey();
    return params;
}

std::shared_ptr<QVImageTaskParams> QVImageTaskParams::imageTaskParamsWithImagePath(const QString& path, qint64 imageType,
                                                                                   qint64 processingPriority)
{
    return imageTaskParamsWithImagePath(path, imageType, processingPriority, nullptr, true);
}

std::shared_ptr<QVImageTaskParams> QVImageTaskParams::imageTaskParamsWithImagePath(const QString& path, qint64 imageType,
                                                                                   qint64 processingPriority,
                                                                                   bool enableFaceEnhancer)
{
    return imageTaskParamsWithImagePath(path, imageType, processingPriority, nullptr, enableFaceEnhancer);
}

std::shared_ptr<QVImageTaskParams> QVImageTaskParams::imageTaskParamsWithImagePath(
    const QString& path, qint64 imageType, qint64 processingPriority,
    std::shared_ptr<const QVTaskBatchPreset> batchPreset)
{
    return imageTaskParamsWithImagePath(path, imageType, processingPriority, std::move(batchPreset), true);
}

// Appends the optional parts in a fixed order: a resizing value "1024" and UUID "A1" add
// "_1024_A1" to the base key, the UUID alone adds "_A1".
void QVImageTaskParams::createCacheKey()
{
    QString key = imageKeyAtPath(m_path, m_type);
    // An empty key marks a request that createAndRunOperationWithTaskParams() refuses to queue.
    if (key.isNull()) {
        m_cacheKey.clear();
        return;
    }
    if (m_batchPreset) {
        if (const std::optional<QString> resizing = m_batchPreset->resizingValue())
            key += QLatin1Char('_') + *resizing;
    }
    if (!m_uuid.isNull())
        key += QLatin1Char('_') + m_uuid;
    m_cacheKey = key;
}

void QVImageTaskParams::setUuid(const QString& uuid)
{
    // QString treats null and empty as equal, but createCacheKey() appends a suffix for an empty
    // UUID and none for a null one, so nullness is compared too.
    if (uuid.isNull() == m_uuid.isNull() && uuid == m_uuid)
        return;
    m_uuid = uuid;
    createCacheKey();
}

std::shared_ptr<QVImageTaskParams> QVImageTaskParams::copy() const
{
    // The factory derives the copy's key anew from path, type and batch preset; the effect and
    // lens presets play no part in it and can follow.
    auto params = imageTaskParamsWithImagePath(m_path, m_type, m_priority, m_batchPreset, m_isFaceEnhancerEnabled);
    params->m_effectsPresetsWithFaces.append(m_effectsPresetsWithFaces);
    params->m_effectsPresetsWithoutFaces.append(m_effectsPresetsWithoutFaces);
    params->m_lensCorrectionPreset = m_lensCorrectionPreset;
    return params;
}

bool QVImageTaskParams::isEqual(const QVImageTaskParams& other) const
{
    if (this == &other)
        return true;
    // Distinct requests without a key are never equal, while two that differ only in priority or
    // face enhancement are.
    return !m_cacheKey.isEmpty() && !other.m_cacheKey.isEmpty() && m_cacheKey == other.m_cacheKey;
}
