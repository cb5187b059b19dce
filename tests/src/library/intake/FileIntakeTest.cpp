/*
 * Exercises the ways files come in from outside: dropped URLs, raw image data, promised files, and
 * the timers that watch for them. Time comes from a QVManualClock, so after the immediate first
 * tick nothing periodic happens until a test calls advance(). Work queues are replaced by one that
 * runs tasks on the spot or one drained by hand, which makes the order of events exact. Queues,
 * folder and delegate are normally set before start(), since that call already makes the first
 * scan. For promises, the drag names its files, a directory scanner watches the folder, and the
 * fetcher answers once all accepted names have appeared.
 */
#include "library/intake/PasteboardAdditions.h"
#include "library/intake/QVDroppedImageWriter.h"
#include "library/intake/QVFilePromiseDragSource.h"
#include "library/intake/QVFilePromisesFetcher.h"
#include "library/intake/QVFileTimedCollector.h"
#include "library/intake/QVPeriodicDirectoryScanner.h"
#include "library/intake/QVSafeFileName.h"

#include "foundation/QVError.h"
#include "foundation/QVManualClock.h"
#include "foundation/QVNotificationCenter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

using namespace std::chrono_literals;
using vantorel::test::makeTempDir;

namespace {

// Runs the task inside the call that queues it, so its effects are visible as soon as start() or
// advance() returns.
const QVBackgroundRunner::Queue inlineQueue = [](std::function<void()> fn) { fn(); };

// Creates missing parent folders too, so a test can name a nested file directly. The file is
// closed when it goes out of scope and therefore exists complete on return.
QString touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x");
    return path;
}

// Keeps the parent folder and the file name, so root + "/drop/a.jpg" becomes "drop/a.jpg" and
// expectations do not depend on the temporary path.
QStringList names(const QStringList& paths)
{
    QStringList result;
    for (const QString& path : paths)
        result.append(QDir(QFileInfo(path).absolutePath()).dirName() + "/" + QFileInfo(path).fileName());
    return result;
}

TEST(DroppedURLs, FolderOpensOneLevelAndExtensionsCompareLowerCased)
{
    const QString root = makeTempDir();
    touch(root + "/drop/a.jpg");
    touch(root + "/drop/B.JPG");
    touch(root + "/drop/notes.txt");
    touch(root + "/drop/sub/deep.jpg");
    touch(root + "/single.tif");
    touch(root + "/upper.TIF");

    const QStringList types = {"jpg", "TIF"}; // a declaration in capitals accepts nothing
    // The file's extension is lowered and then looked up in the list as written. B.JPG becomes
    // "jpg" and matches; single.tif and upper.TIF both become "tif", which is not "TIF". Depth 1
    // covers the contents of drop but not drop/sub, so deep.jpg stays out. Capitals sort first,
    // hence B before a.
    EXPECT_EQ(names(validateURLs({root + "/drop", root + "/single.tif", root + "/upper.TIF"}, types, 1)),
              QStringList({"drop/B.JPG", "drop/a.jpg"}));
    EXPECT_TRUE(validateURLs({root + "/drop"}, types, 0).isEmpty()) << "a folder at depth 0 is no photo";
    EXPECT_TRUE(validateURLs({root + "/missing"}, types, 1).isEmpty());

    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(root + "/drop"), QUrl("https://example.invalid/a.jpg")});
    EXPECT_EQ(names(validURLs(drop)), QStringList({"drop/B.JPG", "drop/a.jpg"})) << "remote URLs are not files";
}

TEST(SafeFileName, KeepsOnlyTheLastComponent)
{
    // Both kinds of slash separate components. A trailing slash is ignored, so "dir/" gives "dir",
    // but a last component of dots is not skipped to reach the one before it: "x/.." gives an
    // empty name, not "x".
    const struct {
        const char* given;
        const char* kept;
    } rows[] = {{"photo.jpg", "photo.jpg"}, {"../../etc/passwd", "passwd"}, {"/abs/x.png", "x.png"},
                {"dir/", "dir"},            {"a\\b.jpg", "b.jpg"},           {".", ""},
                {"..", ""},                 {"x/..", ""},                    {"", ""}};
    for (const auto& row : rows)
        EXPECT_EQ(QVSafeFileName(row.given), QString(row.kept)) << row.given;
    // The zero character is removed and the rest kept, rather than ending the name there. It is
    // added as a QChar because a literal would stop at it.
    EXPECT_EQ(QVSafeFileName(QString("a") + QChar(0) + "b.jpg"), QStringLiteral("ab.jpg"));
}

