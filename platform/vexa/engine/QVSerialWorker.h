#pragma once

#include <functional>
#include <memory>
#include <thread>

// One background thread running jobs in order. Every job is either run or,
// when dropped (dropPending, destruction), told so through its second
// function, so a caller's completion can always be called exactly once.
class QVSerialWorker {
public:
    struct Job {
        std::function<void()> run;
        std::function<void()> dropped;
    };

    QVSerialWorker();
    ~QVSerialWorker();
    QVSerialWorker(const QVSerialWorker&) = delete;
    QVSerialWorker& operator=(const QVSerialWorker&) = delete;

    void post(Job job);
    // Calls dropped() of every job not yet started, on the calling thread, outside the lock.
    void dropPending();
    bool isWorkerThread() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};
