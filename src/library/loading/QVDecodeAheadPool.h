#pragma once

#include "foundation/QVThreadPool.h"

#include <QImage>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QVAsyncOperation;
class QVDecodeAheadPool;

// What a queued operation made before its turn (the decoded image and, where
// the operation goes that far ahead, its rendered result): handed over once,
// whichever comes first, the images or the operation asking for them.
// Thread-safe.
class QVDecodeAheadResult {
public:
    using Handler = std::function<void(const QImage& image, const QImage& rendered)>;
    void deliver(const QImage& image, const QImage& rendered = QImage());
    // Runs the handler with the image at once when it is there, else when it arrives.
    void then(Handler handler);
    bool isReady() const;

private:
    mutable std::mutex m_mutex;
    bool m_ready = false;
    QImage m_image;
    QImage m_rendered;
    Handler m_next;
};

// One place in the pool's window, held by an operation from the start of its
// early decode until its turn comes (or it is cancelled or destroyed).
class QVDecodeAheadSlot {
public:
    explicit QVDecodeAheadSlot(std::weak_ptr<QVDecodeAheadPool> pool) : m_pool(std::move(pool)) {}
    ~QVDecodeAheadSlot();
    QVDecodeAheadSlot(const QVDecodeAheadSlot&) = delete;
    QVDecodeAheadSlot& operator=(const QVDecodeAheadSlot&) = delete;

private:
    std::weak_ptr<QVDecodeAheadPool> m_pool;
};

// An operation that can decode its photo before its turn on its serial queue.
class QVDecodeAheadable {
public:
    virtual ~QVDecodeAheadable() = default;
    virtual bool canDecodeAhead() const = 0;
    // Starts the early decode on the pool's threads, keeping the slot; false
    // (the slot is given back) when it is too late: running, done or cancelled.
    virtual bool startDecodingAhead(std::shared_ptr<QVDecodeAheadSlot> slot, QVThreadPool& threads) = 0;
};

// Lets a serial queue's operations decode ahead of their turn, a bounded
// number at a time: the queue still runs them one by one, in its own order,
// with the same callbacks and cancellation; only the decode happens earlier
// and in parallel. Operations are taken in the order they were queued; one
// that is cancelled, already running or gone is skipped.
//
// Any thread. Operations are held weakly; no lock is held while an
// operation's code runs.
class QVDecodeAheadPool : public std::enable_shared_from_this<QVDecodeAheadPool> {
public:
    // window: how many operations may decode ahead at once (at least 1).
    static std::shared_ptr<QVDecodeAheadPool> create(int window = defaultWindow());
    // A few below the core count, so the running render and the screen keep theirs.
    static int defaultWindow();
    ~QVDecodeAheadPool();

    // Ignores operations that are not QVDecodeAheadable or cannot decode ahead.
    void enqueue(const std::shared_ptr<QVAsyncOperation>& operation);
    int window() const { return m_window; }
    int activeCount() const;
    int waitingCount() const;
    // Waits for the pool's own threads (tests; the decodes themselves may run on elsewhere).
    void waitForThreads() { m_threads.waitForDone(); }

private:
    friend class QVDecodeAheadSlot;
    explicit QVDecodeAheadPool(int window);
    void release();
    void pump();

    const int m_window;
    mutable std::mutex m_mutex;
    std::deque<std::weak_ptr<QVAsyncOperation>> m_waiting;
    int m_active = 0;
    QVThreadPool m_threads;
};
