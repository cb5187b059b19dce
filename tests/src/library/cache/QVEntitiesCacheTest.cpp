/*
 * Checks the in-memory entity cache: its eviction order, its byte accounting, its cleaning calls
 * and the budget it derives from physical memory. The entities only claim a cost, so totals of
 * several billion bytes are reached without allocating them. The tests fill a cache and then ask
 * keysPresent or count what is left. A keyed read moves its entry to the end of the eviction
 * order, so the surviving keys are looked up with containsKey.
 */
#include "library/cache/QVEntitiesCache.h"

#include "foundation/QVStringUtils.h"

#include <gtest/gtest.h>

namespace {

// An entity whose cost the test sets, so the budget arithmetic is exact.
class SizedEntity : public QVEntity {
public:
    explicit SizedEntity(quint64 cost) : m_cost(cost) {}
    QString className() const override { return QStringLiteral("SizedEntity"); }
    quint64 cost() const override { return m_cost; }
    qint64 currentVersion() const override { return 1; }

private:
    quint64 m_cost;
};

constexpr quint64 billion = 1'000'000'000ull;

QVEntitiesCacheBudget partBudget()
{
    // High water, then low water. A total of exactly 4,999,999,999 evicts nothing; once above it,
    // eviction goes on until the total is below 3,500,000,000.
    return {4'999'999'999ull, 3'500'000'000ull};
}

// The result follows the order of the keys passed in, not the cache's own order, so expected lists
// are written in insertion order.
QStringList keysPresent(const QVEntitiesCache& cache, const QStringList& keys)
{
    QStringList present;
    for (const QString& key : keys)
        if (cache.containsKey(key))
            present << key;
    return present;
}

TEST(QVEntitiesCache, EvictsOldestUntilBelowLowWater)
{
    const struct {
        const char* name;
        QList<quint64> costs; // inserted as k0, k1, ... in this order
        QStringList kept;
    } cases[] = {
        // Five of one billion reach 5.0e9 > 4,999,999,999: the oldest two go.
        {"five-billions", {billion, billion, billion, billion, billion}, {"k2", "k3", "k4"}},
        {"exactly-high-water-keeps-all", {billion, billion, billion, billion, 999'999'999}, {"k0", "k1", "k2", "k3", "k4"}},
        // 6.0e9: after k0 and k1 exactly 3.5e9 is left, not below, so k2 goes too.
        {"exactly-low-water-keeps-evicting", {1'500'000'000, billion, billion, 2'500'000'000}, {"k3"}},
        // Free entries stay even when the cache is over budget.
        {"free-entries-stay", {0, 3 * billion, 0, 3 * billion}, {"k0", "k2", "k3"}},
        // One entity above the budget evicts everything older, then itself.
        {"single-giant", {billion, 0, 6 * billion}, {"k1"}},
    };
    // In "free-entries-stay" the total is 6.0e9; dropping k1 leaves 3.0e9, below low water, so k3
    // survives and the entries of cost 0 are passed over. In "single-giant" dropping k0 from 7.0e9
    // still leaves 6.0e9, so k2 has to go as well.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVEntitiesCache cache(partBudget());
        QStringList keys;
        for (int i = 0; i < c.costs.size(); ++i) {
            keys << QStringLiteral("k%1").arg(i);
            cache.setObjectForKeyedSubscript(std::make_shared<SizedEntity>(c.costs[i]), keys.last());
        }
        EXPECT_EQ(keysPresent(cache, keys), c.kept);
    }
}

TEST(QVEntitiesCache, ReadingAKeyMovesItToTheEndOfTheOrder)
{
    QVEntitiesCache cache(partBudget());
    for (const char* key : {"a", "b", "c", "d"})
        cache.setObjectForKeyedSubscript(std::make_shared<SizedEntity>(billion), key);
    // After this read the order is b, c, d, a. Adding e makes 5.0e9: without b 4.0e9 is left,
    // still too much, and without c 3.0e9, which ends the eviction.
    ASSERT_TRUE(cache.objectForKeyedSubscript("a"));
    cache.setObjectForKeyedSubscript(std::make_shared<SizedEntity>(billion), "e");
    EXPECT_EQ(keysPresent(cache, {"a", "b", "c", "d", "e"}), QStringList({"a", "d", "e"}));
}

TEST(QVEntitiesCache, ReplacingAKeyCountsOnlyTheNewEntity)
{
    QVEntitiesCache cache(partBudget());
    // If replaced costs stayed in the total, the third round would reach 6.0e9, above high water,
    // and the only entry would be evicted.
    for (int i = 0; i < 10; ++i)
        cache.setObjectForKeyedSubscript(std::make_shared<SizedEntity>(2 * billion), "same");
    EXPECT_EQ(cache.count(), 1);
}

TEST(QVEntitiesCache, CleansByPathKeyAndAll)
{
    QVEntitiesCache cache(partBudget());
    const QString a = QVStringMD5("/photos/a.jpg"), b = QVStringMD5("/photos/b.jpg");
    // A key is the MD5 of the path followed by the class name, so cleaning by path has to find
    // both kinds of a and leave b alone.
    const QStringList keys = {a + "_QVImageThumbEntity", a + "_QVProcessedThumbEntity", b + "_QVImageThumbEntity"};
    for (const QString& key : keys)
        cache.setObjectForKeyedSubscript(std::make_shared<SizedEntity>(1), key);
    // A null entity and a null key are both ignored, which is why the count stays at 3.
    cache.setObjectForKeyedSubscript(nullptr, "ignored");
    cache.setObjectForKeyedSubscript(std::make_shared<SizedEntity>(1), QString());
    EXPECT_EQ(cache.count(), 3);

    cache.cleanCacheForPath("/photos/a.jpg");
    EXPECT_EQ(keysPresent(cache, keys), QStringList({keys[2]}));
    cache.cleanCacheForKey(keys[2]);
    EXPECT_EQ(cache.count(), 0);

    cache.setObjectForKeyedSubscript(std::make_shared<SizedEntity>(1), "x");
    cache.cleanCache();
    EXPECT_FALSE(cache.objectForKeyedSubscript("x"));
}

TEST(QVEntitiesCacheBudget, ScalesDownOnSmallMachines)
{
    const struct {
        quint64 physical;
        quint64 high;
        quint64 low;
    } cases[] = {
        {64 * billion, 4'999'999'999ull, 3'500'000'000ull},
        {8 * billion, 2 * billion, 1'400'000'000ull},
        {0, 4'999'999'999ull, 3'500'000'000ull}, // unknown memory: the fixed budget
    };
    // With 8 billion bytes the high water is a quarter, 2 billion, and the low water 70% of that.
    // A quarter of 64 billion would be 16 billion, so the fixed budget applies instead.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.physical);
        const QVEntitiesCacheBudget budget = QVEntitiesCacheBudget::forPhysicalMemory(c.physical);
        EXPECT_EQ(budget.highWater, c.high);
        EXPECT_EQ(budget.lowWater, c.low);
    }
}

} // namespace