TEST(DroppedImageData, WrittenToAPrivateFolderUnderASafeName)
{
    QVDroppedImageWriter writer(makeTempDir());
    QMimeData data;
    data.setData("image/png", "PNGBYTES");
    const auto first = writer.writeImageFromMimeData(data, "../../escape.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(QFileInfo(*first).absolutePath(), writer.directoryPath());
    EXPECT_EQ(QFileInfo(*first).fileName(), QStringLiteral("escape.png"));
    const auto second = writer.writeImageFromMimeData(data, "escape.png");
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *first) << "an earlier drop's file is never overwritten";
    // ".." leaves no usable name, so the writer has to supply one, with the extension taken from
    // the image type.
    const auto unnamed = writer.writeImageFromMimeData(data, "..");
    ASSERT_TRUE(unnamed);
    EXPECT_TRUE(QFileInfo(*unnamed).fileName().endsWith(".png"));

    // The mask selects bits that must be off for group and others; the owner's own rights are not
    // compared.
    EXPECT_EQ(QFileInfo(writer.directoryPath()).permissions() & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther |
                                                                 QFile::WriteGroup | QFile::ExeOther),
              QFileDevice::Permissions());
    QFile file(*first);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("PNGBYTES"));

    QMimeData text;
    text.setText("no image");
    // Data without an image gives no path, and neither does an extension that is not an image
    // type, even when there are bytes to write.
    EXPECT_FALSE(writer.writeImageFromMimeData(text));
    EXPECT_FALSE(writer.writeImageData("bytes", "exe"));
}

TEST(PeriodicService, FirstTickAtOnceThenEveryWholeHundredth)
{
    QVManualClock clock;
    auto service = std::make_shared<QVPeriodicBackgroundService>(&clock);
    service->setRunQueue(inlineQueue);
    EXPECT_EQ(service->updateRate(), 1.0);
    // The rate is in seconds and is brought to whole hundredths, so 0.505 acts as 500 ms. With the
    // tick at the start, ticks fall at 0, 500, 1000 and 1500 ms.
    service->setUpdateRate(0.505);
    int ticks = 0;
    service->startTimerForKey("k", [&] { ++ticks; }, false);
    EXPECT_EQ(ticks, 1);
    clock.advance(499ms);
    EXPECT_EQ(ticks, 1);
    clock.advance(1ms);
    EXPECT_EQ(ticks, 2);
    // One long advance delivers each tick that falls due within it, here those at 1000 and 1500
    // ms.
    clock.advance(1000ms);
    EXPECT_EQ(ticks, 4);

    // Re-arming takes the new rate from now, without a second timer.
    service->setUpdateRate(2.0);
    // Starting a key that is already running replaces its callback and ticks at once: 4 + 10 = 14.
    // The next tick comes 2000 ms later and gives 24; a surviving old timer would have added
    // single steps in between.
    service->startTimerForKey("k", [&] { ticks += 10; }, false);
    EXPECT_EQ(ticks, 14);
    clock.advance(1999ms);
    EXPECT_EQ(ticks, 14);
    clock.advance(1ms);
    EXPECT_EQ(ticks, 24);

    service->stopTimerForKey("k");
    // Stopping a key that was never started has no effect.
    service->stopTimerForKey("unknown");
    clock.advance(10s);
    EXPECT_EQ(ticks, 24);
}

// Stores each scan as a separate list, so a test can check how many there were as well as what
// they found.
class RecordingScannerDelegate : public QVPeriodicDirectoryScannerDelegate {
public:
    void scannerDidTrackFilePaths(QVPeriodicDirectoryScanner&, const QStringList& paths) override { scans.append(paths); }
    QList<QStringList> scans;
};

