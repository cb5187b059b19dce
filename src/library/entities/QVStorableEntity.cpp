/*
 * Keeps one variant behind a mutex and moves it in and out of archives. The setter, the encoder
 * and the decoder pass it through validateCacheObject(), so a subclass decides with
 * cachedClasses() which types get in; storeCacheObject() only locks and stores.
 */
#include "library/entities/QVStorableEntity.h"

#include "library/entities/QVKeyedArchiver.h"
#include "library/entities/QVKeyedUnarchiver.h"

void QVStorableEntity::setCacheObject(const QVariant& object)
{
    if (validateCacheObject(object))
        storeCacheObject(object);
}

void QVStorableEntity::storeCacheObject(const QVariant& object)
{
    std::lock_guard lock(m_mutex);
    m_cacheObject = object;
}

QVariant QVStorableEntity::cacheObject() const
{
    std::lock_guard lock(m_mutex);
    return m_cacheObject;
}

QString QVStorableEntity::dataKey() const
{
    return className() + QStringLiteral("DataKey");
}

bool QVStorableEntity::validateCacheObject(const QVariant& object) const
{
    return object.isValid() && cachedClasses().contains(object.typeId());
}

std::shared_ptr<QVStorableEntity> QVStorableEntity::copy() const
{
    std::shared_ptr<QVStorableEntity> entity = makeEmpty();
    entity->setCacheObject(cacheObject());
    return entity;
}

void QVStorableEntity::encodeWithCoder(QVKeyedArchiver& coder) const
{
    QVEntity::encodeWithCoder(coder);
    // The same locked snapshot is checked and written, so a replacement from another thread in
    // between cannot put an unchecked value in the archive.
    const QVariant object = cacheObject();
    if (validateCacheObject(object))
        coder.encodeObject(object, dataKey());
}

bool QVStorableEntity::initWithCoder(const QVKeyedUnarchiver& coder)
{
    if (!QVEntity::initWithCoder(coder))
        return false;
    // encodeWithCoder() leaves the key out when there is no acceptable object, so its absence
    // means an empty entity and not a failure.
    if (!coder.containsValueForKey(dataKey()))
        return true;
    // A value of a type this class never writes means the archive is not one
    // of ours: no entity rather than a half-filled one.
    const std::optional<QVariant> object = coder.decodeObject(dataKey());
    if (!object || !validateCacheObject(*object))
        return false;
    storeCacheObject(*object);
    return true;
}
