#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVThreadPool.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <numeric>
#include <thread>
#include <vector>

// Work crosses threads here through Qt's queues alone. The waits use relaxed
// atomics on purpose: they order nothing, so under the thread sanitizer only
// the hand-over itself can make the other thread's reads safe.

namespace {

void spinUntil(const std::atomic<bool>& flag)
{
    while (!flag.load(std::memory_order_relaxed))
        std::this_thread::yield();
}

} // namespace

TEST(ThreadHandOff, APooledTaskSeesWhatWasWrittenBeforeItStarted)
{
    QVThreadPool pool;
    pool.setMaxThreadCount(1);
    // The pool's one thread is busy when the task is queued and takes it
    // straight from the queue: neither its creation nor a wake-up orders it.
    std::atomic<bool> busy{false};
    std::atomic<bool> release{false};
    pool.start([&] {
        busy.store(true, std::memory_order_relaxed);
        spinUntil(release);
    });
    spinUntil(busy);

    std::vector<int> values(1000);
    std::iota(values.begin(), values.end(), 1);
    std::atomic<long> sum{0};
    std::atomic<bool> done{false};
    pool.start([&, values] {
        sum.store(std::accumulate(values.begin(), values.end(), 0L), std::memory_order_relaxed);
        done.store(true, std::memory_order_relaxed);
    });
    release.store(true, std::memory_order_relaxed);
    spinUntil(done);
    EXPECT_EQ(sum.load(), 500500);
    pool.waitForDone();
}

TEST(ThreadHandOff, MainThreadWorkStillQueuedIsDestroyedThereWithoutRunning)
{
    std::atomic<bool> posted{false};
    std::atomic<int> runs{0};
    auto payload = std::make_shared<std::vector<int>>(1000, 7);
    std::weak_ptr<std::vector<int>> watch = payload;
    std::thread worker([&, payload = std::move(payload)]() mutable {
        QVDispatchAsyncMain([&runs, payload] { runs += static_cast<int>(payload->size()); });
        payload.reset();
        posted.store(true, std::memory_order_relaxed);
    });
    spinUntil(posted);
    // As the application's end does with what is left in the queue.
    QCoreApplication::removePostedEvents(nullptr);
    EXPECT_EQ(runs.load(), 0);
    EXPECT_TRUE(watch.expired()) << "the queued work and what it holds are freed";
    worker.join();
}
