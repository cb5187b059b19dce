// The decode-ahead pool: its window, its order, what it skips, and early
// thumbnails that are exactly the turn's own.
#include "library/loading/QVDecodeAheadPool.h"
#include "library/loading/QVImageLoadingOperation.h"

#include "foundation/QVAlternateSignalStack.h"
#include "foundation/QVOperationQueue.h"
#include "library/tasks/QVImageTaskParams.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Records when the pool starts it; keeps its slot until the test lets it go.
class Recorder : public QVAsyncOperation, public QVDecodeAheadable {
public:
    // The log and the mutex are held by reference and shared by the Recorders of a test, so both
    // have to outlive the operations. That is why the test declares them before the pool and the
    // operations.
    Recorder(QStringList& log, std::mutex& mutex, QString name, bool eligible = true)
        : m_log(log), m_mutex(mutex), m_name(std::move(name)), m_eligible(eligible)
    {
    }
    bool canDecodeAhead() const override { return m_eligible; }
    bool startDecodingAhead(std::shared_ptr<QVDecodeAheadSlot> slot, QVThreadPool&) override
    {
        // The lock protects the log that the Recorders share. done() doesn't take it: dropping a
        // slot lets the pool start the next Recorder, which locks this same non-recursive mutex
        // and would deadlock if done() held it.
        std::lock_guard lock(m_mutex);
        m_log << m_name;
        // Holding the slot is what keeps this operation's place in the window. Were it dropped on
        // return, the place would be free at once and the pool would run through its waiting
        // operations without a pause.
        m_slot = std::move(slot);
        return true;
    }
    void done() { m_slot.reset(); }

protected:
    void main() override { complete(); }

private:
    QStringList& m_log;
    std::mutex& m_mutex;
    QString m_name;
    bool m_eligible;
    std::shared_ptr<QVDecodeAheadSlot> m_slot;
};

// Decodes ahead on the pool's threads and tells whether its thread had an
// alternate signal stack there.
class StackProbe : public QVAsyncOperation, public QVDecodeAheadable {
public:
    // A promise can be answered once, so a probe is good for one decode only; a second set_value
    // would throw on the pool's thread.
    std::promise<bool> answer;
    bool canDecodeAhead() const override { return true; }
    bool startDecodingAhead(std::shared_ptr<QVDecodeAheadSlot> slot, QVThreadPool& threads) override
    {
        // The task keeps a copy of the slot, so the place stays taken while it runs, but only a
        // raw pointer to the probe. The test has to keep the probe alive until the task is over.
        threads.start([this, slot] { answer.set_value(QVHasAlternateSignalStack()); });
        return true;
    }

protected:
    void main() override { complete(); }
};

} // namespace

TEST(QVDecodeAheadPool, ItsThreadsHaveAnAlternateSignalStack)
{
    auto pool = QVDecodeAheadPool::create(1);
    auto probe = std::make_shared<StackProbe>();
    std::future<bool> answer = probe->answer.get_future();
    pool->enqueue(probe);
    ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(answer.get()) << "a stack overflow there would go unrecorded";
    // The future can become ready while the thread is still inside set_value, so the test waits
    // for the thread before the probe and its promise are destroyed.
    pool->waitForThreads();
}

TEST(QVDecodeAheadPool, TakesOperationsInQueueOrderWithinItsWindow)
{
    QStringList started;
    std::mutex mutex;
    auto pool = QVDecodeAheadPool::create(2);
    std::vector<std::shared_ptr<Recorder>> ops;
    for (const char* name : {"a", "b", "c", "d", "e", "f"})
        ops.push_back(std::make_shared<Recorder>(started, mutex, name));
    // This one sits between "a" and "b" in the queue but must neither start nor count: the six
    // others alone make up the 2 active and 4 waiting below.
    auto ineligible = std::make_shared<Recorder>(started, mutex, "full-size", false);
    pool->enqueue(ops[0]);
    pool->enqueue(ineligible);
    for (size_t i = 1; i < ops.size(); ++i)
        pool->enqueue(ops[i]);
    // With a window of two, "a" and "b" take the places and "c" to "f" wait. No wait comes before
    // this check, so the starts have to happen within enqueue.
    EXPECT_EQ(started, (QStringList{"a", "b"}));
    EXPECT_EQ(pool->activeCount(), 2);
    EXPECT_EQ(pool->waitingCount(), 4);

    // A cancelled one and one that is gone are skipped when their place comes.
    ops[2]->cancel();
    // The vector held the test's only reference to "d". The pool must therefore not keep a waiting
    // operation alive, or "d" would still be there to start.
    ops[3].reset();
    // One freed place passes over "c" (cancelled) and "d" (gone) and goes to "e", before done()
    // returns.
    ops[0]->done();
    EXPECT_EQ(started, (QStringList{"a", "b", "e"}));
    // This place goes to "f", the last one waiting, so the place freed next by "e" stays empty and
    // only "f" is active until it is done.
    ops[1]->done();
    ops[4]->done();
    EXPECT_EQ(started, (QStringList{"a", "b", "e", "f"}));
    ops[5]->done();
    EXPECT_EQ(pool->activeCount(), 0);
    EXPECT_EQ(pool->waitingCount(), 0);
}

