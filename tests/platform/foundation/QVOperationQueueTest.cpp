/*
 * Tests an operation queue together with the operations it runs: order, width, cancelling,
 * dependencies, exceptions, teardown and a run under heavy threading. Two kinds of operation drive
 * the tests: block operations, which end when their function returns, and ManualOperation, which
 * keeps its slot until the test ends it. Where a test needs a known backlog, it suspends the
 * queue, adds the operations and then resumes, cancels or destroys it. Running order is read from
 * a RunLog that the blocks fill on whichever thread runs them.
 */
#include "foundation/QVBlockOperation.h"
#include "foundation/QVOperationQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Bounded, so that a lost wake-up fails the test instead of hanging it.
constexpr auto kBound = 10s;
// How long a negative check ("has not started") looks. It can only miss a
// fault, never report one that is not there.
constexpr auto kGlance = 20ms;

// Asynchronous: main() returns at once and the operation stays executing
// until the test calls finish().
class ManualOperation : public QVAsyncOperation {
public:
    // The future keeps its state, so a call made after main() has run returns at once, and it may
    // be repeated.
    bool waitStarted() { return m_started.wait_for(kBound) == std::future_status::ready; }
    int mainCalls() const { return m_mainCalls.load(); }

protected:
    void main() override
    {
        // Counted before the promise is set, so a thread released by waitStarted() already sees
        // the new count.
        ++m_mainCalls;
        // A promise can be set only once: a second run of main() would throw std::future_error
        // here.
        m_startedPromise.set_value();
    }

private:
    std::atomic<int> m_mainCalls{0};
    std::promise<void> m_startedPromise;
    // Must stay below the promise: members are initialised in the order they are declared, and
    // this one takes its future from it.
    std::shared_future<void> m_started = m_startedPromise.get_future().share();
};

// Thread-safe record of what ran, in order.
class RunLog {
public:
    // The returned function keeps a pointer to this log, so the log must still exist when the
    // operation runs. The label is recorded at that moment, not when entry() is called.
    std::function<void()> entry(QString what)
    {
        return [this, what] {
            std::lock_guard lock(m_mutex);
            m_entries.push_back(what);
        };
    }
    // Returns a copy made under the lock, so a caller can compare it while workers may still
    // append.
    std::vector<QString> entries() const
    {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<QString> m_entries;
};

} // namespace

TEST(QVOperationQueue, SerialQueueRunsByPriorityThenInOrderAdded)
{
    QVOperationQueue queue("test.priority", 1, QVQualityOfService::utility);
    EXPECT_EQ(queue.name(), QStringLiteral("test.priority"));
    EXPECT_EQ(queue.maxConcurrentOperationCount(), 1);
    EXPECT_EQ(queue.qualityOfService(), QVQualityOfService::utility);

    struct Case {
        const char* name;
        QVQueuePriority priority;
    };
    // Added in an order that differs from the expected one: veryHigh comes sixth but must run
    // first, and high-1 and high-2 are separated by veryLow but must run one after the other.
    const std::vector<Case> added{
        {"normal-1", QVQueuePriority::normal}, {"high-1", QVQueuePriority::high},
        {"veryLow", QVQueuePriority::veryLow}, {"high-2", QVQueuePriority::high},
        {"normal-2", QVQueuePriority::normal}, {"veryHigh", QVQueuePriority::veryHigh},
        {"low", QVQueuePriority::low},
    };
    RunLog log;
    // Without this the worker could take normal-1 before the higher priorities were added, and the
    // order would depend on timing.
    queue.setSuspended(true);
    EXPECT_TRUE(queue.isSuspended());
    for (const Case& c : added) {
        auto operation = QVBlockOperation::make(log.entry(c.name));
        operation->setQueuePriority(c.priority);
        ASSERT_TRUE(queue.addOperation(operation));
    }
    // Operations held back by the suension count as well, although none has started.
    EXPECT_EQ(queue.operationCount(), 7);
    queue.setSuspended(false);
    ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(kBound));
    EXPECT_EQ(log.entries(), (std::vector<QString>{"veryHigh", "high-1", "high-2", "normal-1", "normal-2",
                                                   "low", "veryLow"}));
    EXPECT_EQ(queue.operationCount(), 0);
}

