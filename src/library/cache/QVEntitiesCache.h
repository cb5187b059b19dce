#pragma once

#include "library/entities/QVEntity.h"

#include <QHash>
#include <QString>

#include <memory>
#include <mutex>

// The byte budget of the memory cache: eviction starts when the held bytes
// go above highWater and runs until they are below lowWater.
struct QVEntitiesCacheBudget {
    quint64 highWater = 4'999'999'999ull;
    quint64 lowWater = 3'500'000'000ull;

    // The fixed budget, lowered on machines where it would take more than a
    // quarter of physical memory (low water stays at 70 % of high water).
    static QVEntitiesCacheBudget forMachine();
    static QVEntitiesCacheBudget forPhysicalMemory(quint64 bytes);
};

// The first tier of the image cache: entity key to entity, with a byte
// budget over the entities' cost() (encoded plus decoded bytes they hold).
// The least recently touched entities go first; entities that cost nothing
// are never evicted. Thread-safe: every access is serialised by one lock, so
// a read issued after an insertion or clean sees its effect. cost() is the
// only call made out of the cache while the lock is held.
class QVEntitiesCache {
public:
    explicit QVEntitiesCache(QVEntitiesCacheBudget budget = QVEntitiesCacheBudget::forMachine());

    static QVEntitiesCache& shared();

    // The entity, or nothing; refreshes the key's touch order.
    std::shared_ptr<QVEntity> objectForKeyedSubscript(const QString& key);
    // Stores (replacing) and evicts; a null entity or empty key does nothing.
    void setObjectForKeyedSubscript(std::shared_ptr<QVEntity> entity, const QString& key);

    void cleanCache();
    // Every key that begins with the path's MD5, that is every kind of that photo.
    void cleanCacheForPath(const QString& path);
    void cleanCacheForKey(const QString& key);

    // For tests and the benchmark.
    qsizetype count() const;
    bool containsKey(const QString& key) const;
    const QVEntitiesCacheBudget& budget() const { return m_budget; }

private:
    void evictLocked();
    void removeLocked(const QString& key);

    const QVEntitiesCacheBudget m_budget;
    mutable std::mutex m_mutex;
    QHash<QString, std::shared_ptr<QVEntity>> m_entities;
    // A logical clock in place of dates: strictly increasing, so the order
    // of touches is exact and no two keys tie.
    QHash<QString, quint64> m_touches;
    quint64 m_clock = 0;
};
