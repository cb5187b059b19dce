#include "foundation/QVDispatchGroup.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVDispatchQueue.h"
#include "foundation/QVManualClock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Bounded, so that a lost call fails the test instead of hanging it.
constexpr auto kBound = 10s;

// Delivers the main thread's queued calls (the test body runs on the main thread).
void drainMainThread() { QCoreApplication::sendPostedEvents(); }

} // namespace

TEST(QVDispatchOnMainThread, RunsInlineOnMainAndQueuesFromWorkers)
{
    ASSERT_TRUE(QVIsMainThread());
    bool ranInline = false;
    QVDispatchOnMainThread([&] { ranInline = true; });
    EXPECT_TRUE(ranInline);

    bool asyncRan = false;
    QVDispatchAsyncMain([&] { asyncRan = true; });
    EXPECT_FALSE(asyncRan) << "always queued, also from the main thread";

    std::thread::id ranOn;
    bool returnedBeforeRun = false;
    std::thread worker([&] {
        EXPECT_FALSE(QVIsMainThread());
        QVDispatchOnMainThread([&] { ranOn = std::this_thread::get_id(); });
        returnedBeforeRun = ranOn == std::thread::id();
    });
    worker.join();
    EXPECT_TRUE(returnedBeforeRun);

    drainMainThread();
    EXPECT_TRUE(asyncRan);
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    QVDispatchOnMainThread({}); // an empty block does nothing
}

TEST(QVDispatchQueue, RunsWorkSeriallyInSubmissionOrderOnItsOwnThread)
{
    QVDispatchQueue queue("test.serial");
    EXPECT_EQ(queue.label(), QStringLiteral("test.serial"));
    EXPECT_FALSE(queue.isCurrent());

    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::atomic<bool> allOnQueue{true};
    for (int i = 0; i < 200; ++i) {
        queue.async([&, i] {
            if (running.fetch_add(1) != 0)
                overlapped = true;
            if (!queue.isCurrent())
                allOnQueue = false;
            order.push_back(i);
            running.fetch_sub(1);
        });
    }
    queue.sync([] {}); // everything before it has run
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(order[i], i);
    EXPECT_FALSE(overlapped.load());
    EXPECT_TRUE(allOnQueue.load());
}

TEST(QVDispatchQueue, SyncFromItsOwnThreadRunsAtOnceAndExceptionsReachTheCaller)
{
    QVDispatchQueue queue("test.sync");
    std::vector<QString> steps;
    queue.sync([&] {
        steps.push_back("outer");
        queue.sync([&] { steps.push_back("inner"); }); // would deadlock if it queued
        steps.push_back("after inner");
    });
    EXPECT_EQ(steps, (std::vector<QString>{"outer", "inner", "after inner"}));

    EXPECT_THROW(queue.sync([] { throw std::runtime_error("bad"); }), std::runtime_error);
    // A throwing async item is logged and the queue keeps working.
    queue.async([] { throw std::runtime_error("async bad"); });
    bool stillRuns = false;
    queue.sync([&] { stillRuns = true; });
    EXPECT_TRUE(stillRuns);
}

TEST(QVDispatchQueue, AfterUsesTheQueuesClockAndCanBeCancelled)
{
    QVManualClock clock;
    QVDispatchQueue queue("test.after", &clock);
    std::mutex mutex;
    std::vector<QString> ran;
    auto record = [&](QString what) {
        return [&, what] {
            EXPECT_TRUE(queue.isCurrent());
            std::lock_guard lock(mutex);
            ran.push_back(what);
        };
    };
    queue.after(30ms, record("late"));
    queue.after(10ms, record("early"));
    QVCancellable cancelled = queue.after(20ms, record("cancelled"));
    cancelled.cancel();

    clock.advance(15ms);
    queue.sync([] {});
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(ran, (std::vector<QString>{"early"}));
    }
    clock.advance(15ms);
    queue.sync([] {});
    std::lock_guard lock(mutex);
    EXPECT_EQ(ran, (std::vector<QString>{"early", "late"}));
}

TEST(QVDispatchQueue, AfterWithTheRealClockDeliversOnTheQueue)
{
    QVDispatchQueue queue("test.realtime");
    std::promise<bool> onQueue;
    queue.after(0ms, [&] { onQueue.set_value(queue.isCurrent()); });
    std::future<bool> result = onQueue.get_future();
    ASSERT_EQ(result.wait_for(kBound), std::future_status::ready);
    EXPECT_TRUE(result.get());
    // Far-future work must not keep the queue from being destroyed.
    queue.after(std::chrono::hours(1), [] {});
}

