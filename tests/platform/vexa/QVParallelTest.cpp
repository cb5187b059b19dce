// The shared pool behind the engine's parallel loops: every chunk runs once,
// loops inside loops finish (the caller always works, so a busy pool cannot
// stall it), a stop request skips what has not started, and repeated loops
// reuse the same threads rather than starting new ones.
#include "vexa/engine/QVParallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(Parallel, EveryIndexRunsExactlyOnce)
{
    struct Case {
        int count, chunk, threads;
    };
    for (const Case& c : {Case{1, 1, 8}, Case{1000, 7, 8}, Case{64, 64, 4}, Case{513, 8, 1}, Case{10, 1, 32}}) {
        std::vector<std::atomic<int>> hits(c.count);
        qvparallel::forChunks(c.count, c.chunk, c.threads, [&](int begin, int end) {
            ASSERT_LE(end - begin, c.chunk);
            for (int i = begin; i < end; ++i)
                hits[i].fetch_add(1);
        });
        for (int i = 0; i < c.count; ++i)
            ASSERT_EQ(hits[i].load(), 1) << "index " << i << " of " << c.count << " in chunks of " << c.chunk;
    }
}

TEST(Parallel, NestedLoopsFinish)
{
    std::atomic<int> total{0};
    qvparallel::forChunks(32, 1, 16, [&](int, int) {
        qvparallel::forChunks(100, 10, 16, [&](int begin, int end) { total.fetch_add(end - begin); });
    });
    EXPECT_EQ(total.load(), 3200);
}

TEST(Parallel, StopSkipsChunksNotStarted)
{
    std::atomic<int> ran{0};
    qvparallel::forChunks(10000, 1, 4, [&](int, int) { ran.fetch_add(1); }, [&] { return ran.load() >= 50; });
    EXPECT_LT(ran.load(), 10000);
    EXPECT_GE(ran.load(), 50);
}

TEST(Parallel, LoopsReuseTheSameThreads)
{
    std::mutex mutex;
    std::set<std::thread::id> seen;
    for (int round = 0; round < 50; ++round) {
        qvparallel::forChunks(64, 1, 8, [&](int, int) {
            std::lock_guard lock(mutex);
            seen.insert(std::this_thread::get_id());
        });
    }
    // The caller plus at most the pool's helpers, however many loops ran.
    EXPECT_LE(static_cast<int>(seen.size()), qvparallel::renderThreads());
}

} // namespace
