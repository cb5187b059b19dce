#include "vexa/engine/QVParallel.h"

#include "vexa/QVVexaProcessorConfigManager.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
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

namespace {

// One set of helper threads for every parallel loop of the process, started
// on first use; starting threads per call cost more than small loops share.
class Pool {
public:
    static Pool& shared()
    {
        // Never destroyed: its threads may still wait for work at exit.
        static Pool* pool = new Pool(std::max(1, renderThreads() - 1));
        return *pool;
    }

    int size() const { return static_cast<int>(m_threads.size()); }

    void post(std::function<void()> task)
    {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_ready.notify_one();
    }

private:
    explicit Pool(int threads)
    {
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { run(); });
        for (std::thread& thread : m_threads)
            thread.detach();
    }

    void run()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_mutex);
                m_ready.wait(lock, [this] { return !m_tasks.empty(); });
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_threads;
};

// A loop shared by the caller and the helpers that get to it in time. The
// caller works through the chunks too, so it never waits for a helper that
// has not started (a loop inside a loop cannot deadlock the pool); once it
// is done, helpers that start late leave without touching the body.
struct Loop {
    int count = 0;
    int chunk = 1;
    int chunks = 0;
    const std::function<void(int, int)>* body = nullptr;
    const std::function<bool()>* stop = nullptr;
    std::atomic<int> next{0};
    std::mutex mutex;
    std::condition_variable idle;
    int active = 0;
    bool closed = false;

    void work()
    {
        for (;;) {
            if (*stop && (*stop)())
                return;
            const int index = next.fetch_add(1);
            if (index >= chunks)
                return;
            (*body)(index * chunk, std::min(count, (index + 1) * chunk));
        }
    }
};

} // namespace

void forChunks(int count, int chunk, int threads, const std::function<void(int, int)>& body,
               const std::function<bool()>& stop)
{
    if (count <= 0)
        return;
    chunk = std::max(1, chunk);
    const int chunks = (count + chunk - 1) / chunk;
    threads = std::clamp(threads, 1, chunks);
    if (threads == 1) {
        for (int index = 0; index < chunks; ++index) {
            if (stop && stop())
                return;
            body(index * chunk, std::min(count, (index + 1) * chunk));
        }
        return;
    }
    auto loop = std::make_shared<Loop>();
    loop->count = count;
    loop->chunk = chunk;
    loop->chunks = chunks;
    loop->body = &body;
    loop->stop = &stop;
    Pool& pool = Pool::shared();
    const int helpers = std::min(threads - 1, pool.size());
    for (int i = 0; i < helpers; ++i) {
        pool.post([loop] {
            {
                std::lock_guard lock(loop->mutex);
                if (loop->closed)
                    return;
                ++loop->active;
            }
            loop->work();
            std::lock_guard lock(loop->mutex);
            if (--loop->active == 0)
                loop->idle.notify_all();
        });
    }
    loop->work();
    std::unique_lock lock(loop->mutex);
    loop->closed = true;
    loop->idle.wait(lock, [&] { return loop->active == 0; });
}

} // namespace qvparallel
