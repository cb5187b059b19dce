/*
 * Checks how the processing manager and the image loader pick a queue, join requests with the same
 * key, cancel them and turn them down. The queues are real and the operations are fakes, recorded
 * in the order they were made, so tests read that list to see what a request led to. Many tests
 * suspend the queues first, add requests, look at the waiting operations, and then drain, which
 * resumes the queues and waits for them. Tests about running or finishing operations leave the
 * queues going and use latches instead.
 */
#include "library/queues/QVQueueManager.h"
#include "library/tasks/QVImageLoader.h"
#include "library/tasks/QVImageValidating.h"
#include "library/tasks/QVProcessingManager.h"

#include "../support/LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace vantorel::test;
using namespace std::chrono_literals;

namespace {

const QString photo = QStringLiteral("/photos/IMG_0042.CR2");
const QString other = QStringLiteral("/photos/IMG_0043.CR2");

// The member order is needed: the manager is built from the queues and from a factory that points
// back at operations, so both must exist before it and outlive it.
class QVProcessingManagerTest : public ::testing::Test {
protected:
    QVQueueManager queues;
    FakeOperationClass operations;
    QVProcessingManager manager{queues, operations.factory()};

    // While suspended, added operations stay where they were put, which lets a test inspect them
    // without racing against their execution.
    void suspendAll(bool suspended)
    {
        for (const auto& queue : queues.queues())
            queue->setSuspended(suspended);
    }
    void drain()
    {
        // Resuming has to come first, as a suspended queue would keep its operations and the wait
        // would run into its timeout. A failed ASSERT_TRUE here leaves this helper, not the
        // calling test.
        suspendAll(false);
        for (const auto& queue : queues.queues())
            ASSERT_TRUE(queue->waitUntilAllOperationsAreFinished(10s));
    }
    // Builds new params on each call. Equal arguments give equal keys, so tests also call it just
    // to obtain the key of an earlier request.
    std::shared_ptr<QVImageTaskParams> request(const QString& path, qint64 type, qint64 priority,
                                               const QString& uuid = QString())
    {
        auto params = QVImageTaskParams::imageTaskParamsWithImagePath(path, type, priority);
        params->setUuid(uuid);
        return params;
    }
    // Which queue holds the key.
    qint64 queueTypeOf(const QString& key)
    {
        // Returns the type number of the first queue that knows the key, or -1 if none does.
        for (auto it = queues.queues().cbegin(); it != queues.queues().cend(); ++it)
            if (it.value()->objectForKeyedSubscript(key))
                return it.key();
        return -1;
    }
};

TEST_F(QVProcessingManagerTest, RoutingByTypeAndPriority)
{
    suspendAll(true);
    const struct {
        qint64 type, priority, queue;
    } cases[] = {
        {1, 2, 5}, {1, 4, 5}, {1, 5, 5}, // previews always high priority, also at priority 5
        {0, 5, 7}, {2, 5, 7}, {3, 5, 7}, // style reloads
        {0, 1, 4}, {0, 2, 4}, {2, 4, 4}, {3, 3, 4},
    };
    // The running number gives each case its own paths, so no request joins an earlier one still
    // waiting on the suspended queues.
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " priority " << c.priority);
        const auto params = request(QStringLiteral("/p/%1.jpg").arg(index++), c.type, c.priority);
        // The completion is an empty function; the request must be accepted all the same.
        ASSERT_TRUE(manager.processImageWithTaskParams(params, QVProcessingManager::ProcessingCompletion()));
        EXPECT_EQ(queueTypeOf(params->cacheKey()), c.queue);

        // runOperation routes the same way.
        const auto later = request(QStringLiteral("/q/%1.jpg").arg(index), c.type, c.priority);
        // Here the operation is obtained first and handed over in a second step.
        const auto operation = manager.processImageOperationWithTaskParams(later, {});
        ASSERT_TRUE(manager.runOperation(operation));
        EXPECT_EQ(queueTypeOf(later->cacheKey()), c.queue);
    }
    drain();
}