TEST(QVOperationQueue, AsynchronousOperationHoldsItsSlotUntilFinish)
{
    QVOperationQueue queue("test.slot", 1);
    auto waiting = std::make_shared<ManualOperation>();
    RunLog log;
    std::thread::id completionThread;
    // The default id belongs to no thread, so the comparison further down also fails if this block
    // never ran.
    waiting->setCompletionBlock([&] { completionThread = std::this_thread::get_id(); });
    auto next = QVBlockOperation::make(log.entry("next"));
    queue.addOperation(waiting);
    queue.addOperation(next);

    ASSERT_TRUE(waiting->waitStarted());
    EXPECT_TRUE(waiting->isExecuting()) << "main() returned, the run goes on";
    // Running out of time is the wanted result: the only slot is taken, although main() of the
    // first operation returned long ago.
    EXPECT_FALSE(next->waitUntilFinished(kGlance));
    // It has no dependencies, so it is ready; all it lacks is a slot.
    EXPECT_EQ(next->state(), QVAsyncOperation::State::ready);
    EXPECT_EQ(queue.operationCount(), 2);

    waiting->finish(); // on this thread, as an image processor's callback would
    EXPECT_TRUE(waiting->isFinished());
    // The id is already stored when finish() returns, which shows that the completion block ran
    // inside that call.
    EXPECT_EQ(completionThread, std::this_thread::get_id());
    ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(kBound));
    EXPECT_EQ(log.entries(), (std::vector<QString>{"next"}));
}

TEST(QVOperationQueue, WiderQueueRunsThatManyAtOnce)
{
    QVOperationQueue queue("test.width", 2);
    std::vector<std::shared_ptr<ManualOperation>> operations;
    for (int i = 0; i < 3; ++i) {
        operations.push_back(std::make_shared<ManualOperation>());
        queue.addOperation(operations.back());
    }
    // Both have to start while neither has been finished, which a queue running one operation at a
    // time could not do.
    ASSERT_TRUE(operations[0]->waitStarted());
    ASSERT_TRUE(operations[1]->waitStarted());
    EXPECT_FALSE(operations[2]->waitUntilFinished(kGlance));
    // The glance above shows only that it has not finished, and a ManualOperation does not finish
    // by itself. This count is what shows that it has not started.
    EXPECT_EQ(operations[2]->mainCalls(), 0);
    // Ending the second one first shows that a freed slot is reused even while the oldest
    // operation is still running.
    operations[1]->finish();
    ASSERT_TRUE(operations[2]->waitStarted());
    operations[0]->finish();
    operations[2]->finish();
    EXPECT_TRUE(queue.waitUntilAllOperationsAreFinished(kBound));
}

