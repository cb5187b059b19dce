// Many threads request, join, cancel and clean at once against a fake
// engine that calls back on a thread of its own. Built and run under
// ThreadSanitizer in the thread build (-DVANTOREL_SANITIZE=thread).
#include "library/cache/QVCacheManager.h"
#include "library/cache/QVEntitiesCache.h"
#include "library/cache/QVEntitiesStorage.h"
#include "library/cache/QVTypedCache.h"
#include "library/queues/QVQueueManager.h"
#include "library/tasks/QVProcessingManager.h"

#include "../support/LibraryTestSupport.h"

#include "TestSupport.h"

#include "foundation/QVDispatchQueue.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <atomic>
#include <thread>
#include <vector>

using namespace vantorel::test;
using namespace std::chrono_literals;

namespace {

// Ends on the engine's callback thread, as a processing operation does
// while the image processor works.
class EngineOperation : public QVSyncOperation, public QVImageProcessable {
public:
    // The engine is kept by reference, so it has to outlive the operations. The test declares it
    // first, and it is therefore destroyed last.
    EngineOperation(std::shared_ptr<QVImageTaskParams> params, QVDispatchQueue& engine)
        : m_params(std::move(params)), m_engine(engine)
    {
    }
    std::shared_ptr<QVImageTaskParams> params() const override { return m_params; }
    QImage processedImage() const override { return FakeTaskOperation::image(Qt::red); }

protected:
    // Returning from here does not end the operation. It stays unfinished until the block on the
    // engine queue completes it, which leaves time for joins and cancels to arrive in between.
    void main() override
    {
        if (isCancelled()) {
            complete();
            return;
        }
        // The block holds a weak pointer so that it does not keep the operation alive. If the
        // operation is gone by the time the engine gets to it, there is nothing left to complete.
        const std::weak_ptr<QVAsyncOperation> weak = weak_from_this();
        m_engine.async([weak] {
            const auto strong = std::static_pointer_cast<EngineOperation>(weak.lock());
            if (!strong)
                return;
            // Cancellation is looked at again because it can arrive after main has handed over the
            // work. Both branches complete the operation, as its queue would otherwise not drain;
            // the cancelled one skips the callbacks.
            if (strong->isCancelled())
                strong->complete();
            else
                strong->completeAndExecuteCallbacks();
        });
    }

private:
    std::shared_ptr<QVImageTaskParams> m_params;
    QVDispatchQueue& m_engine;
};

// Atomic, since completions count on other threads than the one that checks the result.
struct Counter {
    std::atomic<int> calls{0};
};

TEST(QVLibraryStress, EveryCompletionRunsExactlyOnceUnderConcurrentLoad)
{
    // Declaration order matters: the later objects refer to the earlier ones and are destroyed
    // before them.
    QVDispatchQueue engine("stress.engine");
    QVQueueManager queues;
    QVProcessingManager processing(queues, [&engine](std::shared_ptr<QVImageTaskParams> params) {
        return std::make_shared<EngineOperation>(std::move(params), engine);
    });
    const QString folder = makeTempDir("stress");
    QVEntitiesCache memory(QVEntitiesCacheBudget{200'000, 100'000}); // small, so eviction runs too
    QVEntitiesStorage storage([folder] { return folder; }, 50'000);  // and compaction
    QVTypedCache typed(memory, storage, queues.cacheInternalQueue());
    QVCacheManager cache(typed, queues.cacheQueue());

    // Makes 900 requests of each kind. The index t * rounds + r gives every request its own
    // counter: thread 2 in round 10 uses 310.
    constexpr int threads = 6, rounds = 150;
    // Requests on "kept" photos are never cancelled: each must complete
    // exactly once. Requests on "doomed" photos may be cancelled: at most once.
    std::vector<std::unique_ptr<Counter>> kept(threads * rounds), doomed(threads * rounds), updates(threads * rounds);
    for (auto* list : {&kept, &doomed, &updates})
        for (auto& counter : *list)
            counter = std::make_unique<Counter>();

    // All threads share seven kept and five doomed paths, so their requests often meet on one key
    // and join. The separate folders keep a cancel by path away from the kept requests.
    const auto keptPath = [](int i) { return QStringLiteral("/kept/%1.jpg").arg(i % 7); };
    const auto doomedPath = [](int i) { return QStringLiteral("/doomed/%1.jpg").arg(i % 5); };

    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            // The seed is fixed per thread, so the draws repeat from run to run while the
            // interleaving of the threads does not.
            QRandomGenerator random{quint32(t + 1)};
            for (int r = 0; r < rounds; ++r) {
                const int id = t * rounds + r;
                const qint64 type = qint64(random.bounded(3));
                const qint64 priority = 1 + qint64(random.bounded(5));
                // About one request in three carries one of three UUIDs, so plain and UUID keys of
                // the same photo are in play together.
                const QString uuid = random.bounded(3) == 0 ? QStringLiteral("U%1").arg(random.bounded(3)) : QString();

                // Processing requests are decided on the app queue, one at a time.
                auto keptParams = QVImageTaskParams::imageTaskParamsWithImagePath(keptPath(id), type, priority);
                keptParams->setUuid(uuid);
                // Completions keep this raw pointer, so the counters must live until the queues
                // have been drained.
                Counter* keptCounter = kept[size_t(id)].get();
                queues.appQueue()->addBlockOperation([&processing, keptParams, keptCounter] {
                    processing.performTaskWithParams(keptParams, [keptCounter](const auto&) { ++keptCounter->calls; });
                });
                auto doomedParams = QVImageTaskParams::imageTaskParamsWithImagePath(doomedPath(id), type, priority);
                doomedParams->setUuid(uuid);
                Counter* doomedCounter = doomed[size_t(id)].get();
                queues.appQueue()->addBlockOperation([&processing, doomedParams, doomedCounter] {
                    processing.performTaskWithParams(doomedParams, [doomedCounter](const auto&) { ++doomedCounter->calls; });
                });

                Counter* updateCounter = updates[size_t(id)].get();
                // The colours run from Qt::red over five neighbouring enum values. The update is
                // called straight from the worker thread, unlike the processing requests, so cache
                // calls from several threads overlap.
                cache.updateCacheImage(FakeTaskOperation::image(Qt::GlobalColor(Qt::red + int(random.bounded(5)))),
                                       keptPath(id), 1 + qint64(random.bounded(8)), [updateCounter] { ++updateCounter->calls; });

                // Cancels are also called directly from the worker, so they can come before,
                // during or after the processing of the request they aim at. Cleaning hits kept
                // photos too: it may drop an image but must not swallow the completion of an
                // update.
                switch (random.bounded(6)) {
                case 0: processing.cancelTaskAtPath(doomedPath(id)); break;
                case 1: processing.cancelTaskAtPath(doomedPath(id), type, uuid); break;
                case 2: cache.cleanAt(keptPath(id), random.bounded(2) == 0); break;
                case 3: cache.clean(random.bounded(4) == 0); break;
                case 4: (void)cache.cachedOriginalImageAtPath(keptPath(id), type); break;
                default: (void)processing.isRunning(); break;
                }
            }
        });
    }
    // Workers must be done before the drain, or they could add work to a queue already found
    // empty.
    for (auto& worker : workers)
        worker.join();

    // The app queue makes processing operations and the cache queue makes
    // obtain operations, so drain in that order, twice.
    for (int pass = 0; pass < 2; ++pass)
        for (qint64 type : {0, 1, 4, 5, 7, 2})
            ASSERT_TRUE(queues.queueWithType(type)->waitUntilAllOperationsAreFinished(120s)) << type;

    // A completion lost while joining shows up as 0 and one run twice as 2. Zero is allowed for
    // doomed requests, because a cancelled operation calls nothing.
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i]->calls.load(), 1) << "kept request " << i;
        EXPECT_LE(doomed[i]->calls.load(), 1) << "doomed request " << i;
        EXPECT_EQ(updates[i]->calls.load(), 1) << "cache update " << i;
    }
    // An operation that ended without giving up its key would still be in one of these tables.
    for (qint64 type : {4, 5, 7, 2})
        EXPECT_TRUE(queues.queueWithType(type)->operationsTable().isEmpty()) << type;
}

} // namespace