TEST_F(QVProcessingManagerTest, IdenticalRequestsShareOneOperation)
{
    // Keeps the first operation waiting until the second request arrives. If it could finish in
    // between, two operations would be correct.
    suspendAll(true);
    std::atomic<int> calls = 0;
    QStringList paths;
    // Completions run on queue threads, so the list needs a lock; it is read after the drain.
    std::mutex mutex;
    for (int i = 0; i < 2; ++i)
        manager.processImageWithTaskParams(request(photo, 0, 2, "U"), [&](const QString& path, const QImage& original,
                                                                          const QImage& processed) {
            std::lock_guard lock(mutex);
            paths << path;
            EXPECT_EQ(original, FakeTaskOperation::image(Qt::white));
            EXPECT_EQ(processed, FakeTaskOperation::image(Qt::red));
            ++calls;
        });
    // One operation serves both requests: the second adds its completion to the first's operation,
    // hence two calls below.
    EXPECT_EQ(operations.count(), 1u);
    drain();
    EXPECT_EQ(calls.load(), 2);
    EXPECT_EQ(paths, QStringList({photo, photo}));
}

TEST_F(QVProcessingManagerTest, HigherPriorityRequestRaisesTheQueuedOperation)
{
    suspendAll(true);
    std::atomic<int> calls = 0;
    const auto completion = [&](const std::shared_ptr<QVSyncOperation>&) { ++calls; };
    // The request at priority 4 finds the waiting one made at priority 2. It must lift that
    // operation to 4, along with its queue priority and quality of service, and not make a second.
    manager.performTaskWithParams(request(photo, 0, 2), completion);
    manager.performTaskWithParams(request(photo, 0, 4), completion);
    ASSERT_EQ(operations.count(), 1u);
    const auto operation = operations.made.front();
    EXPECT_EQ(operation->processingPriority(), 4);
    EXPECT_EQ(operation->queuePriority(), QVQueuePriority::veryHigh);
    EXPECT_EQ(operation->qualityOfService(), QVQualityOfService::userInitiated);
    drain();
    EXPECT_EQ(calls.load(), 2);
}

TEST_F(QVProcessingManagerTest, StyleReloadQueueIsNotSearchedForDuplicates)
{
    // Must be set before the requests, because the factory passes the flag to an operation when
    // making it.
    operations.hold = true;
    manager.performTaskWithParams(request(photo, 0, 5), {});
    // Makes sure the first operation is running, not just queued, when the same request comes
    // again.
    ASSERT_TRUE(operations.made.front()->started.wait());
    manager.performTaskWithParams(request(photo, 0, 5), {});
    // Priority 5 sends both to the style reload queue. The second gets its own operation, the
    // first is left to run, and the key now leads to the newer one.
    ASSERT_EQ(operations.count(), 2u);
    EXPECT_FALSE(operations.made.front()->isCancelled());
    EXPECT_EQ(queues.imageStyleReloadProcessingQueue()->objectForKeyedSubscript(request(photo, 0, 5)->cacheKey()),
              operations.made.back());
    // The style-reload queue does not count as running.
    EXPECT_FALSE(manager.isRunning());
    // Held operations end only by this call. Completing the first before waiting for the second
    // also works if the queue runs one at a time.
    for (const auto& operation : operations.made) {
        operation->started.wait();
        operation->completeAndExecuteCallbacks();
    }
    drain();
}

TEST_F(QVProcessingManagerTest, ARequestArrivingAsTheOperationFinishesGetsItsOwn)
{
    // The second request is made from inside the first one's completion, when
    // the operation has closed its callbacks: joining it would lose the
    // completion, so a new operation must run it.
    Latch second;
    std::atomic<int> calls = 0;
    // The queues are not suspended, so this runs at once. The inner request is made on the thread
    // that runs the completion, hence the atomic counter.
    manager.performTaskWithParams(request(photo, 0, 2), [&](const std::shared_ptr<QVSyncOperation>&) {
        ++calls;
        manager.performTaskWithParams(request(photo, 0, 2), [&](const std::shared_ptr<QVSyncOperation>&) {
            ++calls;
            second.signal();
        });
    });
    ASSERT_TRUE(second.wait());
    EXPECT_EQ(calls.load(), 2);
    EXPECT_EQ(operations.count(), 2u);
    // The completions refer to local variables, so both operations have to be finished before the
    // test returns.
    drain();
}

