/*
 * Checks the clocks and the two things built on them, a timer and a delayed call that can be
 * replaced. Most tests use the manual clock, where time moves only in advance() and due calls run
 * inside it, so exact firing times can be compared without sleeping. The system clock tests use
 * real threads or the event loop, and their waits are bounded. Several cases cancel, destroy or
 * reschedule from inside a running call, or while a call's captured state is being released.
 */
#include "foundation/QVDelayedCall.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVManualClock.h"
#include "foundation/QVSystemClock.h"
#include "foundation/QVTimer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <optional>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Log = std::vector<std::pair<QString, long long>>;

// Bounded, so that a deadlock fails the test instead of hanging it.
constexpr auto kBound = 10s;

// Runs fn on a thread of its own; false when it has not returned within the
// bound (the thread is then left stuck, detached).
bool returnsWithinBound(std::function<void()> fn)
{
    // The promise is fulfilled only after fn has returned, so a ready future means the call came
    // back and not merely that the thread started.
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread runner([&fn, &done] {
        fn();
        done.set_value();
    });
    if (finished.wait_for(kBound) != std::future_status::ready) {
        runner.detach();
        return false;
    }
    // The future can be ready slightly before the thread has ended. Joining keeps fn and done
    // alive until the thread has finished with them.
    runner.join();
    return true;
}

// Schedules on the clock when released, as the state of a debounced call may.
struct SchedulesWhenReleased {
    QVClock* clock;
    // Set after schedule() has returned, so true shows that the destructor got through its call
    // into the clock. A clock that dropped calls while holding its own lock would block there.
    std::atomic<bool>* released;
    ~SchedulesWhenReleased()
    {
        clock->schedule(std::chrono::hours(1), [] {});
        *released = true;
    }
};

// Records what ran and the clock's time when it ran.
auto recorder(Log& log, const QVManualClock& clock, QString what)
{
    // The log and the clock are held by reference and must outlive the call. The time is read when
    // the call runs, not when the recorder is made.
    return [&log, &clock, what] { log.emplace_back(what, clock.now().count()); };
}

} // namespace

TEST(QVManualClock, RunsDueCallsInDueOrderAtTheirDueTime)
{
    // Starting at 100 rather than zero shows that delays count from the clock's present time: a
    // delay of 10 ms falls due at 110.
    QVManualClock clock(100ms);
    Log log;
    clock.schedule(30ms, recorder(log, clock, "c"));
    clock.schedule(10ms, recorder(log, clock, "a"));
    clock.schedule(10ms, recorder(log, clock, "b")); // same time: order of scheduling
    // A negative delay counts as due now, so this runs at 100, ahead of calls scheduled earlier
    // with later due times.
    clock.schedule(-5ms, recorder(log, clock, "negative"));
    clock.schedule(50ms, recorder(log, clock, "outside"));
    clock.schedule(20ms, recorder(log, clock, "cancelled")).cancel();
    // Six calls were scheduled, and the cancelled one no longer counts.
    EXPECT_EQ(clock.pendingCount(), 5);

    // The end of the window is included: "c" is due at exactly 130 and runs, while "outside" at
    // 150 stays pending.
    clock.advance(30ms);
    EXPECT_EQ(log, (Log{{"negative", 100}, {"a", 110}, {"b", 110}, {"c", 130}}));
    EXPECT_EQ(clock.now(), 130ms);
    EXPECT_EQ(clock.pendingCount(), 1);

    clock.advance(0ms);
    EXPECT_EQ(log.size(), 4u);
    clock.advance(20ms);
    EXPECT_EQ(log.back(), (std::pair<QString, long long>{"outside", 150}));
}

TEST(QVManualClock, CallsScheduledByCallsRunWhenTheyFallDueInsideTheWindow)
{
    QVManualClock clock;
    Log log;
    clock.schedule(10ms, [&] {
        log.emplace_back("first", clock.now().count());
        clock.schedule(0ms, recorder(log, clock, "immediate"));
        // Due at 10 + 15 = 25, so it must run after "second" at 20, although both belong to the
        // same advance. The delay counts from the running call's due time, not from the end of the
        // window.
        clock.schedule(15ms, recorder(log, clock, "inside"));
        clock.schedule(50ms, recorder(log, clock, "beyond"));
    });
    clock.schedule(20ms, recorder(log, clock, "second"));
    clock.advance(30ms);
    EXPECT_EQ(log, (Log{{"first", 10}, {"immediate", 10}, {"second", 20}, {"inside", 25}}));
    EXPECT_EQ(clock.pendingCount(), 1);
}

