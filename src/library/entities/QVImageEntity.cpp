#include "library/entities/QVImageEntity.h"

#include "library/entities/QVTIFFCodec.h"

void QVImageEntity::setCacheObject(const QVariant& object)
{
    if (object.typeId() != QMetaType::QImage) {
        QVStorableEntity::setCacheObject(object);
        return;
    }
    const QImage image = object.value<QImage>();
    const QByteArray data = QVTIFFCodec::encode(image);
    if (data.isEmpty())
        return;
    std::lock_guard lock(m_mutex);
    storeCacheObjectLocked(data);
    m_image = image;
    updateCostLocked();
}

void QVImageEntity::storeCacheObject(const QVariant& object)
{
    std::lock_guard lock(m_mutex);
    // New data makes the decoded image of the old data stale: readers would
    // see one picture while the archive holds another.
    if (object.toByteArray().constData() != cacheObjectLocked().toByteArray().constData())
        m_image = QImage();
    storeCacheObjectLocked(object);
    updateCostLocked();
}

void QVImageEntity::updateCostLocked() const
{
    const QVariant& object = cacheObjectLocked();
    const quint64 encoded = object.typeId() == QMetaType::QByteArray ? quint64(object.toByteArray().size()) : 0;
    m_cost.store(encoded + (m_image.isNull() ? 0 : quint64(m_image.sizeInBytes())));
}

QList<int> QVImageEntity::cachedClasses() const
{
    return {QMetaType::QByteArray};
}

quint64 QVImageEntity::cost() const
{
    return m_cost.load();
}

QImage QVImageEntity::image() const
{
    QByteArray data;
    {
        std::lock_guard lock(m_mutex);
        if (!m_image.isNull())
            return m_image;
        data = cacheObjectLocked().toByteArray();
    }
    if (data.isEmpty())
        return {};
    // Decoded outside the lock; two first readers may both decode, and
    // keeping either result is correct.
    QImage decoded = QVTIFFCodec::decode(data);
    if (decoded.isNull())
        return {};
    std::lock_guard lock(m_mutex);
    // Keep it only while the data it came from is still the cache object.
    if (m_image.isNull() && cacheObjectLocked().toByteArray().constData() == data.constData()) {
        m_image = decoded;
        updateCostLocked();
    }
    return decoded;
}

void QVImageEntity::setImage(const QImage& image)
{
    std::lock_guard lock(m_mutex);
    m_image = image;
    updateCostLocked();
}
