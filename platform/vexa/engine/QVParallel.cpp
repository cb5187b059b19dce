#include "vexa/engine/QVParallel.h"
#include "foundation/QVAlternateSignalStack.h"

#include "vexa/QVVexaProcessorConfigManager.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace qvparallel {

int renderThreads()
{
    const int configured = QVVexaProcessorConfigManager::shared().config().renderThreads;
    if (configured > 0)
        return configured;
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 16);
}

void forChunks(int count, int chunk, int threads, const std::function<void(int, int)>& body,
               const std::function<bool()>& stop)
{
    if (count <= 0)
        return;
    chunk = std::max(1, chunk);
    const int chunks = (count + chunk - 1) / chunk;
    threads = std::clamp(threads, 1, chunks);
    std::atomic<int> next{0};
    auto worker = [&] {
        for (;;) {
            if (stop && stop())
                return;
            const int index = next.fetch_add(1);
            if (index >= chunks)
                return;
            body(index * chunk, std::min(count, (index + 1) * chunk));
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (int i = 1; i < threads; ++i)
        pool.emplace_back([&worker] {
            QVEnsureAlternateSignalStack();
            worker();
        });
    worker();
    for (std::thread& thread : pool)
        thread.join();
}

} // namespace qvparallel