TEST(QVAsyncOperation, CompletionAndObserversRunOnceOnTheFinishingThread)
{
    auto operation = std::make_shared<ManualOperation>();
    // Atomic because the callbacks run on whichever of the four finishing threads gets there
    // first.
    std::atomic<int> completions{0};
    std::atomic<int> observed{0};
    std::atomic<int> removedObserverCalls{0};
    operation->setCompletionBlock([&] { ++completions; });
    EXPECT_NE(operation->addFinishObserver([&](QVAsyncOperation& finished) {
        EXPECT_TRUE(finished.isFinished());
        EXPECT_EQ(completions.load(), 1) << "the completion block runs first";
        ++observed;
    }),
              0u);
    // Taken out again before the start, so its counter must stay at 0 while the other observer
    // still runs.
    const quint64 removed = operation->addFinishObserver([&](QVAsyncOperation&) { ++removedObserverCalls; });
    operation->removeFinishObserver(removed);

    // main() has returned by the time start() does, so the count can be checked without
    // waitStarted().
    operation->start(); // outside any queue: on this thread
    EXPECT_EQ(operation->mainCalls(), 1);
    // Four threads race to end one operation. Just one may win; a second winner would push the
    // counters below past 1.
    std::vector<std::thread> finishers;
    for (int i = 0; i < 4; ++i)
        finishers.emplace_back([&] { operation->finish(); });
    for (std::thread& finisher : finishers)
        finisher.join();
    // One more attempt after the race, through the other ending call, must change nothing either.
    operation->complete();

    // With no time to wait, this passes only if the operation is already finished once the threads
    // are joined.
    EXPECT_TRUE(operation->waitUntilFinished(0ms));
    EXPECT_EQ(completions.load(), 1);
    EXPECT_EQ(observed.load(), 1);
    EXPECT_EQ(removedObserverCalls.load(), 0);
    EXPECT_EQ(operation->addFinishObserver([](QVAsyncOperation&) {}), 0u) << "too late: already finished";

    operation->start(); // a second start is refused
    EXPECT_EQ(operation->mainCalls(), 1);
}

TEST(QVOperationQueue, CancelledBeforeStartFinishesWithoutMainEvenWhenSuspended)
{
    QVOperationQueue queue("test.cancel", 1);
    // Never resumed in this test, so the queue cannot drain by running its operations in the
    // normal way.
    queue.setSuspended(true);
    auto cancelled = std::make_shared<ManualOperation>();
    int completions = 0;
    cancelled->setCompletionBlock([&] { ++completions; });
    auto untouched = QVBlockOperation::make([] {});
    queue.addOperation(cancelled);
    queue.addOperation(untouched);

    queue.cancelAllOperations();
    EXPECT_TRUE(cancelled->isCancelled());
    // The queue is still suspended here. Cancelled operations must be finished all the same, or
    // this wait would run out.
    ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(kBound));
    EXPECT_TRUE(cancelled->isFinished());
    EXPECT_EQ(cancelled->mainCalls(), 0);
    // The completion block runs even though main() was skipped, so code that relies on it hears of
    // the end in either case.
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(untouched->isFinished());

    // Outside a queue: cancelling makes an operation ready whatever it waits for.
    auto blocker = std::make_shared<ManualOperation>();
    auto waiting = std::make_shared<ManualOperation>();
    // The blocker is never started, so only the cancel below can make this operation ready.
    waiting->addDependency(blocker);
    EXPECT_FALSE(waiting->isReady());
    waiting->cancel();
    EXPECT_TRUE(waiting->isReady());
}

TEST(QVOperationQueue, CancellingARunningAsynchronousOperationOnlyMarksIt)
{
    QVOperationQueue queue("test.cancel-running", 1);
    auto running = std::make_shared<ManualOperation>();
    auto next = QVBlockOperation::make([] {});
    queue.addOperation(running);
    queue.addOperation(next);
    ASSERT_TRUE(running->waitStarted());

    running->cancel();
    EXPECT_TRUE(running->isCancelled());
    EXPECT_TRUE(running->isExecuting()) << "it decides at its own cancel points";
    // The cancelled run still occupies the only slot, so next cannot have had its turn.
    EXPECT_FALSE(next->waitUntilFinished(kGlance));

    running->complete(); // what an operation does once it sees the flag
    EXPECT_TRUE(next->waitUntilFinished(kBound));
}

