/*
 * Keeps entities in one hash and the time of their last touch, a counter value, in a second hash
 * under the same keys. Lookups and insertions both advance the counter, and each insertion ends
 * with an eviction pass that walks the keys from the oldest touch. The mutex is not recursive, so
 * the methods ending in Locked expect it to be held already and must not call the public ones.
 */
#include "library/cache/QVEntitiesCache.h"

#include "foundation/QVLog.h"
#include "foundation/QVStringUtils.h"

#include <algorithm>
#include <unistd.h>
#include <vector>

QVEntitiesCacheBudget QVEntitiesCacheBudget::forPhysicalMemory(quint64 bytes)
{
    QVEntitiesCacheBudget budget;
    if (bytes == 0)
        return budget;
    const quint64 quarter = bytes / 4;
    // With 8 GiB the quarter is 2147483648, below the fixed limit, so high water becomes that and
    // low water 214748364 * 7 = 1503238548. With 32 GiB the quarter is larger than the limit and
    // the defaults stay.
    if (quarter < budget.highWater) {
        budget.highWater = quarter;
        budget.lowWater = quarter / 10 * 7;
    }
    return budget;
}

QVEntitiesCacheBudget QVEntitiesCacheBudget::forMachine()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf answers -1 on failure, which would turn into a huge unsigned number; passing 0
    // instead selects the default budget.
    return forPhysicalMemory(pages > 0 && pageSize > 0 ? quint64(pages) * quint64(pageSize) : 0);
}

QVEntitiesCache::QVEntitiesCache(QVEntitiesCacheBudget budget) : m_budget(budget) {}

QVEntitiesCache& QVEntitiesCache::shared()
{
    static QVEntitiesCache* instance = [] {
        auto* cache = new QVEntitiesCache();
        QVLogDebug("Singleton created %p", static_cast<void*>(cache));
        return cache;
    }();
    return *instance;
}

std::shared_ptr<QVEntity> QVEntitiesCache::objectForKeyedSubscript(const QString& key)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_entities.constFind(key);
    if (it == m_entities.cend())
        return nullptr;
    // A lookup writes to the touch table, so even reads need the exclusive lock.
    m_touches.insert(key, ++m_clock);
    return *it;
}

void QVEntitiesCache::setObjectForKeyedSubscript(std::shared_ptr<QVEntity> entity, const QString& key)
{
    if (!entity || key.isEmpty())
        return;
    std::lock_guard lock(m_mutex);
    m_entities.insert(key, std::move(entity));
    m_touches.insert(key, ++m_clock);
    // The new key has the newest touch and is considered last, yet an entity that alone exceeds
    // high water is evicted again by this same call.
    evictLocked();
}

void QVEntitiesCache::removeLocked(const QString& key)
{
    m_entities.remove(key);
    m_touches.remove(key);
}

void QVEntitiesCache::evictLocked()
{
    quint64 sum = 0;
    for (const auto& entity : std::as_const(m_entities))
        sum += entity->cost();
    if (sum <= m_budget.highWater)
        return;

    // Costs are taken once more for the walk: an image decoded on another
    // thread meanwhile must not make the running sum disagree with what is
    // subtracted.
    QHash<QString, quint64> costs;
    costs.reserve(m_entities.size());
    sum = 0;
    for (auto it = m_entities.cbegin(); it != m_entities.cend(); ++it) {
        const quint64 cost = it.value()->cost();
        costs.insert(it.key(), cost);
        sum += cost;
    }

    std::vector<std::pair<quint64, QString>> order;
    order.reserve(size_t(m_touches.size()));
    for (auto it = m_touches.cbegin(); it != m_touches.cend(); ++it)
        order.emplace_back(it.value(), it.key());
    std::sort(order.begin(), order.end());

    // With high water 100, low water 70 and costs 40, 40, 30 from oldest to newest, the sum of 110
    // starts the walk. Dropping the first leaves 70, which is not below 70, so the second goes too
    // and 30 remains.
    for (const auto& [touch, key] : order) {
        const quint64 cost = costs.value(key);
        if (cost == 0)
            continue; // absent, or free: never evicted
        removeLocked(key);
        if (sum < cost) {
            m_entities.clear();
            m_touches.clear();
            QVLogError("Error: Inconsistency");
            return;
        }
        sum -= cost;
        if (sum < m_budget.lowWater)
            return;
    }
}

void QVEntitiesCache::cleanCache()
{
    std::lock_guard lock(m_mutex);
    m_entities.clear();
    m_touches.clear();
}

void QVEntitiesCache::cleanCacheForPath(const QString& path)
{
    const QString prefix = QVStringMD5(path);
    std::lock_guard lock(m_mutex);
    // Keys are hashed, not sorted, so finding a prefix means scanning the whole table; erase
    // returns the next valid iterator.
    for (auto it = m_touches.begin(); it != m_touches.end();) {
        if (it.key().startsWith(prefix)) {
            m_entities.remove(it.key());
            it = m_touches.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_entities.begin(); it != m_entities.end();)
        it = it.key().startsWith(prefix) ? m_entities.erase(it) : std::next(it);
}

void QVEntitiesCache::cleanCacheForKey(const QString& key)
{
    std::lock_guard lock(m_mutex);
    removeLocked(key);
}

qsizetype QVEntitiesCache::count() const
{
    std::lock_guard lock(m_mutex);
    return m_entities.size();
}

bool QVEntitiesCache::containsKey(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_entities.contains(key);
}