TEST(QVDispatchQueue, DestructionRunsSubmittedWorkAndSurvivesBeingDoneByItsOwnWork)
{
    std::atomic<int> ran{0};
    {
        QVDispatchQueue queue("test.drain");
        for (int i = 0; i < 50; ++i)
            queue.async([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 50);

    auto queue = std::make_unique<QVDispatchQueue>("test.self");
    std::promise<void> destroyed;
    QVDispatchQueue* raw = queue.release();
    raw->async([raw, &destroyed] {
        delete raw;
        destroyed.set_value();
    });
    EXPECT_EQ(destroyed.get_future().wait_for(kBound), std::future_status::ready);
}

TEST(QVDispatchGroup, WaitsForEveryLeaveAndTimesOut)
{
    QVDispatchGroup group;
    EXPECT_TRUE(group.wait(0ms)) << "an empty group does not block";

    group.enter();
    group.enter();
    EXPECT_FALSE(group.wait(1ms));
    QVDispatchQueue queue("test.group");
    queue.async([&] { group.leave(); });
    queue.sync([] {});
    EXPECT_FALSE(group.wait(0ms)) << "one enter is still open";
    queue.async([&] { group.leave(); });
    EXPECT_TRUE(group.wait(kBound));

    group.leave(); // unbalanced: logged and ignored
    EXPECT_EQ(group.count(), 0);
    group.enter();
    EXPECT_EQ(group.count(), 1);
    group.leave();
}

TEST(QVDispatchGroup, NotifyRunsOnceWhenTheGroupEmpties)
{
    QVDispatchGroup group;
    QVDispatchQueue queue("test.notify");
    std::atomic<int> onQueue{0};
    std::atomic<bool> wasOnQueue{false};
    int onMain = 0;

    group.enter();
    group.notify(queue, [&] {
        ++onQueue;
        wasOnQueue = queue.isCurrent();
    });
    group.notify([&] {
        EXPECT_TRUE(QVIsMainThread());
        ++onMain;
    });
    queue.sync([] {});
    drainMainThread();
    EXPECT_EQ(onQueue.load(), 0);
    EXPECT_EQ(onMain, 0);

    std::thread([&] { group.leave(); }).join();
    queue.sync([] {});
    drainMainThread();
    EXPECT_EQ(onQueue.load(), 1);
    EXPECT_TRUE(wasOnQueue.load());
    EXPECT_EQ(onMain, 1);

    // Empty already: dispatched at once, and the earlier blocks do not run again.
    group.notify([&] { ++onMain; });
    drainMainThread();
    EXPECT_EQ(onMain, 2);
    group.enter();
    group.leave();
    queue.sync([] {});
    drainMainThread();
    EXPECT_EQ(onQueue.load(), 1);
    EXPECT_EQ(onMain, 2);
}

TEST(QVDispatchGroup, WaiterMayDestroyTheGroupAsSoonAsWaitReturns)
{
    // The last leave() must be done with the group before a waiter can see it
    // empty: a waiter that frees the group at once is the ordinary use.
    // The sanitizer builds catch a leave() that still touches it.
    for (int round = 0; round < 300; ++round) {
        auto* group = new QVDispatchGroup;
        group->enter();
        std::thread leaver([group] { group->leave(); });
        // Seeing the count reach zero first lands the wait right after the leave.
        while (group->count() != 0) {
        }
        EXPECT_TRUE(group->wait(kBound));
        delete group;
        leaver.join();
    }
}

TEST(QVDispatchQueue, SyncDuringDestructionReturnsInsteadOfWaitingForever)
{
    // Delayed work still pending is released while the queue is destroyed;
    // what it held may flush through the queue once more. That work can no
    // longer run, and the sync must say so by returning, not by hanging.
    struct FlushOnRelease {
        QVDispatchQueue* queue;
        std::atomic<bool>* flushReturned;
        ~FlushOnRelease()
        {
            queue->sync([] {});
            *flushReturned = true;
        }
    };
    std::atomic<bool> flushReturned{false};
    auto* queue = new QVDispatchQueue("test.flush");
    queue->after(std::chrono::hours(1),
                 [held = std::make_shared<FlushOnRelease>(queue, &flushReturned)] { (void)held; });
    std::promise<void> destroyed;
    std::thread destroyer([&] {
        delete queue;
        destroyed.set_value();
    });
    const bool done = destroyed.get_future().wait_for(kBound) == std::future_status::ready;
    if (!done) {
        destroyer.detach(); // stuck for good; the failure below reports it
        FAIL() << "destroying the queue hung in a sync() of its own released work";
    }
    destroyer.join();
    EXPECT_TRUE(flushReturned.load());
}

TEST(QVDispatchGroup, NotifyForAQueueGoneMeanwhileIsDropped)
{
    // The group keeps only a weak hold on the queue: leaving after the queue
    // is gone must neither run the block nor touch the dead queue.
    QVDispatchGroup group;
    std::atomic<bool> ran{false};
    QVDispatchQueue::Executor submit;
    {
        QVDispatchQueue queue("test.gone");
        submit = queue.executor();
        group.enter();
        group.notify(queue, [&] { ran = true; });
    }
    group.leave();
    submit([&] { ran = true; });
    EXPECT_FALSE(ran.load());
    EXPECT_EQ(group.count(), 0);
}