TEST(QVOperationQueue, DependenciesAcrossQueuesAndCancelledDependencies)
{
    QVOperationQueue first("test.first", 1);
    QVOperationQueue second("test.second", 1);
    RunLog log;
    // Holds back the dependency's queue while the dependent's queue is free to run, so nothing but
    // the dependency can keep processing from starting.
    first.setSuspended(true);
    auto loading = QVBlockOperation::make(log.entry("loading"));
    auto processing = QVBlockOperation::make(log.entry("processing"));
    processing->addDependency(loading);
    processing->addDependency(loading); // once is enough
    processing->addDependency(processing); // ignored
    // Of the three calls above one counts. Had the last been kept, processing would wait for its
    // own end and never start.
    EXPECT_EQ(processing->dependencies().size(), 1u);
    // Queued before its dependency is in any queue: the link is between the two operations and
    // does not rely on the order of adding.
    second.addOperation(processing);
    first.addOperation(loading);

    EXPECT_FALSE(processing->isReady());
    EXPECT_FALSE(processing->waitUntilFinished(kGlance));
    // The end of loading on one queue has to wake the worker of the other.
    first.setSuspended(false);
    ASSERT_TRUE(processing->waitUntilFinished(kBound));
    EXPECT_EQ(log.entries(), (std::vector<QString>{"loading", "processing"}));

    // A dependency cancelled before it starts never does its work: it does not block.
    first.setSuspended(true);
    auto dropped = QVBlockOperation::make(log.entry("dropped"));
    auto afterDropped = QVBlockOperation::make(log.entry("after dropped"));
    afterDropped->addDependency(dropped);
    second.addOperation(afterDropped);
    first.addOperation(dropped);
    // Its queue is still suspended, so this cancel is the only thing that can release
    // afterDropped.
    dropped->cancel();
    ASSERT_TRUE(afterDropped->waitUntilFinished(kBound));

    // One cancelled while it runs still has to finish first.
    first.setSuspended(false);
    auto busy = std::make_shared<ManualOperation>();
    auto afterBusy = QVBlockOperation::make(log.entry("after busy"));
    afterBusy->addDependency(busy);
    second.addOperation(afterBusy);
    first.addOperation(busy);
    ASSERT_TRUE(busy->waitStarted());
    // Unlike dropped, this operation has begun and may still be working, so its dependent has to
    // wait for the real end.
    busy->cancel();
    EXPECT_FALSE(afterBusy->waitUntilFinished(kGlance));
    busy->complete();
    ASSERT_TRUE(afterBusy->waitUntilFinished(kBound));
    // The label "dropped" is missing because that operation was finished without running its
    // block.
    EXPECT_EQ(log.entries(), (std::vector<QString>{"loading", "processing", "after dropped", "after busy"}));
}

TEST(QVOperationQueue, WaitingIsBoundedAndRefusedFromItsOwnOperations)
{
    QVOperationQueue queue("test.wait", 1);
    auto stuck = std::make_shared<ManualOperation>();
    queue.addOperation(stuck);
    // From here on stuck holds the only slot, so the 1 ms wait below must run out and return
    // false.
    ASSERT_TRUE(stuck->waitStarted());
    EXPECT_FALSE(queue.waitUntilAllOperationsAreFinished(1ms));

    std::promise<bool> fromInside;
    auto inside = QVBlockOperation::make([&] {
        EXPECT_TRUE(queue.isCurrent());
        fromInside.set_value(queue.waitUntilAllOperationsAreFinished(kBound));
    });
    queue.addOperation(inside);
    // Frees the slot for inside, which then puts its question from the queue's own worker.
    stuck->finish();
    std::future<bool> answer = fromInside.get_future();
    ASSERT_EQ(answer.wait_for(kBound), std::future_status::ready);
    EXPECT_FALSE(answer.get()) << "it would have waited for itself";
    EXPECT_TRUE(queue.waitUntilAllOperationsAreFinished(kBound));
    // The answer depends on the calling thread: true within the block above, false here on the
    // test's thread.
    EXPECT_FALSE(queue.isCurrent());
}

