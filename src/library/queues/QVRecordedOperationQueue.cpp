/*
 * Runs operations on a queue while remembering them under string keys, so that they can be looked
 * up or cancelled by key. Recording puts an entry in a locked table, attaches a finish observer
 * that drops it again, and then queues the operation. Delayed blocks share one pending slot, and
 * the last outstanding timer to fire records what the slot then holds. Observers and timers hold
 * only weak pointers to the table and the delay state, so a late callback finds either live state
 * or nothing.
 */
#include "library/queues/QVRecordedOperationQueue.h"

#include "foundation/QVBlockOperation.h"
#include "foundation/QVSystemClock.h"

#include <QUuid>

#include <vector>

namespace {

QString newKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

struct QVRecordedOperationQueue::Table {
    struct Entry {
        std::shared_ptr<QVAsyncOperation> operation;
        // Stays 0 until addFinishObserver() has returned its number; the recording code also
        // treats a returned 0 as a refusal.
        quint64 observer = 0;
    };
    mutable std::mutex mutex;
    QHash<QString, Entry> entries;

    // Called when an observed operation finishes: its key goes, unless the
    // key has meanwhile been given to another operation.
    void operationDidFinish(const QString& key, const QVAsyncOperation& operation)
    {
        std::lock_guard lock(mutex);
        const auto it = entries.constFind(key);
        if (it != entries.cend() && it->operation.get() == &operation)
            entries.erase(it);
    }

    // Takes the chosen entries out under the lock; the caller cancels them
    // outside it, since cancel() runs operation code.
    std::vector<Entry> take(const std::function<bool(const QString&, const Entry&)>& which)
    {
        std::vector<Entry> taken;
        std::lock_guard lock(mutex);
        for (auto it = entries.begin(); it != entries.end();) {
            // The predicate runs with the mutex held, and std::mutex is not recursive, so it must
            // not call back into this queue's keyed methods.
            if (which(it.key(), it.value())) {
                taken.push_back(it.value());
                it = entries.erase(it);
            } else {
                ++it;
            }
        }
        return taken;
    }

