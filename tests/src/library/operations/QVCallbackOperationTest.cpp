/*
 * Exercises the callback operation: how a priority maps to queue settings, how callbacks join and
 * leave, and what happens when the operation ends. A join returns an ID, or a null string when it
 * is refused, and an accepted one runs once unless it is removed or the operation is cancelled.
 * Gate operations are ended by the tests themselves, which lets them join, remove or cancel at a
 * chosen moment, and later tests let threads race against that end.
 */
#include "library/operations/QVCallbackOperation.h"

#include "../support/LibraryTestSupport.h"

#include "foundation/QVOperationQueue.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <atomic>
#include <thread>

using vantorel::test::GateOperation;

namespace {

TEST(QVOperation, ProcessingPriorityMapsToQueuePriorityAndService)
{
    const struct {
        qint64 priority;
        QVQueuePriority queue;
        QVQualityOfService quality;
    } cases[] = {
        {1, QVQueuePriority::veryLow, QVQualityOfService::background},
        {2, QVQueuePriority::normal, QVQualityOfService::utility},
        {3, QVQueuePriority::high, QVQualityOfService::userInitiated},
        {4, QVQueuePriority::veryHigh, QVQualityOfService::userInitiated},
        {5, QVQueuePriority::veryHigh, QVQualityOfService::userInitiated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.priority);
        // A new operation for each case, so no mapping is left over from the case before.
        QVCallbackOperation operation;
        operation.setProcessingPriority(c.priority);
        EXPECT_EQ(operation.processingPriority(), c.priority);
        EXPECT_EQ(operation.queuePriority(), c.queue);
        EXPECT_EQ(operation.qualityOfService(), c.quality);
        // Out-of-range values are stored and change nothing else.
        for (qint64 other : {qint64(0), qint64(6)}) {
            // With priority 1 set first, for example, a change to 6 must read back as 6 while the
            // queue priority stays veryLow and the service background.
            operation.setProcessingPriority(other);
            EXPECT_EQ(operation.processingPriority(), other);
            EXPECT_EQ(operation.queuePriority(), c.queue);
            EXPECT_EQ(operation.qualityOfService(), c.quality);
        }
    }
}

TEST(QVCallbackOperation, CallbacksRunOnceInOrderAndRemovedOnesAreSkipped)
{
    auto operation = std::make_shared<GateOperation>();
    QStringList calls;
    // An empty function is refused with a null ID, the same answer a late join gets.
    EXPECT_TRUE(operation->addCallback(nullptr).isNull());
    const QString first = operation->addCallback([&] { calls << "first"; });
    const QString second = operation->addCallback([&] { calls << "second"; });
    operation->addCallback([&] { calls << "third"; });
    EXPECT_NE(first, second);
    EXPECT_TRUE(operation->removeCallbackWithID(second));
    EXPECT_FALSE(operation->removeCallbackWithID(second));
    // The null ID of a refused join must not match and remove an accepted one.
    EXPECT_FALSE(operation->removeCallbackWithID(QString()));

    int finished = 0;
    operation->setFinishedCallback([&] { ++finished; });
    operation->start();
    // The finished callback is separate from the joined ones, hence its own counter. "second" was
    // removed, so two of the three joins are left to run.
    operation->completeAndExecuteCallbacks();
    EXPECT_EQ(calls, QStringList({"first", "third"}));
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(operation->isFinished());
    // The first run used up the callbacks, so asking again finds none.
    operation->executeCallbacks();
    EXPECT_EQ(calls.size(), 2);
    // A second end (an engine that calls back twice, a timeout racing the
    // result) runs nothing again.
    operation->completeAndExecuteCallbacks();
    operation->complete();
    EXPECT_EQ(calls.size(), 2);
    EXPECT_EQ(finished, 1);
}

TEST(QVCallbackOperation, JoinsAreRefusedOnceTheyCouldBeLost)
{
    // A join made while callbacks are running would never run: it is refused,
    // so the caller knows to make a new operation.
    auto running = std::make_shared<GateOperation>();
    // Starts as a non-null string, so the check below also fails if the callback didn't run at
    // all.
    QString lateKey = "unset";
    // Joining from inside a callback is a sure way to hit the moment when callbacks run. The
    // lambda captures the shared pointer by reference, so the operation doesn't keep itself alive.
    running->addCallback([&] { lateKey = running->addCallback([] {}); });
    running->start();
    running->completeAndExecuteCallbacks();
    EXPECT_TRUE(lateKey.isNull());

    auto cancelled = std::make_shared<GateOperation>();
    int calls = 0;
    cancelled->addCallback([&] { ++calls; });
    cancelled->cancel();
    EXPECT_TRUE(cancelled->addCallback([&] { ++calls; }).isNull());
    // A cancelled operation can still be started and must then finish, or whoever waits for it
    // would wait on.
    cancelled->start();
    EXPECT_TRUE(cancelled->isFinished());
    EXPECT_EQ(calls, 0); // a cancelled operation never calls its callbacks

    auto completed = std::make_shared<GateOperation>();
    completed->start();
    // complete() ends the operation without running callbacks, and that alone closes it to joins.
    completed->complete();
    EXPECT_TRUE(completed->isClosedForCallbacks());
    EXPECT_TRUE(completed->addCallback([] {}).isNull());
}

TEST(QVCallbackOperation, DefaultMainEndsTheRunSoTheQueueMovesOn)
{
    QVOperationQueue queue("test", 1);
    auto plain = std::make_shared<QVCallbackOperation>();
    auto cancelled = std::make_shared<QVCallbackOperation>();
    std::atomic<int> calls = 0;
    plain->addCallback([&] { ++calls; });
    // The amounts tell the operations apart: a total of 1 means only the plain one called, 101
    // would mean both did.
    cancelled->addCallback([&] { calls += 100; });
    cancelled->cancel();
    queue.addOperation(plain);
    queue.addOperation(cancelled);
    // Times out if either operation, the cancelled one included, fails to reach its end.
    ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(std::chrono::seconds(10)));
    EXPECT_EQ(calls.load(), 1);
}

