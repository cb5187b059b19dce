#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QVEntitiesCache;
class QVEntitiesStorage;
class QVEntityClass;
class QVRecordedOperationQueue;
class QVStorableEntity;

// Entities by kind and source path over the two cache tiers. Reads consult
// the memory cache only; creating or reloading a missing entity runs as a
// QVObtainEntityOperation on the cache-internal queue, and every new or
// changed entity is appended to the store. Entity key: the path's MD5, "_"
// and the entity class name.
//
// Completions run on the cache-internal queue's worker thread. Updates of
// one key apply in the order they were made.
class QVTypedCache {
public:
    using EntityCompletion = std::function<void(std::shared_ptr<QVStorableEntity>)>;
    using Completion = std::function<void()>;

    QVTypedCache(QVEntitiesCache& memory, QVEntitiesStorage& storage,
                 std::shared_ptr<QVRecordedOperationQueue> cacheInternalQueue);

    static QVTypedCache& shared();

    // Kinds 1 to 9 and their classes.
    static QMap<qint64, const QVEntityClass*> entitiesMap();
    static const QVEntityClass* entityClassForCacheImageType(qint64 kind);
    static QString keyForEntityOfClass(const QVEntityClass& entityClass, const QString& path);
    static QString keyForEntityNamed(const QString& className, const QString& path);
    // Null for a kind without class or an absent path.
    static QString cacheKeyAtPath(const QString& path, qint64 kind);

    // The memory cache's entity (refreshing its touch order), or null.
    std::shared_ptr<QVStorableEntity> readObjectOfType(qint64 kind, const QString& path);

    // The entity of the kind and path, handed to the completion on the
    // cache-internal queue: the one in memory, or (createIfNeeded) one
    // reloaded from the store or made empty and inserted into memory. Null
    // for a kind without class, or when not in memory and not to be created.
    void entityOfType(qint64 kind, const QString& path, bool createIfNeeded, EntityCompletion completion);

    // Replaces the cache object of the kind's entity (a QImage becomes TIFF
    // data) and appends the archive; the completion runs afterwards, also
    // when the kind has no class and nothing is stored.
    void updateCachedObject(const QVariant& object, qint64 kind, const QString& path, Completion completion = {});
    void updateCachedObject(const QVariant& object, const std::shared_ptr<QVStorableEntity>& entity, const QString& path);
    void storeEntity(const std::shared_ptr<QVStorableEntity>& entity, const QString& path);

    // Memory, and with longTermClean the store too.
    void clean(bool longTermClean);
    void cleanAt(const QString& path, bool longTermClean);
    void cleanForKey(const QString& key, bool longTermClean);

private:
    QVEntitiesCache& m_memory;
    QVEntitiesStorage& m_storage;
    std::shared_ptr<QVRecordedOperationQueue> m_queue;
};
