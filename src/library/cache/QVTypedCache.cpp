/*
 * Turns a kind and a path into a key and looks that key up in memory. On a miss, entityOfType
 * joins or starts a QVObtainEntityOperation, whose callback puts the result into memory and passes
 * it on. Updates go through the same route, then change the entity and write its archive to the
 * store.
 */
#include "library/cache/QVTypedCache.h"

#include "library/cache/QVEntitiesCache.h"
#include "library/cache/QVEntitiesStorage.h"
#include "library/cache/QVObtainEntityOperation.h"
#include "library/entities/QVEntityClass.h"
#include "library/queues/QVQueueManager.h"

#include "foundation/QVLog.h"
#include "foundation/QVStringUtils.h"

#include <QFileInfo>

namespace {

QByteArray fileName(const QString& path)
{
    return QFileInfo(path).fileName().toUtf8();
}

} // namespace

QVTypedCache::QVTypedCache(QVEntitiesCache& memory, QVEntitiesStorage& storage,
                           std::shared_ptr<QVRecordedOperationQueue> cacheInternalQueue)
    : m_memory(memory), m_storage(storage), m_queue(std::move(cacheInternalQueue))
{
}

QVTypedCache& QVTypedCache::shared()
{
    static QVTypedCache* instance = [] {
        auto* cache = new QVTypedCache(QVEntitiesCache::shared(), QVEntitiesStorage::shared(),
                                       QVQueueManager::shared().cacheInternalQueue());
        QVLogDebug("Singleton created %p", static_cast<void*>(cache));
        return cache;
    }();
    return *instance;
}

QMap<qint64, const QVEntityClass*> QVTypedCache::entitiesMap()
{
    static const QMap<qint64, const QVEntityClass*> map = [] {
        QMap<qint64, const QVEntityClass*> kinds;
        for (qint64 kind = QVEntityTypeThumb; kind <= QVEntityTypeFace; ++kind)
            kinds.insert(kind, QVEntityClass::forType(kind));
        return kinds;
    }();
    return map;
}

const QVEntityClass* QVTypedCache::entityClassForCacheImageType(qint64 kind)
{
    // QMap::value gives a null pointer for a kind that is not in the map, which callers take as
    // "no class".
    return entitiesMap().value(kind);
}

QString QVTypedCache::keyForEntityNamed(const QString& className, const QString& path)
{
    // The null string is the signal for "no key"; callers test it with isNull before they touch
    // memory or store.
    if (path.isEmpty())
        return {};
    // The class name keeps the kinds of one path apart: its thumb key ends in
    // "_QVImageThumbEntity", its preview key in "_QVImagePreviewEntity".
    return QVStringMD5(path) + QLatin1Char('_') + className;
}

QString QVTypedCache::keyForEntityOfClass(const QVEntityClass& entityClass, const QString& path)
{
    return keyForEntityNamed(entityClass.name(), path);
}

QString QVTypedCache::cacheKeyAtPath(const QString& path, qint64 kind)
{
    const QVEntityClass* entityClass = entityClassForCacheImageType(kind);
    return entityClass ? keyForEntityOfClass(*entityClass, path) : QString();
}

std::shared_ptr<QVStorableEntity> QVTypedCache::readObjectOfType(qint64 kind, const QString& path)
{
    const QString key = cacheKeyAtPath(path, kind);
    if (key.isNull())
        return nullptr;
    return std::dynamic_pointer_cast<QVStorableEntity>(m_memory.objectForKeyedSubscript(key));
}

