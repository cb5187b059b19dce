#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class QVDispatchQueue;

// Runs work on a queue of its own and reports on a callback queue (the main
// thread unless changed). Queues are executors here: a function that takes
// the work and runs it where the queue runs things.
//
// Made with std::make_shared: delayed work holds the runner weakly and is
// dropped once the runner has gone.
class QVBackgroundRunner : public std::enable_shared_from_this<QVBackgroundRunner> {
public:
    using Queue = std::function<void(std::function<void()>)>;

    QVBackgroundRunner();
    virtual ~QVBackgroundRunner();

    // Names the run queue: "com.vntr." and the class name.
    virtual QString className() const { return QStringLiteral("QVBackgroundRunner"); }
    QString runQueueName() const;

    // A serial queue labelled runQueueName(), made on first use, unless one was set.
    Queue runQueue();
    void setRunQueue(Queue queue);
    Queue callbackQueue() const;
    void setCallbackQueue(Queue queue);

    // Nothing runs without a queue.
    static void runAsyncOnQueue(const Queue& queue, std::function<void()> block);
    void runAsyncOnBackgroundQueue(std::function<void()> block);
    void runAsyncOnCallbackQueue(std::function<void()> block);

    // The main thread's queue.
    static Queue mainQueue();

private:
    mutable std::mutex m_mutex;
    Queue m_runQueue;
    std::unique_ptr<QVDispatchQueue> m_ownQueue;
    Queue m_callbackQueue;
};