TEST(QVOperationQueue, RefusesOperationsItCannotRun)
{
    QVOperationQueue queue("test.refuse", 1);
    QVOperationQueue other("test.other", 1);
    // Keeps queued in this queue for the whole test. Had it run, it would be refused for being
    // finished and not for belonging to a queue.
    other.setSuspended(true);
    auto queued = QVBlockOperation::make([] {});
    ASSERT_TRUE(other.addOperation(queued));
    auto finished = QVBlockOperation::make([] {});
    // Runs on this thread outside any queue, so it is finished before it is offered.
    finished->start();

    EXPECT_FALSE(queue.addOperation(nullptr));
    EXPECT_FALSE(queue.addOperation(queued)) << "already in another queue";
    EXPECT_FALSE(other.addOperation(queued)) << "already in this queue";
    EXPECT_FALSE(queue.addOperation(finished));
    // A refusal must leave nothing behind: after four failed calls this queue is empty and the
    // other one still holds queued just once.
    EXPECT_EQ(queue.operationCount(), 0);
    EXPECT_EQ(other.operationCount(), 1);
}

TEST(QVOperationQueue, ThrowingOperationFinishesAndTheQueueGoesOn)
{
    QVOperationQueue queue("test.throw", 1);
    auto throwing = QVBlockOperation::make([] { throw std::runtime_error("decoder failed"); });
    bool completed = false;
    throwing->setCompletionBlock([&] { completed = true; });
    // Added before the throwing operation, and all three share one priority, so the order is
    // after, throwing, last. It is last that shows whether the worker outlived the exception.
    auto after = queue.addOperationWithBlock([] {});
    queue.addOperation(throwing);
    ASSERT_TRUE(after);
    auto last = queue.addOperationWithBlock([] {});
    ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(kBound));
    // An exception ends the operation like a normal return does: the state is finished and the
    // completion block has run.
    EXPECT_TRUE(throwing->isFinished());
    EXPECT_TRUE(completed);
    EXPECT_TRUE(last->isFinished());
}

TEST(QVOperationQueue, ThrowingCompletionOrObserverStillReleasesTheQueue)
{
    // Whatever throws after the work, the operation must still count as
    // finished for its waiters and give its queue's slot back.
    struct Case {
        const char* name;
        bool completionThrows;
        bool observerThrows;
    };
    // Each case has its own queue, so a slot lost in one cannot disturb the next.
    for (const Case& c : {Case{"completion", true, false}, Case{"observer", false, true}, Case{"both", true, true}}) {
        SCOPED_TRACE(c.name);
        QVOperationQueue queue("test.throwlate", 1);
        auto operation = QVBlockOperation::make([] {});
        operation->setCompletionBlock([&] {
            if (c.completionThrows)
                throw std::runtime_error("completion failed");
        });
        std::atomic<int> observersRun{0};
        // This observer may throw and the one added after it does not, so a count of 2 means that
        // the exception did not cut the notifications short.
        operation->addFinishObserver([&](QVAsyncOperation&) {
            ++observersRun;
            if (c.observerThrows)
                throw std::runtime_error("observer failed");
        });
        operation->addFinishObserver([&](QVAsyncOperation&) { ++observersRun; });
        ASSERT_TRUE(queue.addOperation(operation));
        auto next = queue.addOperationWithBlock([] {});
        ASSERT_TRUE(next);
        EXPECT_TRUE(operation->waitUntilFinished(kBound));
        EXPECT_TRUE(next->waitUntilFinished(kBound)) << "the slot was never given back";
        EXPECT_TRUE(queue.waitUntilAllOperationsAreFinished(kBound));
        // Read only after the queue has drained, because an operation may count as finished for
        // its waiters before its observers are through.
        EXPECT_EQ(observersRun.load(), 2);
    }

    // An ending step of a subclass that throws before finishing, on the path of
    // an operation cancelled before it started.
    struct ThrowingComplete : QVBlockOperation {
        ThrowingComplete() : QVBlockOperation([] {}) {}
        // Never calls the base version, so the operation can reach its end only if the code
        // calling this handles the exception and finishes it.
        void complete() override { throw std::runtime_error("cleanup failed"); }
    };
    QVOperationQueue queue("test.throwcomplete", 1);
    // Makes sure that the cancel comes before the start; otherwise the block might run first and a
    // different path would be tested.
    queue.setSuspended(true);
    auto cancelled = std::make_shared<ThrowingComplete>();
    ASSERT_TRUE(queue.addOperation(cancelled));
    auto next = queue.addOperationWithBlock([] {});
    cancelled->cancel();
    queue.setSuspended(false);
    EXPECT_TRUE(cancelled->waitUntilFinished(kBound));
    EXPECT_TRUE(next->waitUntilFinished(kBound));
}