TEST(DirectoryScanner, ListsVisibleEntriesAndSubfolderContentsOrReportsNoFolder)
{
    QVManualClock clock;
    QVNotificationCenter center;
    QList<QVError> errors;
    auto token = center.addObserver(QVPeriodicDirectoryScanner::kProcessingErrorNotification, {},
                                    [&](const QVNotification& n) { errors.append(n.object.value<QVError>()); });
    RecordingScannerDelegate delegate;
    auto scanner = std::make_shared<QVPeriodicDirectoryScanner>(&clock, &center);
    EXPECT_EQ(scanner->updateRate(), 15.0);
    EXPECT_EQ(scanner->runQueueName(), QStringLiteral("com.vntr.QVPeriodicDirectoryScanner"));
    // With both queues inline, the tick, the scan and the delegate call all finish within start()
    // or advance().
    scanner->setRunQueue(inlineQueue);
    scanner->setCallbackQueue(inlineQueue);
    scanner->setDelegate(&delegate);

    scanner->start(); // no folder
    // The missing folder is reported through the notification centre; the delegate hears nothing,
    // not even an empty list.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].domain, QStringLiteral("QVErrorDomainProcessing"));
    EXPECT_EQ(errors[0].code, 103);
    EXPECT_TRUE(delegate.scans.isEmpty());

    const QString folder = makeTempDir();
    touch(folder + "/a.jpg");
    touch(folder + "/.hidden.jpg");
    touch(folder + "/sub/b.jpg");
    touch(folder + "/sub/.hidden");
    touch(folder + "/sub/deeper/c.jpg");
    // No second start() is needed. The failed first scan left the timer running, so the new folder
    // is read at the next tick, 15 s after the start.
    scanner->setTargetDirectoryPath(folder);
    clock.advance(15s);
    ASSERT_EQ(delegate.scans.size(), 1);
    // A subfolder is replaced by its own entries, one level down. That is why sub is not listed,
    // sub/deeper appears as a plain entry and c.jpg does not appear. Hidden names are left out at
    // both levels.
    EXPECT_EQ(delegate.scans[0], QStringList({folder + "/a.jpg", folder + "/sub/b.jpg", folder + "/sub/deeper"}));
    scanner->stop();
}

// A drag source that writes only the files the test lets it write.
class FakeDrag : public QVFilePromiseDragSource {
public:
    explicit FakeDrag(QStringList promised) : promised(std::move(promised)) {}
    bool hasPromisedFiles() const override { return true; }
    // Remembers the folder it was given, so tests can deliver files later. It returns the full
    // promise whether or not the files exist yet, which is what makes the fetcher wait.
    QStringList namesOfPromisedFilesDroppedAtDestination(const QString& directoryPath) override
    {
        folder = directoryPath;
        for (const QString& name : writeAtOnce)
            touch(folder + "/" + name);
        return promised;
    }
    QStringList promised;
    QStringList writeAtOnce;
    QString folder;
};

// The scanner's own timer queue made inline too, so every scan happens inside advance().
class InlineFetcher : public QVFilePromisesFetcher {
public:
    using QVFilePromisesFetcher::QVFilePromisesFetcher;
    std::shared_ptr<QVPeriodicDirectoryScanner> createDirectoryScannerWithPath(const QString& path) override
    {
        auto scanner = QVFilePromisesFetcher::createDirectoryScannerWithPath(path);
        scanner->setRunQueue(inlineQueue);
        return scanner;
    }
};

class PromisedFiles : public ::testing::Test {
protected:
    PromisedFiles()
    {
        fetcher->setRunQueue(inlineQueue);
        fetcher->setCallbackQueue(inlineQueue);
        fetcher->setFetchCompletion([this](const QStringList& paths) { fetched.append(paths); });
    }
    // Declared before the fetcher, which keeps its address: members are built in this order and
    // destroyed in reverse, so the clock outlives its user.
    QVManualClock clock;
    std::shared_ptr<QVFilePromisesFetcher> fetcher = std::make_shared<InlineFetcher>(&clock, makeTempDir());
    QList<QStringList> fetched;
};