    static void cancel(const std::vector<Entry>& taken)
    {
        for (const Entry& entry : taken) {
            // The entry has already left the table, so its observer is detached before cancel()
            // can finish the operation and call it for nothing.
            entry.operation->removeFinishObserver(entry.observer);
            if (!entry.operation->isFinished())
                entry.operation->cancel();
        }
    }
};

// State of the delayed blocks, kept apart from the queue so that a firing timer can hold it while
// the queue is destroyed. The first mutex guards the block, its key and the count of outstanding
// timers; ownerMutex guards only the owner. A timer takes them one after the other, never both at
// once.
struct QVRecordedOperationQueue::Debounce {
    mutable std::mutex mutex;
    Block delayedBlock;
    QString delayedBlockUUID;
    qint64 callCount = 0;
    // The queue a due block is recorded on. Cleared by the queue's
    // destructor, which waits for a recording in progress, so a timer firing
    // on another thread never reaches a queue that is going away.
    std::mutex ownerMutex;
    QVRecordedOperationQueue* owner = nullptr;
};

QVRecordedOperationQueue::QVRecordedOperationQueue(const QString& name, int threads, QVQualityOfService quality,
                                                   QVClock* clock)
    : QVOperationQueue(name, threads, quality)
    , m_table(std::make_shared<Table>())
    , m_debounce(std::make_shared<Debounce>())
    , m_clock(clock)
{
    m_debounce->owner = this;
}

QVRecordedOperationQueue::~QVRecordedOperationQueue()
{
    std::lock_guard lock(m_debounce->ownerMutex);
    m_debounce->owner = nullptr;
}

std::shared_ptr<QVRecordedOperationQueue> QVRecordedOperationQueue::queueWithName(const QString& name, int threads,
                                                                                 QVQualityOfService quality)
{
    return std::make_shared<QVRecordedOperationQueue>(name, threads, quality);
}

std::shared_ptr<QVRecordedOperationQueue> QVRecordedOperationQueue::queueWithName(const QString& name, int threads)
{
    return queueWithName(name, threads, QVQualityOfService::utility);
}

std::shared_ptr<QVRecordedOperationQueue> QVRecordedOperationQueue::queueWithName(const QString& name)
{
    return queueWithName(name, defaultMaxConcurrentOperationCount);
}

std::shared_ptr<QVRecordedOperationQueue> QVRecordedOperationQueue::serialQueueWithName(const QString& name)
{
    return queueWithName(name, 1, QVQualityOfService::utility);
}

std::shared_ptr<QVRecordedOperationQueue> QVRecordedOperationQueue::serialQueueWithName(const QString& name,
                                                                                       QVQualityOfService quality)
{
    return queueWithName(name, 1, quality);
}

std::shared_ptr<QVAsyncOperation> QVRecordedOperationQueue::objectForKeyedSubscript(const QString& key) const
{
    // An empty key is never recorded. For an unknown key, value() below yields a default entry,
    // whose operation is null.
    if (key.isEmpty())
        return nullptr;
    std::lock_guard lock(m_table->mutex);
    return m_table->entries.value(key).operation;
}

// Returns true only when the operation was queued. A null operation acts as a removal: whatever
// the key holds is cancelled and the result is false. An empty key changes nothing.
bool QVRecordedOperationQueue::setObjectForKeyedSubscript(std::shared_ptr<QVAsyncOperation> operation,
                                                          const QString& key)
{
    if (key.isEmpty())
        return false;
    if (!operation) {
        removeObjectForKey(key);
        return false;
    }
    // Recorded before it is queued, so that an operation finishing at once
    // still finds (and drops) its key.
    {
        std::lock_guard lock(m_table->mutex);
        // Replaces an entry already under this key without cancelling its operation. When that
        // earlier operation finishes, its observer leaves the new entry alone, because the
        // operations differ.
        m_table->entries.insert(key, {operation, 0});
    }
    // A strong pointer here would make a cycle for as long as the entry exists: table, operation,
    // observer, table.
    const std::weak_ptr<Table> table = m_table;
    const quint64 observer = operation->addFinishObserver([table, key](QVAsyncOperation& finished) {
        if (const auto strong = table.lock())
            strong->operationDidFinish(key, finished);
    });
    {
        std::lock_guard lock(m_table->mutex);
        const auto it = m_table->entries.find(key);
        // The lock was released in between, so the entry may have been dropped or given to another
        // operation; the number is stored only if it is still ours.
        if (it != m_table->entries.end() && it->operation == operation)
            it->observer = observer;
    }
    // Undoes the recording when the observer or the queue refuses the operation. The entry is
    // erased only if it still holds this operation, so a concurrent recording under the same key
    // survives.
    if (observer == 0 || !addOperation(operation)) {
        operation->removeFinishObserver(observer);
        std::lock_guard lock(m_table->mutex);
        const auto it = m_table->entries.constFind(key);
        if (it != m_table->entries.cend() && it->operation == operation)
            m_table->entries.erase(it);
        return false;
    }
    return true;
}

bool QVRecordedOperationQueue::setObjectForKeyedSubscript(Block block, const QString& key)
{
    if (!block) {
        removeObjectForKey(key);
        return false;
    }
    return setObjectForKeyedSubscript(std::static_pointer_cast<QVAsyncOperation>(QVBlockOperation::make(std::move(block))), key);
}

void QVRecordedOperationQueue::removeObjectForKey(const QString& key)
{
    if (key.isEmpty())
        return;
    Table::cancel(m_table->take([&](const QString& candidate, const Table::Entry&) { return candidate == key; }));
}

void QVRecordedOperationQueue::removeObjectsForKeys(const std::function<bool(const QString& key)>& which)
{
    Table::cancel(m_table->take([&](const QString& key, const Table::Entry&) { return which(key); }));
}

QString QVRecordedOperationQueue::addBlockOperation(Block block)
{
    // A fresh key for each call means blocks added this way do not replace one another.
    const QString key = newKey();
    setObjectForKeyedSubscript(std::move(block), key);
    return key;
}

QString QVRecordedOperationQueue::addBlockOperation(Block block, double delaySeconds)
{
    // Written as a negation so that NaN, like zero and negative delays, takes the immediate path.
    // That path leaves a pending delayed block untouched.
    if (!(delaySeconds > 0))
        return addBlockOperation(std::move(block));
    // For example, 0.25 s becomes 250,000,000 ns, which is then converted to the clock's own unit.
    const auto delay = std::chrono::duration_cast<QVClock::Duration>(
        std::chrono::nanoseconds(qint64(delaySeconds * 1'000'000'000.0)));
    QString key;
    {
        std::lock_guard lock(m_debounce->mutex);
        m_debounce->delayedBlockUUID = newKey();
        // Overwrites a block still waiting, which then never runs under the key returned for it.
        // The new block enters the table only when its timer fires, so until then a lookup by the
        // returned key finds nothing.
        m_debounce->delayedBlock = std::move(block);
        ++m_debounce->callCount;
        key = m_debounce->delayedBlockUUID;
    }
    QVClock& clock = m_clock ? *m_clock : static_cast<QVClock&>(QVSystemClock::mainThreadClock());
    const std::weak_ptr<Debounce> debounce = m_debounce;
    clock.schedule(delay, [debounce] {
        const auto state = debounce.lock();
        if (!state)
            return; // the queue is gone
        Block due;
        QString dueKey;
        {
            std::lock_guard lock(state->mutex);
            // Two calls 0.1 s apart with a delay of 0.5 s raise the count to 2. The first timer
            // lowers it to 1 and returns; the second lowers it to 0 and records the second block.
            if (--state->callCount > 0)
                return;
            due = std::exchange(state->delayedBlock, nullptr);
            dueKey = std::exchange(state->delayedBlockUUID, QString());
        }
        // An empty block passed with a delay still replaces the pending one and ends here.
        if (!due)
            return;
        // Recording only queues the block; no caller code runs under this lock.
        std::lock_guard lock(state->ownerMutex);
        if (state->owner)
            state->owner->setObjectForKeyedSubscript(std::move(due), dueKey);
    });
    return key;
}

qint64 QVRecordedOperationQueue::callCount() const
{
    std::lock_guard lock(m_debounce->mutex);
    return m_debounce->callCount;
}

void QVRecordedOperationQueue::cancelAllOperations()
{
    // Reaches recorded operations only; a delayed block whose timer has not fired is not in the
    // table yet.
    Table::cancel(m_table->take([](const QString&, const Table::Entry&) { return true; }));
}

std::shared_ptr<QVAsyncOperation> QVRecordedOperationQueue::runningOperation() const
{
    // With more than one thread several operations may be executing; the first one in the order of
    // operations() is returned.
    for (const auto& operation : operations())
        if (operation->isExecuting())
            return operation;
    return nullptr;
}

void QVRecordedOperationQueue::cancelAllOperationsExceptForRunning()
{
    const std::shared_ptr<QVAsyncOperation> running = runningOperation();
    if (!running) {
        cancelAllOperations();
        return;
    }
    // The running operation's entry is never taken out, so it keeps its key and its finish
    // observer.
    Table::cancel(m_table->take([&](const QString&, const Table::Entry& entry) { return entry.operation != running; }));
}

// Returns a copy made under the lock: later changes to the table do not show in it, and its
// pointers keep the operations alive.
QHash<QString, std::shared_ptr<QVAsyncOperation>> QVRecordedOperationQueue::operationsTable() const
{
    QHash<QString, std::shared_ptr<QVAsyncOperation>> table;
    std::lock_guard lock(m_table->mutex);
    for (auto it = m_table->entries.cbegin(); it != m_table->entries.cend(); ++it)
        table.insert(it.key(), it->operation);
    return table;
}