TEST(QVOperationQueue, DestroyingTheQueueFinishesPendingOperationsWithoutRunningThem)
{
    // The test keeps its own reference, so the operation can still be inspected once the queue is
    // gone.
    auto pending = std::make_shared<ManualOperation>();
    bool completed = false;
    pending->setCompletionBlock([&] { completed = true; });
    {
        QVOperationQueue queue("test.destroy", 1);
        // On a running queue main() could start, and nobody here would then call finish().
        queue.setSuspended(true);
        queue.addOperation(pending);
    }
    // There is no wait before these checks: the destructor has to finish what is pending before it
    // returns.
    EXPECT_TRUE(pending->isFinished());
    EXPECT_TRUE(pending->isCancelled());
    EXPECT_EQ(pending->mainCalls(), 0);
    EXPECT_TRUE(completed);
}

TEST(QVOperationQueue, AnOperationMayDestroyItsOwnQueue)
{
    // The queue's owner can go away from inside the queue's own work (a
    // manager torn down by its last task); the worker must not wait for itself.
    auto* queue = new QVOperationQueue("test.selfdestroy", 1);
    // Both operations must be queued before the destroyer runs, since the queue cannot be used
    // after that.
    queue->setSuspended(true);
    auto pending = std::make_shared<ManualOperation>();
    std::promise<void> destroyed;
    auto destroyer = QVBlockOperation::make([&] {
        // Runs on the queue's own worker. The pointer is dangling from here on, for this block and
        // for the test.
        delete queue;
        // Reached only if the destructor returns, so one that waited for its own worker shows up
        // as a timeout below.
        destroyed.set_value();
    });
    // Puts the destroyer ahead of pending. The other way round, pending would hold the only slot
    // and the queue would never be deleted.
    destroyer->setQueuePriority(QVQueuePriority::high);
    ASSERT_TRUE(queue->addOperation(destroyer));
    ASSERT_TRUE(queue->addOperation(pending));
    queue->setSuspended(false);
    ASSERT_EQ(destroyed.get_future().wait_for(kBound), std::future_status::ready);
    // The operation must still be marked finished after its block returns, when its queue no
    // longer exists.
    EXPECT_TRUE(destroyer->waitUntilFinished(kBound));
    EXPECT_TRUE(pending->waitUntilFinished(kBound)) << "what had not started is cancelled and finished";
    EXPECT_TRUE(pending->isCancelled());
    EXPECT_EQ(pending->mainCalls(), 0);
}

