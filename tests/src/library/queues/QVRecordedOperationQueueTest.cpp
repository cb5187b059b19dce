/*
 * Checks how a keyed operation queue records, replaces, cancels, orders and debounces its work,
 * and how a manager hands out eight such queues. Operations held open by the test keep the single
 * slot of a queue busy, or the queue is suspended, so that the table of recorded operations can be
 * inspected at a known moment. Debounce tests drive a manual clock, so due times are exact and no
 * real time has to pass. Most tests end by resuming and draining the queue, because blocks and
 * callbacks refer to local variables of the test.
 */
#include "library/queues/QVQueueManager.h"
#include "library/queues/QVRecordedOperationQueue.h"

#include "../support/LibraryTestSupport.h"

#include "foundation/QVManualClock.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <atomic>

using vantorel::test::GateOperation;
using vantorel::test::Latch;
using namespace std::chrono_literals;

namespace {

// The limit of one running operation is what the tests lean on: a held operation blocks whatever
// is queued behind it.
std::shared_ptr<QVRecordedOperationQueue> serialQueue(QVClock* clock = nullptr)
{
    return std::make_shared<QVRecordedOperationQueue>("test.queue", 1, QVQualityOfService::utility, clock);
}

TEST(QVRecordedOperationQueue, SecondOperationUnderARunningKeyLeavesBothRunning)
{
    auto queue = serialQueue();
    auto first = std::make_shared<GateOperation>(), second = std::make_shared<GateOperation>();
    ASSERT_TRUE(queue->setObjectForKeyedSubscript(first, "k"));
    ASSERT_TRUE(first->started.wait());
    // The first operation still holds the only slot, so the second waits. Reusing the key only
    // moves the record to the second; neither is cancelled by it.
    ASSERT_TRUE(queue->setObjectForKeyedSubscript(second, "k"));
    EXPECT_EQ(queue->objectForKeyedSubscript("k"), second);

    // Removal cancels what the key names now, which is the second operation. The displaced first
    // one can no longer be reached through the key.
    queue->removeObjectForKey("k");
    EXPECT_TRUE(second->isCancelled());
    EXPECT_FALSE(first->isCancelled());
    EXPECT_FALSE(queue->objectForKeyedSubscript("k"));

    // The first one finishing later must not disturb a key given to a third.
    auto third = std::make_shared<GateOperation>();
    queue->setObjectForKeyedSubscript(third, "k");
    // The first operation was once recorded under "k" too. Its cleanup has to compare the
    // operation and not just the key, or the third one would lose its record here.
    first->completeAndExecuteCallbacks();
    ASSERT_TRUE(third->started.wait());
    EXPECT_EQ(queue->objectForKeyedSubscript("k"), third);
    third->complete();
    ASSERT_TRUE(queue->waitUntilAllOperationsAreFinished(10s));
}

TEST(QVRecordedOperationQueue, FinishedOperationsLeaveTheTableByThemselves)
{
    auto queue = serialQueue();
    auto operation = std::make_shared<GateOperation>();
    queue->setObjectForKeyedSubscript(operation, "k");
    ASSERT_TRUE(operation->started.wait());
    operation->completeAndExecuteCallbacks();
    ASSERT_TRUE(queue->waitUntilAllOperationsAreFinished(10s));
    EXPECT_TRUE(queue->operationsTable().isEmpty());
    EXPECT_FALSE(operation->isCancelled());
    // Removing a key that is gone, or never was, does nothing.
    queue->removeObjectForKey("k");
    queue->removeObjectForKey(QString());
    // A null key is refused: the call returns false instead of recording the operation under an
    // empty name.
    EXPECT_FALSE(queue->setObjectForKeyedSubscript(std::make_shared<GateOperation>(), QString()));
}

TEST(QVRecordedOperationQueue, BlocksAreRecordedAndRun)
{
    auto queue = serialQueue();
    Latch ran;
    const QString key = queue->addBlockOperation([&] { ran.signal(); });
    EXPECT_EQ(key.size(), 36);
    EXPECT_TRUE(ran.wait());
    Latch keyed;
    EXPECT_TRUE(queue->setObjectForKeyedSubscript(QVRecordedOperationQueue::Block([&] { keyed.signal(); }), "b"));
    EXPECT_TRUE(keyed.wait());
}

TEST(QVRecordedOperationQueue, CancelAllSparesOperationsWithoutKeyAndOptionallyTheRunningOne)
{
    // The idle case checks that sparing the running operation does not spare a waiting one by
    // mistake when nothing runs. The two busy cases differ only in which cancel call is made.
    const struct {
        const char* name;
        bool busy;
        bool exceptRunning;
    } cases[] = {{"idle-except-running", false, true}, {"busy-except-running", true, true}, {"busy-cancel-all", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto queue = serialQueue();
        auto running = std::make_shared<GateOperation>();
        if (c.busy) {
            queue->setObjectForKeyedSubscript(running, "running");
            ASSERT_TRUE(running->started.wait());
        }
        auto waiting = std::make_shared<GateOperation>(), unkeyed = std::make_shared<GateOperation>();
        queue->setSuspended(!c.busy); // keeps the idle queue idle
        queue->setObjectForKeyedSubscript(waiting, "waiting");
        queue->addOperation(unkeyed);
        // The cast gives both branches of the conditional a common type; a null result is expected
        // when nothing was started.
        EXPECT_EQ(queue->runningOperation(), c.busy ? std::static_pointer_cast<QVAsyncOperation>(running) : nullptr);

        if (c.exceptRunning)
            queue->cancelAllOperationsExceptForRunning();
        else
            queue->cancelAllOperations();
        EXPECT_TRUE(waiting->isCancelled());
        EXPECT_FALSE(unkeyed->isCancelled());
        // Worked through the table: idle gives false because the operation was never queued,
        // busy-except-running gives true && !true = false, and busy-cancel-all gives true.
        EXPECT_EQ(running->isCancelled(), c.busy && !c.exceptRunning);
        EXPECT_EQ(queue->operationsTable().keys(),
                  c.busy && c.exceptRunning ? QStringList({"running"}) : QStringList());

        // Resuming and freeing the slot lets the operation without a key start, which proves that
        // it survived in the queue and was not merely left unmarked.
        queue->setSuspended(false);
        running->complete();
        ASSERT_TRUE(unkeyed->started.wait());
        unkeyed->complete();
        ASSERT_TRUE(queue->waitUntilAllOperationsAreFinished(10s));
    }
}

TEST(QVRecordedOperationQueue, ReadyOperationsRunByQueuePriorityThenInOrder)
{
    auto queue = serialQueue();
    // Suspended while filling: otherwise "low-a" would start as soon as it was added and the order
    // would reflect arrival instead of priority.
    queue->setSuspended(true);
    QStringList order;
    std::mutex mutex;
    const struct {
        const char* name;
        qint64 priority;
    } requests[] = {{"low-a", 1}, {"default-a", 2}, {"style", 5}, {"preview", 4}, {"default-b", 2}, {"load", 3}};
    for (const auto& r : requests) {
        auto operation = std::make_shared<QVCallbackOperation>();
        operation->setProcessingPriority(r.priority);
        // The name is copied into the callback because the loop's reference is gone by the time
        // the queue runs it.
        operation->addCallback([&, name = QString(r.name)] {
            std::lock_guard lock(mutex);
            order << name;
        });
        queue->setObjectForKeyedSubscript(operation, r.name);
    }
    queue->setSuspended(false);
    ASSERT_TRUE(queue->waitUntilAllOperationsAreFinished(10s));
    // 4 and 5 share the very-high queue priority, so they keep their order.
    EXPECT_EQ(order, QStringList({"style", "preview", "load", "default-a", "default-b", "low-a"}));
}

TEST(QVRecordedOperationQueue, DebouncedBurstRecordsOnlyTheLastBlockOnce)
{
    QVManualClock clock;
    auto queue = serialQueue(&clock);
    std::atomic<int> firstRuns = 0, lastRuns = 0;
    Latch ran;
    const double delay = 1.0 / 24; // 41.67 ms, truncated to 41 ms
    // The three timers fall due at 0 + 41 = 41 ms, 10 + 41 = 51 ms and 30 + 41 = 71 ms. Each call
    // starts its own timer, and a timer whose call is no longer the latest records nothing.
    const QString k1 = queue->addBlockOperation([&] { ++firstRuns; }, delay);
    clock.advance(10ms);
    const QString k2 = queue->addBlockOperation([&] { ++firstRuns; }, delay);
    clock.advance(20ms);
    const QString k3 = queue->addBlockOperation([&] { ++lastRuns; ran.signal(); }, delay);
    // The count covers the calls whose timers have not fired yet, so it drops by one at 41, 51 and
    // 71 ms.
    EXPECT_EQ(queue->callCount(), 3);
    EXPECT_NE(k1, k3);
    EXPECT_NE(k2, k3);

    clock.advance(11ms); // 41 ms: the first timer
    EXPECT_EQ(queue->callCount(), 2);
    clock.advance(10ms); // 51 ms
    EXPECT_EQ(queue->callCount(), 1);
    clock.advance(19ms); // 70 ms: the last timer is not yet due
    EXPECT_EQ(queue->callCount(), 1);
    EXPECT_EQ(lastRuns.load(), 0);
    // Suspending just before the last timer keeps its block in the table long enough to check the
    // key; on a running queue it could finish and leave first.
    queue->setSuspended(true);
    clock.advance(1ms); // 71 ms
    EXPECT_EQ(queue->callCount(), 0);
    // The key handed out when the call was made is the one the block is recorded under later.
    EXPECT_EQ(queue->operationsTable().keys(), QStringList({k3}));
    queue->setSuspended(false);
    ASSERT_TRUE(ran.wait());
    ASSERT_TRUE(queue->waitUntilAllOperationsAreFinished(10s));
    EXPECT_EQ(lastRuns.load(), 1);
    // Both superseded blocks raise this same counter, so zero rules out either of them.
    EXPECT_EQ(firstRuns.load(), 0);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(QVRecordedOperationQueue, DebouncedBlockPendingWhenItsQueueGoesIsDropped)
{
    QVManualClock clock;
    std::atomic<int> runs = 0;
    {
        // The local pointer is the only owner the test keeps, so the end of the scope releases the
        // queue while its 50 ms timer is pending. The counter lives outside the scope and can
        // still be read afterwards.
        auto queue = serialQueue(&clock);
        queue->addBlockOperation([&] { ++runs; }, 0.05);
    }
    clock.advance(100ms); // the timer fires after its queue has gone
    EXPECT_EQ(runs.load(), 0);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(QVRecordedOperationQueue, NonPositiveDelayRunsWithoutWaiting)
{
    QVManualClock clock;
    auto queue = serialQueue(&clock);
    // The clock is never advanced, so a block that went through a timer would not run and the wait
    // would fail.
    for (double delay : {0.0, -1.0}) {
        Latch ran;
        queue->addBlockOperation([&] { ran.signal(); }, delay);
        EXPECT_TRUE(ran.wait());
    }
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(QVQueueManager, EightNamedSerialQueues)
{
    QVQueueManager manager;
    const struct {
        qint64 type;
        std::shared_ptr<QVRecordedOperationQueue> accessor;
        const char* label;
        QVQualityOfService quality;
    } cases[] = {
        {0, manager.appQueue(), "QVApp.Queue", QVQualityOfService::utility},
        {1, manager.cacheQueue(), "QVCache.Queue", QVQualityOfService::utility},
        {2, manager.cacheInternalQueue(), "QVCacheInternal.Queue", QVQualityOfService::utility},
        {3, manager.imageLoadingQueue(), "QVImageLoading.Queue", QVQualityOfService::utility},
        {4, manager.imageProcessingQueue(), "QVImageProcessing.Queue", QVQualityOfService::utility},
        {5, manager.imageHighPriorityProcessingQueue(), "QVImageHighPriorityProcessing.Queue",
         QVQualityOfService::userInteractive},
        {6, manager.imageBlendingQueue(), "QVImageBlending.Queue", QVQualityOfService::utility},
        {7, manager.imageStyleReloadProcessingQueue(), "QVImageStyleReloadingProcessing.Queue",
         QVQualityOfService::userInteractive},
    };
    EXPECT_EQ(manager.queues().size(), 8);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(c.accessor);
        // Shared pointers compare by address, so the lookup must return the very queue the named
        // accessor returns, not another with the same settings.
        EXPECT_EQ(manager.queueWithType(c.type), c.accessor);
        EXPECT_EQ(c.accessor->name(), c.label);
        EXPECT_EQ(c.accessor->maxConcurrentOperationCount(), 1);
        EXPECT_EQ(c.accessor->qualityOfService(), c.quality);
    }
    // Valid types run from 0 to 7; one past either end gives null.
    EXPECT_FALSE(manager.queueWithType(8));
    EXPECT_FALSE(manager.queueWithType(-1));
}

TEST(QVQueueManager, CancelTasksOnAllQueuesCancelsEveryRecordedOperation)
{
    QVQueueManager manager;
    std::vector<std::shared_ptr<GateOperation>> operations;
    for (const auto& queue : manager.queues()) {
        // Suspended queues keep each operation recorded and not started, so the cancel call finds
        // one on every queue.
        queue->setSuspended(true);
        operations.push_back(std::make_shared<GateOperation>());
        queue->setObjectForKeyedSubscript(operations.back(), "k");
    }
    manager.cancelTasksOnAllQueues();
    for (const auto& operation : operations)
        EXPECT_TRUE(operation->isCancelled());
    for (const auto& queue : manager.queues()) {
        EXPECT_TRUE(queue->operationsTable().isEmpty());
        // Cancelled operations still have to pass through the queue, which needs it running again;
        // on a suspended queue the wait below could not succeed.
        queue->setSuspended(false);
        EXPECT_TRUE(queue->waitUntilAllOperationsAreFinished(10s));
    }
}

} // namespace