TEST_F(PromisedFiles, WaitsForEveryPromisedFileAndAnswersInPromiseOrder)
{
    auto drag = std::make_shared<FakeDrag>(QStringList{"b.jpg", "a.jpg"});
    drag->writeAtOnce = {"a.jpg"};
    EXPECT_TRUE(QVFilePromisesFetcher::hasPromiseFiles(drag.get()));
    fetcher->setDraggingInfo(drag);
    fetcher->start();
    // The first scan has already run inside start() and found a.jpg alone, which must not count as
    // an answer.
    EXPECT_TRUE(fetched.isEmpty()) << "b.jpg is not there yet";
    clock.advance(500ms);
    EXPECT_TRUE(fetched.isEmpty());

    touch(drag->folder + "/b.jpg");
    clock.advance(500ms);
    ASSERT_EQ(fetched.size(), 1);
    // The order is that of the promise, although a.jpg was there first and sorts first.
    EXPECT_EQ(fetched[0], QStringList({drag->folder + "/b.jpg", drag->folder + "/a.jpg"}));
    clock.advance(5s);
    EXPECT_EQ(fetched.size(), 1) << "the scanner stopped";
    EXPECT_EQ(QFileInfo(drag->folder).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFileDevice::Permissions());
}

TEST_F(PromisedFiles, HostileNamesStayInTheFolderOrAreRefused)
{
    // Names are cut to their last component, giving outside.jpg and inner.jpg. The two dot names
    // leave nothing and are dropped from the wait; if they were kept, the completion would never
    // come. Both remaining files are written at the drop, so the answer arrives within start().
    auto drag = std::make_shared<FakeDrag>(QStringList{"../../outside.jpg", ".", "..", "sub/inner.jpg"});
    drag->writeAtOnce = {"outside.jpg", "inner.jpg"};
    fetcher->setDraggingInfo(drag);
    fetcher->start();
    ASSERT_EQ(fetched.size(), 1);
    EXPECT_EQ(fetched[0], QStringList({drag->folder + "/outside.jpg", drag->folder + "/inner.jpg"}));

    // With no usable name left the completion is not called at all, not even with an empty list.
    auto refused = std::make_shared<FakeDrag>(QStringList{"..", "/"});
    fetcher->setDraggingInfo(refused);
    fetcher->start();
    clock.advance(5s);
    EXPECT_EQ(fetched.size(), 1) << "nothing acceptable was promised";
}

TEST_F(PromisedFiles, ANewDragReplacesTheWaitingScanner)
{
    auto never = std::make_shared<FakeDrag>(QStringList{"never.jpg"});
    fetcher->setDraggingInfo(never);
    fetcher->start();
    // Holding the first scanner keeps its memory in use, so the new one cannot get the same
    // address and the comparison below is reliable.
    const auto first = fetcher->directoryScanner();

    auto next = std::make_shared<FakeDrag>(QStringList{"next.jpg"});
    fetcher->setDraggingInfo(next);
    fetcher->start();
    EXPECT_NE(fetcher->directoryScanner(), first);
    EXPECT_EQ(next->folder, never->folder) << "one folder serves every drag";
    touch(next->folder + "/never.jpg"); // the old promise appearing late must not answer
    clock.advance(500ms);
    EXPECT_TRUE(fetched.isEmpty());
    touch(next->folder + "/next.jpg");
    clock.advance(500ms);
    ASSERT_EQ(fetched.size(), 1);
    EXPECT_EQ(fetched[0], QStringList({next->folder + "/next.jpg"}));
}

// A queue the test drains by hand, so work can pile up as it does on a busy main thread.
struct HeldQueue {
    QVBackgroundRunner::Queue queue()
    {
        // Captures this, so the HeldQueue must outlive whatever was given the queue. The tests
        // declare it before the fetcher or scanner for that reason.
        return [this](std::function<void()> fn) { pending.append(std::move(fn)); };
    }
    void drain()
    {
        // Checks the list again after each task, so work queued by a running task is drained as
        // well. The task is taken off before it runs, and order is first in, first out.
        while (!pending.isEmpty())
            pending.takeFirst()();
    }
    QList<std::function<void()>> pending;
};