void QVTypedCache::entityOfType(qint64 kind, const QString& path, bool createIfNeeded, EntityCompletion completion)
{
    const QVEntityClass* entityClass = entityClassForCacheImageType(kind);
    const QString key = entityClass ? keyForEntityOfClass(*entityClass, path) : QString();
    const std::shared_ptr<QVStorableEntity> cached =
        key.isNull() ? nullptr : std::dynamic_pointer_cast<QVStorableEntity>(m_memory.objectForKeyedSubscript(key));

    // Hits and refusals are posted to the queue too, so the completion is not called from inside
    // this function. The captured pointer keeps a found entity alive even if memory drops it
    // before the block runs. Past this branch the key is not null, hence entityClass is not null
    // either.
    if (!createIfNeeded || cached || key.isNull()) {
        m_queue->addBlockOperation([cached, completion, key, name = fileName(path)] {
            QVLogDebug("Loaded cached entity, filename: %s, key: %s", name.constData(), qPrintable(key));
            if (completion)
                completion(cached);
        });
        return;
    }

    // Captures this, so the cache must outlive the operations it has queued.
    auto callback = [this, key, completion, name = fileName(path)](const std::shared_ptr<QVObtainEntityOperation>& operation) {
        // An entity already in memory wins: updates must land on the one
        // instance readers see.
        std::shared_ptr<QVStorableEntity> entity =
            std::dynamic_pointer_cast<QVStorableEntity>(m_memory.objectForKeyedSubscript(key));
        // Several callbacks may be joined to one operation: the first inserts its entity, the
        // later ones find it in memory. A null result is not inserted but still reaches the
        // completion.
        if (!entity) {
            entity = operation->entity();
            if (entity)
                m_memory.setObjectForKeyedSubscript(entity, key);
        }
        QVLogDebug("Created cache entity, filename: %s, key: %s", name.constData(), qPrintable(key));
        if (completion)
            completion(entity);
    };

    // Join the operation recorded under the key while it still takes
    // callbacks; one that has begun to finish refuses, and a new one is made.
    if (auto existing = std::dynamic_pointer_cast<QVObtainEntityOperation>(m_queue->objectForKeyedSubscript(key))) {
        // Held weakly because the operation keeps its callbacks: a strong pointer in one of them
        // would form a cycle and the operation would not be freed.
        const std::weak_ptr<QVObtainEntityOperation> weak = existing;
        const QString joined = existing->addCallback([weak, callback] {
            if (const auto operation = weak.lock())
                callback(operation);
        });
        if (!joined.isNull()) {
            QVLogDebug("Will reuse cache operation, filename: %s, key: %s", fileName(path).constData(), qPrintable(key));
            return;
        }
    }

    auto operation = std::make_shared<QVObtainEntityOperation>(path, key, *entityClass, m_storage);
    QVLogDebug("Created cache access operation, filename: %s, key: %s", fileName(path).constData(), qPrintable(key));
    const std::weak_ptr<QVObtainEntityOperation> weak = operation;
    // The callback is added before the queue gets the operation, which could otherwise finish
    // without delivering its result.
    operation->addCallback([weak, callback] {
        if (const auto strong = weak.lock())
            callback(strong);
    });
    m_queue->setObjectForKeyedSubscript(operation, key);
}

void QVTypedCache::updateCachedObject(const QVariant& object, qint64 kind, const QString& path, Completion completion)
{
    // The entity is null when the kind has no class or the path is empty; the update is then
    // skipped, but the completion still runs.
    entityOfType(kind, path, true, [this, object, path, completion](std::shared_ptr<QVStorableEntity> entity) {
        if (entity)
            updateCachedObject(object, entity, path);
        if (completion)
            completion();
    });
}

void QVTypedCache::updateCachedObject(const QVariant& object, const std::shared_ptr<QVStorableEntity>& entity,
                                      const QString& path)
{
    entity->setCacheObject(object);
    storeEntity(entity, path);
}

void QVTypedCache::storeEntity(const std::shared_ptr<QVStorableEntity>& entity, const QString& path)
{
    // The entity's className and the name in its QVEntityClass both come from staticClassName, so
    // this is the same key that entityOfType reads.
    const QString key = keyForEntityNamed(entity->className(), path);
    if (!key.isNull())
        m_storage.writeEntityData(entity->entityData(), key);
}

void QVTypedCache::clean(bool longTermClean)
{
    // Without longTermClean the archives stay, and a later entityOfType with createIfNeeded can
    // reload them.
    m_memory.cleanCache();
    if (longTermClean)
        m_storage.cleanupEntitiesStorage();
}

void QVTypedCache::cleanAt(const QString& path, bool longTermClean)
{
    m_memory.cleanCacheForPath(path);
    if (longTermClean)
        m_storage.cleanupEntitiesStorageWithPath(path);
}

void QVTypedCache::cleanForKey(const QString& key, bool longTermClean)
{
    m_memory.cleanCacheForKey(key);
    if (longTermClean)
        m_storage.cleanupEntitiesStorageForKey(key);
}
