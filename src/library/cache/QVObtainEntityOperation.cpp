/*
 * Reads the key's archive and decodes it, or falls back to an empty entity, then publishes the
 * result for the callbacks. Cancellation is checked after each of these two steps and ends the run
 * with entity() still null.
 */
#include "library/cache/QVObtainEntityOperation.h"

#include "library/cache/QVEntitiesStorage.h"
#include "library/entities/QVEntityClass.h"

QVObtainEntityOperation::QVObtainEntityOperation(const QString& path, QString key, const QVEntityClass& entityClass,
                                                 QVEntitiesStorage& storage)
    : QVPathOperation(path), m_entityKey(std::move(key)), m_entityClass(entityClass), m_storage(storage)
{
}

std::shared_ptr<QVStorableEntity> QVObtainEntityOperation::entity() const
{
    std::lock_guard lock(m_mutex);
    return m_entity;
}

void QVObtainEntityOperation::main()
{
    std::shared_ptr<QVStorableEntity> entity;
    if (const std::optional<QByteArray> data = m_storage.readEntityDataForKey(m_entityKey))
        entity = m_entityClass.initWithData(*data); // nothing for a damaged archive
    if (isCancelled()) {
        complete();
        return;
    }
    // Reached both for a key without data and for an archive that did not decode.
    if (!entity) {
        entity = m_entityClass.initWithPath(sourcePath());
        m_storage.writeEntityData(entity->entityData(), m_entityKey);
    }
    if (isCancelled()) {
        complete();
        return;
    }
    {
        // Set before the callbacks run, because QVTypedCache's callback fetches its result through
        // entity().
        std::lock_guard lock(m_mutex);
        m_entity = entity;
    }
    completeAndExecuteCallbacks();
}