TEST_F(QVProcessingManagerTest, CancelByPathSparesRequestsWithUuid)
{
    suspendAll(true);
    // The checks below use positions in this list: 0 to 2 are the photo without UUID, 3 and 4 the
    // photo with one, 5 and 6 the other photo. All seven keys differ, so nothing is joined.
    const auto requests = {request(photo, 0, 2), request(photo, 1, 4), request(photo, 2, 4),
                           request(photo, 0, 2, "A"), request(photo, 1, 4, "B"), request(other, 0, 2),
                           request(other, 1, 4, "C")};
    std::atomic<int> calls = 0;
    for (const auto& params : requests)
        manager.performTaskWithParams(params, [&](const std::shared_ptr<QVSyncOperation>&) { ++calls; });
    ASSERT_EQ(operations.count(), 7u);

    // With type and UUID given, just the request with that exact key goes; the plain request for
    // the same path stays.
    manager.cancelTaskAtPath(other, 1, "C");
    EXPECT_TRUE(operations.made[6]->isCancelled());
    EXPECT_FALSE(operations.made[5]->isCancelled());

    // Thumbnail, preview and full size without UUID; a cell's own requests run on.
    manager.cancelTaskAtPath(photo);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(operations.made[size_t(i)]->isCancelled()) << i;
    for (int i = 3; i < 6; ++i)
        EXPECT_FALSE(operations.made[size_t(i)]->isCancelled()) << i;
    // Each UUID request is reached through its own UUID.
    manager.cancelTaskAtPath(photo, 0, "A");
    EXPECT_TRUE(operations.made[3]->isCancelled());
    EXPECT_FALSE(operations.made[4]->isCancelled());
    drain();
    // Of seven requests, numbers 6, 0, 1, 2 and 3 were cancelled, which leaves 4 and 5 to call
    // back.
    EXPECT_EQ(calls.load(), 2); // cancelled operations call nothing
}

TEST_F(QVProcessingManagerTest, OperationsThatCannotBeQueuedAreRefused)
{
    // A plain operation is not image-processable and is refused even with a good key. The next one
    // is processable but has no key, and a request without a path has none either.
    auto plain = std::make_shared<QVSyncOperation>();
    EXPECT_FALSE(manager.addSyncOperation(plain, "k"));
    const auto processable = manager.processImageOperationWithTaskParams(request(photo, 0, 2), {});
    EXPECT_FALSE(manager.addSyncOperation(processable, QString()));
    EXPECT_FALSE(manager.performTaskWithParams(request(QString(), 0, 2), {}));

    // Every call has to cope with that: the requests and queries answer false, and the cancel
    // simply returns.
    QVImageTaskManager base; // no queues, no operation class
    EXPECT_FALSE(base.performTaskWithParams(request(photo, 0, 2), {}));
    EXPECT_FALSE(base.isRunning());
    EXPECT_FALSE(base.addCallbackToOperationForKey([](auto&) {}, "k"));
    base.cancelTaskAtPath(photo);
}