TEST(QVOperationQueue, StressManyThreadsAddingCancellingAndFinishing)
{
    constexpr int kWidth = 2;
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 500;
    QVOperationQueue serial("test.stress.serial", 1);
    QVOperationQueue wide("test.stress.wide", kWidth);

    // Ties a queue to its allowed width and to counters of the overlap really seen. Only block
    // operations are counted, not manual ones, so the maximum can miss an excess but never invent
    // one.
    struct Lane {
        QVOperationQueue& queue;
        int width;
        std::atomic<int> executingNow{0};
        std::atomic<int> maxExecuting{0};
    };
    Lane lanes[2] = {{serial, 1}, {wide, kWidth}};
    std::atomic<int> completions{0};
    std::mutex asyncMutex;
    std::vector<std::shared_ptr<ManualOperation>> asyncOperations;
    std::mutex allMutex;
    std::vector<std::shared_ptr<QVAsyncOperation>> all;

    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            // Seeded with the producer's number, so each thread repeats its choices from run to
            // run; only the interleaving varies.
            std::mt19937 random(p);
            std::shared_ptr<QVAsyncOperation> previous;
            for (int i = 0; i < kPerProducer; ++i) {
                Lane& lane = lanes[random() % 2];
                std::shared_ptr<QVAsyncOperation> operation;
                if (random() % 4 == 0) {
                    auto manual = std::make_shared<ManualOperation>();
                    std::lock_guard lock(asyncMutex);
                    // Listed before it is queued, so the finisher can find it as soon as it
                    // starts. An unlisted one would keep its slot for good.
                    asyncOperations.push_back(manual);
                    operation = manual;
                } else {
                    operation = QVBlockOperation::make([&lane] {
                        const int now = ++lane.executingNow;
                        int seen = lane.maxExecuting.load();
                        // Raises the maximum without a lock. A failed exchange loads the stored
                        // value into seen: with now 2 and seen 0, if another thread stores 1
                        // first, seen becomes 1 and the next try stores 2. The loop ends once the
                        // maximum is at least now.
                        while (now > seen && !lane.maxExecuting.compare_exchange_weak(seen, now)) {
                        }
                        --lane.executingNow;
                    });
                }
                // Yields -8, -4, 0, 4 or 8; a draw of 3 gives 3 * 4 - 8 = 4. The cast does not
                // check that the enum has such a value.
                operation->setQueuePriority(static_cast<QVQueuePriority>(static_cast<int>(random() % 5) * 4 - 8));
                operation->setCompletionBlock([&] { ++completions; });
                // Links only to the operation this thread made just before, so no cycle can form.
                // That one may sit in the other queue or be cancelled.
                if (previous && random() % 3 == 0)
                    operation->addDependency(previous);
                {
                    std::lock_guard lock(allMutex);
                    all.push_back(operation);
                }
                // A failed ASSERT leaves only this lambda: the producer stops adding, and the
                // completion total at the end falls short.
                ASSERT_TRUE(lane.queue.addOperation(operation));
                // By now the operation may be queued, running or finished, so the cancel can meet
                // it in different states.
                if (random() % 5 == 0)
                    operation->cancel();
                if (random() % 50 == 0)
                    lanes[random() % 2].queue.cancelAllOperations();
                previous = operation;
            }
        });
    }
    // Finishes asynchronous operations from another thread as they start.
    std::atomic<bool> producing{true};
    std::thread finisher([&] {
        for (;;) {
            // Collected under the lock but finished outside it, because finish() runs completion
            // blocks on this thread and the producers need the lock to go on.
            std::vector<std::shared_ptr<ManualOperation>> started;
            {
                std::lock_guard lock(asyncMutex);
                // Nothing is removed from this list; operations ended in an earlier pass are
                // skipped by their state.
                for (const auto& operation : asyncOperations)
                    if (operation->isExecuting())
                        started.push_back(operation);
            }
            for (const auto& operation : started)
                operation->finish();
            // The flag must be read before the counts. Once it is false nothing more is added, so
            // empty queues stay empty; read last, an operation could slip in between.
            if (!producing.load() && serial.operationCount() == 0 && wide.operationCount() == 0)
                return;
            std::this_thread::yield();
        }
    });
    for (std::thread& producer : producers)
        producer.join();
    // Cleared only after the producers are joined, or the finisher could leave while manual
    // operations are still being added.
    producing = false;
    finisher.join();

    ASSERT_TRUE(serial.waitUntilAllOperationsAreFinished(kBound));
    ASSERT_TRUE(wide.waitUntilAllOperationsAreFinished(kBound));
    std::lock_guard lock(allMutex);
    for (const auto& operation : all)
        ASSERT_TRUE(operation->isFinished());
    // 4 * 500 = 2000, one for each operation, whether it ran, was cancelled before its start or
    // while running.
    EXPECT_EQ(completions.load(), kProducers * kPerProducer);
    for (const Lane& lane : lanes)
        EXPECT_LE(lane.maxExecuting.load(), lane.width) << lane.queue.name().toStdString();
}
