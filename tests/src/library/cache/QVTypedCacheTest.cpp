/*
 * Checks the typed cache and its manager over a real memory cache, a real store and two serial
 * queues. An image update goes from the manager through the cache queue to an operation on the
 * internal queue, and ends up both in memory and in the store. The manager's image reads look in
 * memory only, while entityOfType can rebuild an entity from the store. As the work is
 * asynchronous, the helpers wait for callbacks and queues before anything is checked, and some
 * tests suspend the internal queue to hold operations still.
 */
#include "library/cache/QVCacheManager.h"
#include "library/cache/QVEntitiesCache.h"
#include "library/cache/QVEntitiesStorage.h"
#include "library/cache/QVObtainEntityOperation.h"
#include "library/cache/QVTypedCache.h"
#include "library/entities/QVEntityClass.h"
#include "library/entities/QVImageEntityKinds.h"
#include "library/queues/QVRecordedOperationQueue.h"

#include "../support/LibraryTestSupport.h"

#include "TestSupport.h"

#include "foundation/QVStringUtils.h"

#include <gtest/gtest.h>

#include <QSet>

using vantorel::test::Latch;
using namespace std::chrono_literals;

namespace {

// QImage equality also depends on the format, so the tests convert what they read back to this
// same RGBA8888 before comparing.
QImage solid(QColor colour, int width = 12, int height = 8)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(colour);
    return image;
}

// The declaration order matters: typed is built from memory, storage and internalQueue, and
// manager from typed. Members are destroyed in reverse, so no user outlives what it refers to.
class QVTypedCacheTest : public ::testing::Test {
protected:
    const QString folder = vantorel::test::makeTempDir("typed");
    const QString photo = QStringLiteral("/photos/DSC_0001.NEF");
    QVEntitiesCache memory{QVEntitiesCacheBudget{}};
    QVEntitiesStorage storage{[this] { return folder; }};
    std::shared_ptr<QVRecordedOperationQueue> internalQueue = QVRecordedOperationQueue::serialQueueWithName("internal");
    std::shared_ptr<QVRecordedOperationQueue> cacheQueue = QVRecordedOperationQueue::serialQueueWithName("cache");
    QVTypedCache typed{memory, storage, internalQueue};
    QVCacheManager manager{typed, cacheQueue};

    // Stores an image and returns when it has settled. The callback alone is not enough, as the
    // operation that calls it may not have finished, so the internal queue is drained too. A
    // failed ASSERT leaves only this helper, not the calling test.
    void store(const QImage& image, qint64 kind)
    {
        Latch done;
        manager.updateCacheImage(image, photo, kind, [&] { done.signal(); });
        ASSERT_TRUE(done.wait());
        ASSERT_TRUE(internalQueue->waitUntilAllOperationsAreFinished(10s));
    }

    // Turns the asynchronous lookup into a blocking one. The callback fills result before it
    // signals the latch, so the value is complete when the wait ends. EXPECT is used because
    // gtest's ASSERT cannot stand in a function that returns a value.
    std::shared_ptr<QVStorableEntity> obtain(qint64 kind, bool create)
    {
        Latch done;
        std::shared_ptr<QVStorableEntity> result;
        typed.entityOfType(kind, photo, create, [&](std::shared_ptr<QVStorableEntity> entity) {
            result = std::move(entity);
            done.signal();
        });
        EXPECT_TRUE(done.wait());
        return result;
    }

    QString key(qint64 kind) const { return QVTypedCache::cacheKeyAtPath(photo, kind); }
};

TEST_F(QVTypedCacheTest, KindsMapToClassesAndKeys)
{
    // The key joins the MD5 of the path and the class name. Kind 0 has no class and a null path
    // names no photo, so both give a null key.
    EXPECT_EQ(key(QVEntityTypePreview), QVStringMD5(photo) + "_QVImagePreviewEntity");
    EXPECT_TRUE(key(0).isNull());
    EXPECT_TRUE(QVTypedCache::cacheKeyAtPath(QString(), 1).isNull());
    const struct {
        qint64 imageType, original, processed;
    } cases[] = {{0, 1, 6}, {1, 2, 7}, {2, 4, 8}, {3, 3, 0}, {4, 0, 0}, {-1, 0, 0}};
    // 0 in the results means that there is no such kind: image type 3 has an original but no
    // processed form, and 4 and -1 are out of range.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.imageType);
        EXPECT_EQ(QVCacheManager::originalCacheType(c.imageType), c.original);
        EXPECT_EQ(QVCacheManager::processedCacheType(c.imageType), c.processed);
    }
}

