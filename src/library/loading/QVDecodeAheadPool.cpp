/*
 * Starts queued operations' decodes early while keeping their number within a window. enqueue
 * stores a weak reference and calls pump, which takes waiting operations in order and gives each a
 * slot; destroying the slot calls release, which frees the place and pumps again.
 * QVDecodeAheadResult is the meeting point between the early decode and the operation's own turn,
 * whichever gets there first. The count and the waiting list are guarded by the pool's mutex,
 * which is let go before an operation is started.
 */
#include "library/loading/QVDecodeAheadPool.h"

#include "foundation/QVAsyncOperation.h"

#include <algorithm>
#include <thread>

// The first delivery wins and later ones are ignored. The images stay stored, so a then that comes
// afterwards still gets them.
void QVDecodeAheadResult::deliver(const QImage& image, const QImage& rendered)
{
    Handler next;
    {
        std::lock_guard lock(m_mutex);
        if (m_ready)
            return;
        m_ready = true;
        m_image = image;
        m_rendered = rendered;
        next = std::move(m_next);
        m_next = nullptr;
    }
    // Called after unlocking, so the handler may use this result again without deadlock.
    if (next)
        next(image, rendered);
}

void QVDecodeAheadResult::then(Handler handler)
{
    QImage image, rendered;
    {
        std::lock_guard lock(m_mutex);
        if (!m_ready) {
            // There is room for one waiting handler: a second call before delivery replaces the
            // first.
            m_next = std::move(handler);
            return;
        }
        image = m_image;
        rendered = m_rendered;
    }
    handler(image, rendered);
}

bool QVDecodeAheadResult::isReady() const
{
    std::lock_guard lock(m_mutex);
    return m_ready;
}

QVDecodeAheadSlot::~QVDecodeAheadSlot()
{
    if (const auto pool = m_pool.lock())
        pool->release();
}

std::shared_ptr<QVDecodeAheadPool> QVDecodeAheadPool::create(int window)
{
    // The constructor is private, so make_shared cannot reach it. Shared ownership is required
    // because pump gives slots a weak pointer to the pool.
    return std::shared_ptr<QVDecodeAheadPool>(new QVDecodeAheadPool(window));
}

int QVDecodeAheadPool::defaultWindow()
{
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    // 4 cores give 2, 8 or more give 6, and 1 or 2 cores, or an unknown count (reported as 0),
    // give 1.
    return std::clamp(cores - 2, 1, 6);
}

QVDecodeAheadPool::QVDecodeAheadPool(int window) : m_window(std::max(1, window))
{
    m_threads.setMaxThreadCount(m_window);
    m_threads.setExpiryTimeout(2000);
}

QVDecodeAheadPool::~QVDecodeAheadPool()
{
    m_threads.waitForDone();
}

void QVDecodeAheadPool::enqueue(const std::shared_ptr<QVAsyncOperation>& operation)
{
    const auto* aheadable = dynamic_cast<const QVDecodeAheadable*>(operation.get());
    if (!aheadable || !aheadable->canDecodeAhead())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_waiting.push_back(operation);
    }
    pump();
}

int QVDecodeAheadPool::activeCount() const
{
    std::lock_guard lock(m_mutex);
    return m_active;
}

int QVDecodeAheadPool::waitingCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_waiting.size());
}

namespace {
// A slot given back inside pump() (an operation that declined) must not pump
// again from within: the loop that is running takes the next one.
thread_local bool tPumping = false;
} // namespace

void QVDecodeAheadPool::release()
{
    {
        std::lock_guard lock(m_mutex);
        --m_active;
    }
    if (!tPumping)
        pump();
}

// The flag is per thread, so several threads may pump at once; testing and raising the count under
// one lock keeps them within the window together.
void QVDecodeAheadPool::pump()
{
    if (tPumping)
        return;
    tPumping = true;
    for (;;) {
        std::shared_ptr<QVAsyncOperation> next;
        {
            std::lock_guard lock(m_mutex);
            if (m_active >= m_window || m_waiting.empty())
                break;
            next = m_waiting.front().lock();
            m_waiting.pop_front();
            // A skipped entry is dropped from the list without taking a place.
            if (!next || next->isCancelled() || next->isExecuting() || next->isFinished())
                continue;
            // Raised before the slot exists, because the slot's destructor lowers it again.
            ++m_active;
        }
        // If the operation accepts, its copy keeps the place after this local one goes at the end
        // of the pass. If it declines, the last copy goes here, release lowers the count, and the
        // loop tries the next operation.
        auto slot = std::make_shared<QVDecodeAheadSlot>(weak_from_this());
        auto* aheadable = dynamic_cast<QVDecodeAheadable*>(next.get());
        if (!aheadable || !aheadable->startDecodingAhead(slot, m_threads))
            slot.reset();
    }
    tPumping = false;
}