TEST(PromisedFilesOnABusyQueue, ScansQueuedBehindTheAnswerDoNotAnswerAgain)
{
    QVManualClock clock;
    HeldQueue main;
    auto fetcher = std::make_shared<InlineFetcher>(&clock, makeTempDir());
    // Both roles share one list, so scan handling and answers run strictly in the order they were
    // queued.
    fetcher->setRunQueue(main.queue());
    fetcher->setCallbackQueue(main.queue());
    QList<QStringList> fetched;
    fetcher->setFetchCompletion([&](const QStringList& paths) { fetched.append(paths); });
    auto drag = std::make_shared<FakeDrag>(QStringList{"a.jpg"});
    drag->writeAtOnce = {"a.jpg"};
    fetcher->setDraggingInfo(drag);
    fetcher->start();
    main.drain(); // the first scan, queued
    clock.advance(500ms);
    clock.advance(500ms); // two more scans wait behind it
    main.drain();
    ASSERT_EQ(fetched.size(), 1);
    EXPECT_FALSE(fetcher->directoryScanner()) << "the answered drag's scanner is retired";
    clock.advance(5s);
    main.drain();
    EXPECT_EQ(fetched.size(), 1);
}

TEST(DirectoryScanner, ADelegateWithALifetimeIsHeldForEachCallAndDroppedOnceGone)
{
    QVManualClock clock;
    HeldQueue callbacks;
    const QString folder = makeTempDir();
    touch(folder + "/a.jpg");
    auto scanner = std::make_shared<QVPeriodicDirectoryScanner>(&clock);
    // Scans run inside advance() while their delivery waits for drain(). That gap is where the
    // delegate can disappear.
    scanner->setRunQueue(inlineQueue);
    scanner->setCallbackQueue(callbacks.queue());
    scanner->setTargetDirectoryPath(folder);
    // Counts outside itself, so a call that reaches it after it has gone shows.
    struct Counting : QVPeriodicDirectoryScannerDelegate {
        explicit Counting(int& calls) : calls(calls) {}
        void scannerDidTrackFilePaths(QVPeriodicDirectoryScanner&, const QStringList&) override { ++calls; }
        int& calls;
    };
    int calls = 0;
    auto owner = std::make_shared<Counting>(calls);
    // The second argument ties the raw pointer to a lifetime without extending it. If the scanner
    // kept the owner alive, the reset below would not end the delegate and calls would rise above
    // 1.
    scanner->setDelegate(owner.get(), owner);

    scanner->start();
    callbacks.drain();
    ASSERT_EQ(calls, 1);

    clock.advance(15s);
    owner.reset(); // gone without clearing itself, with a scan queued
    callbacks.drain();
    // The drain above covered a call queued while the delegate still lived; this tick covers a
    // scan made after it has gone.
    clock.advance(15s);
    callbacks.drain();
    EXPECT_EQ(calls, 1);
}

TEST(TimedCollector, OneCompletionAQuarterSecondAfterTheLastRequest)
{
    QVManualClock clock;
    QList<QStringList> completions;
    auto collector = std::make_unique<QVFileTimedCollector>(
        0.25, [&](const QStringList& files) { completions.append(files); }, &clock);
    collector->queueFiles({"/a.jpg"});
    clock.advance(100ms);
    collector->queueFiles({"/b.jpg", "/c.jpg"});
    clock.advance(100ms);
    collector->queueFiles({"/d.vstyle"});
    // Each request restarts the wait. The last one came at 200 ms, so the call is due at 450 ms:
    // nothing at 449, everything at 450.
    clock.advance(249ms);
    EXPECT_TRUE(completions.isEmpty());
    clock.advance(1ms);
    ASSERT_EQ(completions.size(), 1);
    // The three requests arrive as one list in the order they were queued.
    EXPECT_EQ(completions[0], QStringList({"/a.jpg", "/b.jpg", "/c.jpg", "/d.vstyle"}));

    collector->queueFiles({"/e.jpg"});
    collector.reset(); // going away drops the pending call
    clock.advance(1s);
    EXPECT_EQ(completions.size(), 1);
}

} // namespace