TEST_F(QVTypedCacheTest, ReadingWhatWasNeverCachedCreatesNothing)
{
    EXPECT_TRUE(manager.cachedOriginalImageAtPath(photo, 0).isNull());
    EXPECT_TRUE(manager.cachedProcessedImageAtPath(photo, 3).isNull());
    EXPECT_TRUE(manager.cachedBlurredImageAtPath(photo).isNull());
    // With create set to false a miss gives null and must not leave an empty entity behind, in
    // memory or in the store.
    EXPECT_FALSE(obtain(QVEntityTypeThumb, false));
    EXPECT_EQ(memory.count(), 0);
    EXPECT_TRUE(storage.storageMap().isEmpty());
}

TEST_F(QVTypedCacheTest, StoredImageIsReadBackOnlyAsItsOwnKind)
{
    const QImage preview = solid(Qt::red);
    store(preview, QVCacheManager::originalCacheType(1));
    EXPECT_EQ(manager.cachedOriginalImageAtPath(photo, 1).convertToFormat(QImage::Format_RGBA8888), preview);
    // The image was stored as the original of type 1, so neither another type nor the processed
    // form of the same type may return it.
    EXPECT_TRUE(manager.cachedOriginalImageAtPath(photo, 0).isNull());
    EXPECT_TRUE(manager.cachedProcessedImageAtPath(photo, 1).isNull());

    // A first store appends the empty entity's archive, then the full one.
    QVImagePreviewEntity empty;
    const qint64 emptySize = empty.entityData().size();
    const auto range = storage.storageMap().value(key(QVEntityTypePreview));
    // The empty archive lies at offset 0, so the full one starts right at its size.
    EXPECT_EQ(range.first, quint64(emptySize));
    // The full archive also has to be the end of the file; a third append would make the file
    // longer than this sum.
    EXPECT_EQ(storage.dataFileSize(), qint64(range.first + range.second));
}

TEST_F(QVTypedCacheTest, NothingToStoreStillCompletesAtOnce)
{
    int calls = 0;
    // calls is a plain int read straight after both updates, so with a null image or a null path
    // the completion has to run before the call returns.
    manager.updateCacheImage(QImage(), photo, QVEntityTypeThumb, [&] { ++calls; });
    manager.updateCacheImage(solid(Qt::blue), QString(), QVEntityTypeThumb, [&] { ++calls; });
    EXPECT_EQ(calls, 2);
    // A kind without class: the completion runs on the queue, nothing is stored.
    Latch done;
    typed.updateCachedObject(QVariant(solid(Qt::blue)), 0, photo, [&] { done.signal(); });
    EXPECT_TRUE(done.wait());
    EXPECT_TRUE(storage.storageMap().isEmpty());
    EXPECT_EQ(memory.count(), 0);
}

TEST_F(QVTypedCacheTest, UpdatesOfOneKeyJoinOneOperationAndApplyInOrder)
{
    // The queue is held before the first update, so none of the operations can finish before the
    // later updates arrive to join it.
    internalQueue->setSuspended(true);
    std::atomic<int> completions = 0;
    const QList<QColor> colours = {Qt::red, Qt::green, Qt::blue};
    for (const QColor& colour : colours)
        manager.updateCacheImage(solid(colour), photo, QVEntityTypeThumb, [&] { ++completions; });
    // The manager hands each update on from the cache queue. Only when that queue is empty have
    // all three reached the internal queue and can be counted.
    ASSERT_TRUE(cacheQueue->waitUntilAllOperationsAreFinished(10s));

    const auto table = internalQueue->operationsTable();
    ASSERT_EQ(table.size(), 1);
    const auto operation = std::dynamic_pointer_cast<QVObtainEntityOperation>(table.value(key(QVEntityTypeThumb)));
    ASSERT_TRUE(operation);
    // One operation under the key carries all three callbacks; separate operations would each have
    // to load and archive the entity.
    EXPECT_EQ(operation->callbackCount(), 3);

    internalQueue->setSuspended(false);
    ASSERT_TRUE(internalQueue->waitUntilAllOperationsAreFinished(10s));
    EXPECT_EQ(completions.load(), 3);
    // Blue was sent last, so it has to win in memory, and the archive decoded below must agree
    // with it.
    EXPECT_EQ(manager.cachedOriginalImageAtPath(photo, 0).convertToFormat(QImage::Format_RGBA8888), solid(Qt::blue));
    const auto fromStore = QVEntityClass::of<QVImageThumbEntity>().initWithData(
        *storage.readEntityDataForKey(key(QVEntityTypeThumb)));
    ASSERT_TRUE(fromStore);
    EXPECT_EQ(std::dynamic_pointer_cast<QVImageEntity>(fromStore)->image().convertToFormat(QImage::Format_RGBA8888),
              solid(Qt::blue));
}