TEST(QVManualClock, AdvancesFromSeveralThreadsAllCount)
{
    // Test code may drive one clock from a worker and the main thread at once;
    // no advance may be lost or refused.
    QVManualClock clock;
    std::atomic<int> ran{0};
    for (int ms = 1; ms <= 400; ++ms)
        clock.schedule(std::chrono::milliseconds(ms), [&] {
            ++ran;
            std::this_thread::yield(); // lets the other thread try while a call runs
        });
    // Two threads each make 200 steps of 1 ms. Together they must reach 400 ms and run each of the
    // 400 calls once.
    auto advanceInSteps = [&] {
        for (int i = 0; i < 200; ++i)
            clock.advance(1ms);
    };
    std::thread other(advanceInSteps);
    advanceInSteps();
    other.join();
    EXPECT_EQ(clock.now(), 400ms);
    EXPECT_EQ(ran.load(), 400);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(QVManualClock, AdvanceFromInsideItsOwnCallbackIsRefused)
{
    QVManualClock clock;
    // The inner advance must return without moving time. If it counted, the clock would end beyond
    // the 20 ms asked for outside.
    clock.schedule(10ms, [&] { clock.advance(100ms); });
    clock.advance(20ms);
    EXPECT_EQ(clock.now(), 20ms);
}

TEST(QVClocks, DroppedCallsAreReleasedOutsideTheClocksLock)
{
    std::atomic<bool> released{false};
    {
        SCOPED_TRACE("manual clock, cancelled call");
        QVManualClock clock;
        // The shared pointer lets copies of the callback share one object, so its destructor runs
        // once, when the last copy goes.
        clock.schedule(5ms, [held = std::make_shared<SchedulesWhenReleased>(&clock, &released)] {}).cancel();
        EXPECT_TRUE(returnsWithinBound([&] { clock.advance(10ms); }));
        EXPECT_TRUE(released.load());
        EXPECT_EQ(clock.pendingCount(), 1) << "the call made on release is kept";
    }
    released = false;
    {
        SCOPED_TRACE("system clock, destroyed with a call pending");
        QVDispatchQueue queue("test.release");
        auto* clock = new QVSystemClock(queue);
        // An hour's delay ensures that the call is still pending when the clock is deleted, so it
        // is the destructor that has to release it.
        clock->schedule(std::chrono::hours(1), [held = std::make_shared<SchedulesWhenReleased>(clock, &released)] {});
        EXPECT_TRUE(returnsWithinBound([&] { delete clock; }));
        EXPECT_TRUE(released.load());
    }
}

TEST(QVTimer, OneShotFiresOnceAndRepeatingFiresEveryIntervalUntilInvalidated)
{
    QVManualClock clock;
    int oneShot = 0;
    QVTimer once(clock, 100ms, false, [&] { ++oneShot; });
    EXPECT_TRUE(once.isValid());
    clock.advance(99ms);
    EXPECT_EQ(oneShot, 0);
    clock.advance(1ms);
    EXPECT_EQ(oneShot, 1);
    EXPECT_FALSE(once.isValid());
    // Moves the clock to 1100, which is the starting point for the repeating timer below.
    clock.advance(1000ms);
    EXPECT_EQ(oneShot, 1);

    std::vector<long long> firedAt;
    QVTimer repeating(clock, 40ms, true, [&] { firedAt.push_back(clock.now().count()); });
    EXPECT_TRUE(repeating.repeats());
    EXPECT_EQ(repeating.fireInterval(), 40ms);
    clock.advance(130ms); // from 1100 to 1230
    // Firings fall at 1100 plus multiples of 40. The next would be 1260, past the window's end at
    // 1230.
    EXPECT_EQ(firedAt, (std::vector<long long>{1140, 1180, 1220}));
    repeating.invalidate();
    EXPECT_FALSE(repeating.isValid());
    clock.advance(1000ms);
    EXPECT_EQ(firedAt.size(), 3u);
    // Invalidating must also withdraw the next firing from the clock, not merely ignore it when it
    // comes.
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(QVTimer, InvalidatingOrDestroyingFromInsideTheCallbackStopsIt)
{
    QVManualClock clock;
    int fired = 0;
    // The optional lets the callback refer to the timer that owns it and destroy it with reset().
    std::optional<QVTimer> timer;
    // The window has room for ten firings. The second one, at 20 ms, invalidates the timer, so no
    // third may be scheduled after the callback returns.
    timer.emplace(clock, 10ms, true, [&] {
        if (++fired == 2)
            timer->invalidate();
    });
    clock.advance(100ms);
    EXPECT_EQ(fired, 2);

    int destroyedFired = 0;
    // Here the timer is destroyed while its own callback is running. After the callback returns,
    // nothing may touch the timer or schedule another firing.
    timer.emplace(clock, 10ms, true, [&] {
        ++destroyedFired;
        timer.reset();
    });
    clock.advance(100ms);
    EXPECT_EQ(destroyedFired, 1);

    // A zero interval would spin a repeating timer forever inside one advance.
    int zero = 0;
    // The interval is raised to 1 ms, so advancing by 5 ms gives five firings.
    QVTimer clamped(clock, 0ms, true, [&] { ++zero; });
    EXPECT_EQ(clamped.fireInterval(), 1ms);
    clock.advance(5ms);
    EXPECT_EQ(zero, 5);
}

TEST(QVDelayedCall, LaterScheduleReplacesThePendingCallAndDestructionCancels)
{
    QVManualClock clock;
    std::vector<QString> ran;
    {
        QVDelayedCall debounce(clock);
        // Calls at 0, 10 and 30 ms with a delay of 40 ms: only the last runs, at 70 ms.
        debounce.schedule(40ms, [&] { ran.push_back("first"); });
        clock.advance(10ms);
        debounce.schedule(40ms, [&] { ran.push_back("second"); });
        clock.advance(20ms);
        // The text is built when the call runs, so "third@70" proves the time: scheduled at 30
        // with a delay of 40.
        debounce.schedule(40ms, [&] { ran.push_back("third@" + QString::number(clock.now().count())); });
        EXPECT_TRUE(debounce.isPending());
        clock.advance(100ms);
        EXPECT_EQ(ran, (std::vector<QString>{"third@70"}));
        EXPECT_FALSE(debounce.isPending());

        debounce.schedule(10ms, [&] { ran.push_back("cancelled"); });
        debounce.cancel();
        EXPECT_FALSE(debounce.isPending());
        // Left pending on purpose when the scope ends. The clock lives on and is advanced below,
        // so a call that outlived its owner would add a second entry.
        debounce.schedule(10ms, [&] { ran.push_back("destroyed"); });
    }
    clock.advance(100ms);
    EXPECT_EQ(ran.size(), 1u);
}

TEST(QVDelayedCall, CallMayRescheduleItself)
{
    QVManualClock clock;
    QVDelayedCall call(clock);
    int runs = 0;
    // The function captures itself by reference, so it must stay in scope while calls are pending.
    // It runs at 5, 10 and 15 ms, and each rescheduling happens while the previous call is still
    // on the stack.
    std::function<void()> again = [&] {
        if (++runs < 3)
            call.schedule(5ms, again);
    };
    call.schedule(5ms, again);
    clock.advance(100ms);
    EXPECT_EQ(runs, 3);
}

TEST(QVSystemClock, MainThreadClockFiresThroughTheEventLoopAndDropsCancelledCalls)
{
    ASSERT_TRUE(QVIsMainThread());
    QVSystemClock& clock = QVSystemClock::mainThreadClock();
    bool cancelledRan = false;
    // Scheduled before the call that ends the wait and with the same delay, so it would have been
    // due no later than that one had cancelling failed.
    clock.schedule(0ms, [&] { cancelledRan = true; }).cancel();
    bool ran = false;
    bool onMain = false;
    clock.schedule(0ms, [&] {
        ran = true;
        onMain = QVIsMainThread();
    });
    // Bounded loop over real events; it returns as soon as the call arrives.
    QDeadlineTimer bound(10000);
    // The call is delivered by this thread's own event loop. Simply blocking here would keep it
    // from ever arriving.
    while (!ran && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(onMain);
    EXPECT_FALSE(cancelledRan);
}

TEST(QVSystemClock, DestroyingTheClockDropsPendingCalls)
{
    bool ran = false;
    {
        // Declared before the clock, so the clock is destroyed first and its queue still exists
        // while pending calls are dropped.
        QVDispatchQueue queue("test.clock");
        QVSystemClock clock(queue);
        clock.schedule(std::chrono::hours(1), [&] { ran = true; });
        const auto before = clock.now();
        EXPECT_GE(clock.now(), before);
    }
    EXPECT_FALSE(ran);
}

TEST(QVSystemClock, ACallMayDestroyItsClockOnTheClocksOwnThread)
{
    // An executor that runs calls where they are handed over runs them on the
    // clock's timer thread, which then cannot wait for itself.
    std::promise<void> destroyed;
    auto* clock = new QVSystemClock(QVDispatchQueue::Executor([](std::function<void()> fn) { fn(); }));
    clock->schedule(0ms, [&] {
        delete clock;
        destroyed.set_value();
    });
    // The callback uses local variables by reference, so the test waits here until it has finished
    // deleting the clock.
    EXPECT_EQ(destroyed.get_future().wait_for(kBound), std::future_status::ready);
}
