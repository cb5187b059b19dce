#include "foundation/QVAsyncOperation.h"

#include "foundation/QVLog.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// Code run after the work must not keep the operation from counting as
// finished: its waiters and its queue's slot depend on the steps after it.
// False when fn threw.
template <typename Fn>
bool runGuarded(const char* what, Fn&& fn)
{
    try {
        fn();
        return true;
    } catch (const std::exception& error) {
        QVLogError("operation %s threw: %s", what, error.what());
    } catch (...) {
        QVLogError("operation %s threw", what);
    }
    return false;
}

} // namespace

QVAsyncOperation::QVAsyncOperation() = default;

QVAsyncOperation::~QVAsyncOperation() = default;

bool QVAsyncOperation::dependenciesSatisfied() const
{
    std::lock_guard lock(m_mutex);
    return std::all_of(m_dependencies.begin(), m_dependencies.end(), [](const auto& dependency) {
        // One cancelled before it started will never do its work; one cancelled
        // while running still has to finish first.
        return dependency->isFinished() ||
               (dependency->isCancelled() && dependency->state() == State::ready);
    });
}

bool QVAsyncOperation::isReady() const
{
    if (state() != State::ready)
        return false;
    return isCancelled() || dependenciesSatisfied();
}

void QVAsyncOperation::notifyQueues() const
{
    std::shared_ptr<QueueLink> queue;
    std::vector<std::weak_ptr<QVAsyncOperation>> dependents;
    {
        std::lock_guard lock(m_mutex);
        queue = m_queue.lock();
        dependents = m_dependents;
    }
    if (queue)
        queue->wake();
    for (const auto& weak : dependents) {
        const std::shared_ptr<QVAsyncOperation> dependent = weak.lock();
        if (!dependent)
            continue;
        std::shared_ptr<QueueLink> dependentQueue;
        {
            std::lock_guard lock(dependent->m_mutex);
            dependentQueue = dependent->m_queue.lock();
        }
        if (dependentQueue)
            dependentQueue->wake();
    }
}

void QVAsyncOperation::cancel()
{
    if (m_cancelled.exchange(true))
        return;
    notifyQueues();
}

void QVAsyncOperation::addDependency(const std::shared_ptr<QVAsyncOperation>& operation)
{
    if (!operation || operation.get() == this) {
        QVAssert(operation && operation.get() != this);
        return;
    }
    if (state() != State::ready) {
        QVLogWarning("dependency added to an operation that has already started; ignored");
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        if (std::find(m_dependencies.begin(), m_dependencies.end(), operation) != m_dependencies.end())
            return;
        m_dependencies.push_back(operation);
    }
    std::lock_guard lock(operation->m_mutex);
    operation->m_dependents.push_back(weak_from_this());
}

std::vector<std::shared_ptr<QVAsyncOperation>> QVAsyncOperation::dependencies() const
{
    std::lock_guard lock(m_mutex);
    return m_dependencies;
}

void QVAsyncOperation::setCompletionBlock(std::function<void()> block)
{
    std::lock_guard lock(m_mutex);
    m_completionBlock = std::move(block);
}

quint64 QVAsyncOperation::addFinishObserver(FinishObserver observer)
{
    std::lock_guard lock(m_mutex);
    if (!observer || state() == State::finished)
        return 0;
    const quint64 id = m_nextObserverId++;
    m_finishObservers.emplace_back(id, std::move(observer));
    return id;
}

void QVAsyncOperation::removeFinishObserver(quint64 id)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_finishObservers, [id](const auto& entry) { return entry.first == id; });
}

void QVAsyncOperation::start()
{
    State expected = State::ready;
    if (!m_state.compare_exchange_strong(expected, State::executing)) {
        QVLogError("operation started twice or after it finished; ignored");
        return;
    }
    if (isCancelled()) {
        // A subclass's ending step that throws still ends the run.
        if (!runGuarded("complete", [this] { complete(); }))
            finish();
        return;
    }
    // A throwing main() ends the run too; finishing keeps the queue from stalling.
    if (!runGuarded("main", [this] { main(); }) || !isAsynchronous())
        finish();
}

void QVAsyncOperation::finish()
{
    // Keeps this operation alive while its observers and queue hear of the end.
    const std::shared_ptr<QVAsyncOperation> self = weak_from_this().lock();
    std::function<void()> completion;
    std::vector<std::pair<quint64, FinishObserver>> observers;
    std::shared_ptr<QueueLink> queue;
    {
        // Under the lock, so an observer is either registered in time or told it is too late.
        std::lock_guard lock(m_mutex);
        if (m_state.exchange(State::finished) == State::finished)
            return;
        completion = std::exchange(m_completionBlock, nullptr);
        observers = m_finishObservers;
        queue = m_queue.lock();
    }
    if (completion)
        runGuarded("completion block", completion);
    for (auto& [id, observer] : observers) {
        bool stillRegistered = false;
        {
            std::lock_guard lock(m_mutex);
            stillRegistered = std::any_of(m_finishObservers.begin(), m_finishObservers.end(),
                                          [id = id](const auto& entry) { return entry.first == id; });
        }
        // A named reference: clang refuses a lambda capturing a structured binding.
        auto& call = observer;
        if (stillRegistered)
            runGuarded("finish observer", [&] { call(*this); });
    }
    {
        std::lock_guard lock(m_mutex);
        m_finishObservers.clear();
        m_finishDelivered = true;
        m_finishedCondition.notify_all();
    }
    notifyQueues();
    if (queue)
        queue->operationDidFinish(*this);
}

bool QVAsyncOperation::waitUntilFinished(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    // Waiters return once the completion block and the observers have run.
    return m_finishedCondition.wait_for(lock, timeout, [&] { return m_finishDelivered; });
}