TEST_F(QVProcessingManagerTest, RunningAndCancelAllCoverTheSyncAndHighPriorityQueues)
{
    suspendAll(true);
    // By type and priority these go to the ordinary, the high priority and the style reload queue,
    // in that order. Cancelling all tasks reaches the first two and leaves the third to run.
    manager.performTaskWithParams(request(photo, 0, 2), {});
    manager.performTaskWithParams(request(photo, 1, 4), {});
    manager.performTaskWithParams(request(other, 0, 5), {});
    // Nothing has started yet, so waiting operations count as running too.
    EXPECT_TRUE(manager.isRunning());
    // The priority takes part in choosing where to look: the same key is found with 4 and not with
    // 2.
    EXPECT_TRUE(manager.isProcessingImageForKey(request(photo, 1, 4)->cacheKey(), 4));
    EXPECT_FALSE(manager.isProcessingImageForKey(request(photo, 1, 4)->cacheKey(), 2));
    manager.cancelAllTasks();
    EXPECT_TRUE(operations.made[0]->isCancelled());
    EXPECT_TRUE(operations.made[1]->isCancelled());
    EXPECT_FALSE(operations.made[2]->isCancelled());
    drain();
    EXPECT_FALSE(manager.isRunning());
}

// Paths listed in invalid are rejected; every path gets the same batch operation, which is null
// unless a test sets it.
class FakeValidation : public QVImageValidating {
public:
    QSet<QString> invalid;
    std::shared_ptr<QVAsyncOperation> batch;
    bool imageIsInvalidAtPath(const QString& path) const override { return invalid.contains(path); }
    std::shared_ptr<QVAsyncOperation> operationForPath(const QString&) const override { return batch; }
};

TEST(QVImageLoader, LoadsOnlyValidPhotosAfterTheirValidationBatch)
{
    QVQueueManager queues;
    FakeOperationClass operations;
    FakeValidation validation;
    validation.invalid << other;
    validation.batch = std::make_shared<GateOperation>();
    QVImageLoader loader(queues, operations.factory(), validation, [] { return false; });

    bool invalidCalled = false;
    // An invalid photo yields no operation, and its completion must stay uncalled, as checked
    // further down.
    EXPECT_FALSE(loader.imageLoadOperationAtPath(other, 0, [&](const QString&, const QImage&) { invalidCalled = true; }));

    Latch loaded;
    QString loadedPath;
    const auto operation = loader.imageLoadOperationAtPath(photo, 0, "U", [&](const QString& path, const QImage& image) {
        loadedPath = path;
        EXPECT_EQ(image, FakeTaskOperation::image(Qt::gray));
        loaded.signal();
    });
    ASSERT_TRUE(operation);
    const auto params = operations.made.front()->params();
    // The loader picks these values itself. Face enhancement is off here although the params turn
    // it on by default.
    EXPECT_EQ(params->priority(), 3);
    EXPECT_FALSE(params->isFaceEnhancerEnabled());
    EXPECT_EQ(params->cacheKey(), imageKeyAtPath(photo, 0, "U"));
    // The single dependency comes from the validation batch, which has not been started yet.
    ASSERT_EQ(operation->dependencies().size(), 1u);

    ASSERT_TRUE(loader.runOperation(operation));
    EXPECT_EQ(queues.imageLoadingQueue()->objectForKeyedSubscript(params->cacheKey()), operation);
    // Held back by the validation batch.
    EXPECT_FALSE(operation->isReady());
    // The state does not reflect dependencies, whereas isReady does, so the two differ until the
    // batch ends.
    EXPECT_EQ(operation->state(), QVAsyncOperation::State::ready);
    auto batch = std::static_pointer_cast<GateOperation>(validation.batch);
    // The batch sits on no queue, so the test starts it by hand. Its main returns without
    // finishing it, and the explicit complete is what releases the load.
    batch->start();
    batch->complete();
    // Waiting on the latch also orders the threads, so loadedPath can be read afterwards without a
    // lock.
    ASSERT_TRUE(loaded.wait());
    EXPECT_EQ(loadedPath, photo);
    EXPECT_FALSE(invalidCalled);

    // A loader has only its loading queue: a preview load still lands there.
    EXPECT_TRUE(loader.performTaskWithParams(QVImageTaskParams::imageTaskParamsWithImagePath(photo, 1, 3), {}));
    ASSERT_TRUE(queues.imageLoadingQueue()->waitUntilAllOperationsAreFinished(10s));
    // The two are the thumbnail load and the preview load; the invalid photo never reached the
    // factory.
    EXPECT_EQ(operations.count(), 2u);
}

} // namespace