TEST_F(QVTypedCacheTest, EvictedEntityIsRebuiltFromTheStoreAndAFullCleanForgetsIt)
{
    store(solid(Qt::red), QVEntityTypeProcessedPreview);
    // This empties memory only; the archive stays in the store.
    memory.cleanCache();
    EXPECT_TRUE(manager.cachedProcessedImageAtPath(photo, 1).isNull()); // reads never touch the store
    // The rebuilt entity has the stored red image and is put back into memory, where the manager's
    // reads can find it again.
    const auto rebuilt = std::dynamic_pointer_cast<QVImageEntity>(obtain(QVEntityTypeProcessedPreview, true));
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->image().convertToFormat(QImage::Format_RGBA8888), solid(Qt::red));
    EXPECT_TRUE(memory.containsKey(key(QVEntityTypeProcessedPreview)));

    // With true the store is cleaned too. The next request therefore gets a new entity with no
    // image instead of the red one.
    manager.clean(true);
    EXPECT_EQ(memory.count(), 0);
    const auto fresh = obtain(QVEntityTypeProcessedPreview, true);
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->cacheObject().isValid());
}

TEST_F(QVTypedCacheTest, DamagedArchiveInTheStoreGivesAFreshEntity)
{
    // The bytes begin like a binary property list but cannot be decoded. The request has to
    // succeed with a fresh entity all the same.
    ASSERT_TRUE(storage.writeEntityData(QByteArray("bplist00 this is not an archive at all, honestly"), key(QVEntityTypeThumb)));
    const auto entity = obtain(QVEntityTypeThumb, true);
    ASSERT_TRUE(entity);
    EXPECT_FALSE(entity->cacheObject().isValid());
    // The damaged archive must also have been replaced by one that decodes, or each later request
    // would meet the same bytes again.
    EXPECT_TRUE(QVEntityClass::of<QVImageThumbEntity>().initWithData(*storage.readEntityDataForKey(key(QVEntityTypeThumb))));
}

TEST_F(QVTypedCacheTest, CleansByTypesTouchOnlyTheirKinds)
{
    for (qint64 kind = 1; kind <= 8; ++kind)
        store(solid(Qt::gray), kind);
    // present asks the memory cache and stored asks the map on disk. Both answer with the kinds
    // found, so the two levels can be compared after each clean.
    const auto present = [&] {
        QSet<qint64> kinds;
        for (qint64 kind = 1; kind <= 8; ++kind)
            if (memory.containsKey(key(kind)))
                kinds << kind;
        return kinds;
    };
    const auto stored = [&] {
        QSet<qint64> kinds;
        const auto map = storage.storageMap();
        for (qint64 kind = 1; kind <= 8; ++kind)
            if (map.contains(key(kind)))
                kinds << kind;
        return kinds;
    };

    // Image type 3 has no processed kind, so this clean has nothing to remove and all 8 stay.
    manager.cleanProcessedImageAt(photo, {3}, true);
    EXPECT_EQ(present().size(), 8);

    // Types 0 and 1 stand for the original kinds 1 and 2 and the processed kinds 6 and 7, which
    // leaves 3, 4, 5 and 8.
    manager.cleanAt(photo, {0, 1}, false);
    EXPECT_EQ(present(), QSet<qint64>({3, 4, 5, 8}));
    EXPECT_EQ(stored().size(), 8); // memory only

    // Memory has already lost these kinds, so the store has to be cleaned by key and not by what
    // memory still holds.
    manager.cleanAt(photo, {0, 1}, true);
    EXPECT_EQ(stored(), QSet<qint64>({3, 4, 5, 8}));

    // Type 2 has the processed kind 8 and the original kind 4; only 8 may go.
    manager.cleanProcessedImageAt(photo, {2}, true);
    EXPECT_EQ(present(), QSet<qint64>({3, 4, 5}));

    // Without a list of types everything for the photo goes, including kind 5, which none of the
    // image types checked above map to.
    manager.cleanAt(photo, true);
    EXPECT_TRUE(present().isEmpty());
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(QVTypedCacheTest, CancelledObtainOperationCompletesWithoutCallbacks)
{
    // Suspending first makes sure that the operation is cancelled before it starts.
    internalQueue->setSuspended(true);
    int completions = 0;
    typed.entityOfType(QVEntityTypeThumb, photo, true, [&](auto) { ++completions; });
    internalQueue->cancelAllOperations();
    internalQueue->setSuspended(false);
    ASSERT_TRUE(internalQueue->waitUntilAllOperationsAreFinished(10s));
    // The callback is dropped, not called with null, so a caller must not count on hearing back
    // after a cancel.
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(memory.count(), 0);
    // The next request is not joined to the cancelled operation.
    EXPECT_TRUE(obtain(QVEntityTypeThumb, true));
}

} // namespace
