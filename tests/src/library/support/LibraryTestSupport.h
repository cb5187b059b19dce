#pragma once

#include "library/operations/QVSyncOperation.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vantorel::test {

// A one-shot signal with a bounded wait, so that no test sleeps.
class Latch {
public:
    void signal()
    {
        std::lock_guard lock(m_mutex);
        m_signalled = true;
        m_condition.notify_all();
    }
    bool wait(std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        std::unique_lock lock(m_mutex);
        return m_condition.wait_for(lock, timeout, [this] { return m_signalled; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_signalled = false;
};

// An operation that holds its queue from start until the test ends it,
// as an image operation does while it waits for the processor.
class GateOperation : public QVSyncOperation {
public:
    Latch started;

protected:
    void main() override { started.signal(); }
};

} // namespace vantorel::test

#include "library/tasks/QVImageProcessable.h"
#include "library/tasks/QVImageTaskParams.h"

#include <vector>

namespace vantorel::test {

// Stands in for the loading and processing operations: ends at once with
// fixed images, or, when held, only once the test ends it.
class FakeTaskOperation : public QVSyncOperation, public QVImageProcessable {
public:
    FakeTaskOperation(std::shared_ptr<QVImageTaskParams> params, bool hold) : m_params(std::move(params)), m_hold(hold) {}

    std::shared_ptr<QVImageTaskParams> params() const override { return m_params; }
    QImage loadedImage() const override { return image(Qt::gray); }
    QImage originalImage() const override { return image(Qt::white); }
    QImage processedImage() const override { return image(Qt::red); }
    QImage lensCorrectionImage() const override { return image(Qt::blue); }

    static QImage image(Qt::GlobalColor colour)
    {
        QImage result(4, 4, QImage::Format_RGBA8888);
        result.fill(colour);
        return result;
    }

    Latch started;

protected:
    void main() override
    {
        started.signal();
        if (m_hold)
            return;
        if (isCancelled())
            complete();
        else
            completeAndExecuteCallbacks();
    }

private:
    std::shared_ptr<QVImageTaskParams> m_params;
    bool m_hold;
};

// An operation class that remembers what it made.
struct FakeOperationClass {
    bool hold = false;
    std::mutex mutex;
    std::vector<std::shared_ptr<FakeTaskOperation>> made;

    std::function<std::shared_ptr<QVSyncOperation>(std::shared_ptr<QVImageTaskParams>)> factory()
    {
        return [this](std::shared_ptr<QVImageTaskParams> params) {
            auto operation = std::make_shared<FakeTaskOperation>(std::move(params), hold);
            std::lock_guard lock(mutex);
            made.push_back(operation);
            return operation;
        };
    }
    size_t count()
    {
        std::lock_guard lock(mutex);
        return made.size();
    }
};

} // namespace vantorel::test
