/*
 * Runs posted jobs one after another, in order, on a single thread that sleeps while the queue is
 * empty. The queue and the stop flag sit in a state shared by owner and thread, guarded by one
 * mutex. Jobs and their dropped functions are called with that mutex released, so they may post or
 * drop jobs themselves.
 */
#include "vexa/engine/QVSerialWorker.h"
#include "foundation/QVAlternateSignalStack.h"

#include <condition_variable>
#include <deque>
#include <mutex>

struct QVSerialWorker::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stop = false;
    std::thread::id workerId;
};

QVSerialWorker::QVSerialWorker() : m_state(std::make_shared<State>())
{
    // The thread owns a reference to the state, so it can outlive this object
    // when the last owner lets go from inside a job.
    std::shared_ptr<State> state = m_state;
    m_thread = std::thread([state] {
        QVEnsureAlternateSignalStack();
        for (;;) {
            Job job;
            {
                std::unique_lock lock(state->mutex);
                state->wake.wait(lock, [&] { return state->stop || !state->jobs.empty(); });
                // Woken with nothing queued means stop was set; jobs still queued then are run
                // before the thread leaves.
                if (state->jobs.empty())
                    return;
                job = std::move(state->jobs.front());
                state->jobs.pop_front();
            }
            if (job.run)
                job.run();
        }
    });
    std::lock_guard lock(m_state->mutex);
    m_state->workerId = m_thread.get_id();
}

QVSerialWorker::~QVSerialWorker()
{
    dropPending();
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stop = true;
    }
    m_state->wake.notify_all();
    // A thread cannot join itself, so when a job destroys this object the thread is detached
    // instead.
    if (std::this_thread::get_id() == m_thread.get_id())
        m_thread.detach();
    else
        m_thread.join();
}

void QVSerialWorker::post(Job job)
{
    {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->stop) {
            m_state->jobs.push_back(std::move(job));
            // A moved-from function has an unspecified state; without the reset, an accepted job
            // could also be reported as dropped below.
            job = {};
        }
    }
    if (job.dropped)
        job.dropped();
    m_state->wake.notify_one();
}

void QVSerialWorker::dropPending()
{
    std::deque<Job> dropped;
    {
        std::lock_guard lock(m_state->mutex);
        dropped.swap(m_state->jobs);
    }
    for (Job& job : dropped) {
        if (job.dropped)
            job.dropped();
    }
}

bool QVSerialWorker::isWorkerThread() const { return std::this_thread::get_id() == m_thread.get_id(); }
