/*
 * Makes entities through a stored factory, either empty or filled from an archive, and maps kind
 * numbers to the matching class objects.
 */
#include "library/entities/QVEntityClass.h"

#include "library/entities/QVFaceEntity.h"
#include "library/entities/QVImageEntityKinds.h"
#include "library/entities/QVKeyedUnarchiver.h"

QVEntityClass::QVEntityClass(QString name, std::function<std::shared_ptr<QVStorableEntity>()> make)
    : m_name(std::move(name)), m_make(std::move(make))
{
}

std::shared_ptr<QVStorableEntity> QVEntityClass::initWithPath(const QString&) const
{
    return m_make();
}

std::shared_ptr<QVStorableEntity> QVEntityClass::initWithData(const QByteArray& data) const
{
    const std::unique_ptr<QVKeyedUnarchiver> coder = QVKeyedUnarchiver::forReadingFromData(data);
    if (!coder)
        return nullptr;
    std::shared_ptr<QVStorableEntity> entity = m_make();
    // Decoding fills a new instance, so when it fails the partly read entity is dropped and the
    // caller gets null.
    if (!entity->initWithCoder(*coder))
        return nullptr;
    return entity;
}

const QVEntityClass* QVEntityClass::forType(qint64 kind)
{
    // Each case returns the address of the static inside of<T>(), so repeated calls for one kind
    // give the same pointer. A new kind needs a case here and a wider loop in
    // QVTypedCache::entitiesMap.
    switch (kind) {
    case QVEntityTypeThumb: return &of<QVImageThumbEntity>();
    case QVEntityTypePreview: return &of<QVImagePreviewEntity>();
    case QVEntityTypePreviewLensed: return &of<QVImagePreviewLensedEntity>();
    case QVEntityTypeOriginal: return &of<QVImageOriginalEntity>();
    case QVEntityTypeBlurredThumb: return &of<QVBlurredThumbEntity>();
    case QVEntityTypeProcessedThumb: return &of<QVProcessedThumbEntity>();
    case QVEntityTypeProcessedPreview: return &of<QVProcessedPreviewEntity>();
    case QVEntityTypeProcessedImage: return &of<QVProcessedImageEntity>();
    case QVEntityTypeFace: return &of<QVFaceEntity>();
    default: return nullptr;
    }
}