TEST(QVDecodeAheadPool, EarlyThumbnailsAreTheTurnsOwnAndKeepTheQueueOrder)
{
    const QString dir = vantorel::test::makeTempDir();
    QStringList paths;
    for (int i = 0; i < 6; ++i) {
        QImage image(1600, 1200, QImage::Format_RGB32);
        // Hues of 0, 50 and so on up to 250 make each photo different, so a thumbnail handed to
        // the wrong operation would fail the comparison at the end.
        image.fill(QColor::fromHsv(i * 50, 180, 200));
        paths << QStringLiteral("%1/p%2.jpg").arg(dir).arg(i);
        ASSERT_TRUE(image.save(paths.last(), nullptr, 80));
    }
    auto pool = QVDecodeAheadPool::create(3);
    QVOperationQueue queue(QStringLiteral("test.ahead"), 1);
    std::mutex mutex;
    QStringList called;
    std::vector<std::shared_ptr<QVImageLoadingOperation>> ops;
    for (const QString& path : paths) {
        auto op = std::make_shared<QVImageLoadingOperation>(QVImageTaskParams::imageTaskParamsWithImagePath(path, 0, 3),
                                                            QVImageTaskOperation::ProcessorFactory());
        // The path is captured by value because the loop variable is gone when the callback runs.
        // The mutex is there because callbacks run away from this thread.
        op->addCallback([&mutex, &called, path] {
            std::lock_guard lock(mutex);
            called << path;
        });
        ops.push_back(op);
        pool->enqueue(op);
    }
    // The count is 3 however fast the decodes are, which holds only if a finished decode keeps its
    // place until its operation's turn.
    EXPECT_EQ(pool->activeCount(), 3);
    ops[4]->cancel(); // a cell that scrolled away before its turn
    // No operation has been queued yet, so the thumbnails in the window are finished before the
    // first turn comes and the turns find early results to use.
    pool->waitForThreads();
    // The cancelled operation is queued as well; it has to finish like the others, without calling
    // back.
    for (const auto& op : ops)
        queue.addOperation(op);
    for (const auto& op : ops)
        ASSERT_TRUE(op->waitUntilFinished(20s));

    QStringList expected = paths;
    expected.removeAt(4);
    EXPECT_EQ(called, expected);
    for (int i = 0; i < 6; ++i) {
        if (i == 4)
            continue;
        // QImage compares by content, so an early thumbnail must equal one made directly, pixel
        // for pixel. At 4:3 a height of 264 gives a width of 264 * 4 / 3 = 352.
        EXPECT_EQ(ops[i]->loadedImage(), QVImageLoadingOperation::thumbnailAtPath(paths[i], 0)) << i;
        EXPECT_EQ(ops[i]->loadedImage().size(), QSize(352, 264));
    }
    EXPECT_EQ(pool->activeCount(), 0);
}

TEST(QVDecodeAheadPool, CancelsFromAnotherThreadWhileTheQueueRuns)
{
    const QString dir = vantorel::test::makeTempDir();
    QImage image(900, 600, QImage::Format_RGB32);
    image.fill(QColor(90, 120, 150));
    const QString path = dir + "/p.jpg";
    ASSERT_TRUE(image.save(path, nullptr, 80));
    auto pool = QVDecodeAheadPool::create(4);
    QVOperationQueue queue(QStringLiteral("test.ahead.stress"), 1);
    std::vector<std::shared_ptr<QVImageLoadingOperation>> ops;
    // Atomics can't be moved, so the vector gets its full size at once and doesn't grow. Each
    // counter starts at zero.
    std::vector<std::atomic<int>> calls(40);
    for (int i = 0; i < 40; ++i) {
        auto op = std::make_shared<QVImageLoadingOperation>(QVImageTaskParams::imageTaskParamsWithImagePath(path, 0, 3),
                                                            QVImageTaskOperation::ProcessorFactory());
        op->addCallback([&calls, i] { ++calls[i]; });
        ops.push_back(op);
        pool->enqueue(op);
        // Each operation is queued right after it is offered to the pool, so turns come while
        // early decodes are waiting, running or done.
        queue.addOperation(op);
    }
    // Cancels 0, 3, 6 and so on up to 39, 14 of the 40, at whatever stage each has reached.
    std::thread canceller([&ops] {
        for (int i = 0; i < 40; i += 3)
            ops[i]->cancel();
    });
    canceller.join();
    for (const auto& op : ops)
        ASSERT_TRUE(op->waitUntilFinished(30s));
    // A cancel may land before or after the callback, so a cancelled operation may have called
    // zero times or once, but no operation may call twice.
    for (int i = 0; i < 40; ++i)
        EXPECT_LE(calls[i].load(), 1) << i;
    // Starts at 1 because 0 is among the cancelled. The 26 left alone must each have called
    // exactly once.
    for (int i = 1; i < 40; ++i)
        if (i % 3 != 0)
            EXPECT_EQ(calls[i].load(), 1) << i;
    // A decode still under way could hold a place, so the threads are waited for before the count
    // is read.
    pool->waitForThreads();
    EXPECT_EQ(pool->activeCount(), 0);
}