TEST(QVCallbackOperation, EveryAcceptedJoinRunsExactlyOnceUnderRacingFinish)
{
    // Threads join while the operation finishes: each join is either refused
    // or run exactly once.
    for (int round = 0; round < 50; ++round) {
        auto operation = std::make_shared<GateOperation>();
        constexpr int joiners = 4, perJoiner = 50;
        std::atomic<int> accepted = 0, ran = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < joiners; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < perJoiner; ++i)
                    if (!operation->addCallback([&] { ++ran; }).isNull())
                        ++accepted;
            });
        operation->start();
        // The joiners are still at work here, so the closing falls somewhere among their 4 * 50 =
        // 200 joins, at a different point each round.
        operation->completeAndExecuteCallbacks();
        for (auto& thread : threads)
            thread.join();
        // Both counts are final once the threads are joined. Fewer runs than accepted joins would
        // mean one was lost, more would mean one ran twice.
        EXPECT_EQ(ran.load(), accepted.load());
    }
}

TEST(QVCallbackOperation, WaitUntilDoneReturnsForFinishedAndFinishingOperations)
{
    auto finished = std::make_shared<GateOperation>();
    finished->start();
    finished->complete();
    // With no time allowed, this succeeds only if a finished operation is recognised without
    // waiting.
    EXPECT_TRUE(finished->waitUntilDone(std::chrono::milliseconds(0)));

    for (int round = 0; round < 20; ++round) {
        auto finishing = std::make_shared<GateOperation>();
        finishing->start();
        std::thread finisher([&] { finishing->completeAndExecuteCallbacks(); });
        // The wait may begin before, during or after the finishing, and has to return true in each
        // case; a missed wake-up would show as a timeout.
        EXPECT_TRUE(finishing->waitUntilDone(std::chrono::seconds(10)));
        // The thread uses the local shared pointer by reference, so it is joined before that goes
        // out of scope.
        finisher.join();
    }
}

} // namespace
