/*
 * Follows a crash from the dying process to the next launch. The crash is real and happens in the
 * child process of a death test, where the handlers write a text record to a file in the logs
 * folder. The parent then plays the next launch on the same folder, and the record must turn into
 * one error event and leave the file empty. Other tests read hand-written and randomly damaged
 * record files, and check that the telemetry's worker threads have the signal stack on which an
 * overflow can be recorded.
 */
#include "support/QVManualConnectivityMonitor.h"
#include "foundation/QVAlternateSignalStack.h"
#include "foundation/QVUserDefaults.h"
#include "telemetry/network/QVConnectivityMonitor.h"
#include "telemetry/statistics/QVUsageStatistics.h"
#include "telemetry/tracker/QVAppEventTracker.h"
#include "telemetry/tracker/QVCrashCapture.h"

#include <TestSupport.h>

#include <QFile>

#include <atomic>
#include <csignal>
#include <future>
#include <random>
#include <thread>
#include <vector>
#include <cstring>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// The line break is deliberate: a record keeps one field per line, so a raw break in the reason
// would cut it off. It must come back as a space.
[[noreturn]] void throwBoom() { throw std::runtime_error("boom\nsecond line"); }

// One launch of the application's telemetry against a fixed logs folder.
struct Launch {
    // Sets up the logs before tracking starts, so that records left by an earlier crash have an
    // error log to move into.
    explicit Launch(QVUserDefaults& defaults, const QString& base) : tracker(defaults, monitor, [] { return true; })
    {
        tracker.setupStorageBasePath(base, QVAppEventTracker::defaultLogFiles());
        tracker.startTracking();
    }
    // The crash hooks belong to the whole process and would reach into the next launch. In a
    // crashing child this does not run, because the signal ends the process first.
    ~Launch() { tracker.unsubscribeForUncaughtExceptions(); }

    // Has to stay above the tracker, which takes it while being constructed. It is offline, so the
    // events stay in the log where a test can read them.
    QVManualConnectivityMonitor monitor{false};
    QVAppEventTracker tracker;
};

class CrashCaptureTest : public ::testing::Test {
protected:
    // The fast style forks and runs the statement at once, so child and parent share the folder
    // made before it. The threadsafe style would start the program anew and call makeTempDir() a
    // second time.
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "fast"); }
    // The crashing child's settings die with it; the format version is current already.
    void SetUp() override { defaults.setInteger(QVAppEventTracker::kCurrentAnalyticsVersion, "QVAnalyticsVersionKey"); }

    // The error records the next launch finds.
    QList<QVAppEvent> errorsAtNextLaunch(const QString& base)
    {
        Launch next(defaults, base);
        // A file that does not exist also has size 0 here, so this holds whether the file was
        // emptied or removed.
        EXPECT_EQ(QFile(base + "/PendingCrashes.txt").size(), 0) << "records moved into the error log";
        return next.tracker.storageForType(QVAppEventTypeError)->readAllEvents();
    }

    QVUserDefaults defaults{QString()};
};

TEST_F(CrashCaptureTest, FatalSignalsBecomeErrorEventsAtTheNextLaunch)
{
    struct Row { int signal; bool launched; qint64 code; const char* name; };
    const Row rows[] = {
        {SIGSEGV, true, 3, "SEGV"}, {SIGSEGV, false, 5, "SEGV"}, {SIGABRT, false, 5, "ABRT"},
        {SIGILL, true, 3, "ILL"},   {SIGFPE, true, 3, "FPE"},    {SIGBUS, false, 5, "BUS"},
    };
    for (const Row& row : rows) {
        // A new folder for each row, or the events of earlier rows would be counted again.
        const QString base = vantorel::test::makeTempDir("crash");
        // KilledBySignal asks for death by the same signal, so a handler that records the crash
        // and then exits normally would fail. SIGSEGV comes from a real bad write, the other
        // signals from raise().
        EXPECT_EXIT(
            {
                Launch crashing(defaults, base);
                crashing.tracker.setAppLaunched(row.launched);
                if (row.signal == SIGSEGV) {
                    // A real fault, in the never-mapped first page but not at
                    // null, which the undefined-behaviour checks stop first.
                    int* volatile nowhere = reinterpret_cast<int*>(16);
                    *nowhere = 1;
                }
                raise(row.signal);
            },
            ::testing::KilledBySignal(row.signal), "")
            << row.name;
        const QList<QVAppEvent> errors = errorsAtNextLaunch(base);
        ASSERT_EQ(errors.size(), 1) << row.name;
        const QVAppEvent& crash = errors[0];
        EXPECT_EQ(crash.info().value(QVCodeName).toLongLong(), row.code) << row.name;
        // The description is the system's own text from strsignal(), so the expected reason is put
        // together at run time; on Linux it is typically "Kernel Crash: Segmentation fault,
        // Signal: SEGV".
        EXPECT_EQ(crash.info().value(QVReasonName).toString(),
                  QStringLiteral("Kernel Crash: %1, Signal: %2").arg(strsignal(row.signal), row.name));
        ASSERT_TRUE(crash.callStack()) << row.name;
        EXPECT_GT(crash.callStack()->size(), 2) << row.name;
        EXPECT_EQ(crash.appVersion(), QVAppEventContext::current().appVersion);
    }
}

TEST_F(CrashCaptureTest, ThreadsCrashingTogetherLeaveOneWholeRecord)
{
    const QString base = vantorel::test::makeTempDir("together");
    EXPECT_EXIT(
        {
            Launch crashing(defaults, base);
            std::atomic<int> ready{0};
            std::vector<std::thread> threads;
            for (int i = 0; i < 4; ++i)
                threads.emplace_back([&ready] {
                    ++ready;
                    // Spins until all four threads have arrived, so that they raise their signals
                    // as close together as possible. Joining or sleeping here would spread them
                    // out and hide a clash between handlers.
                    while (ready.load() < 4) {
                    }
                    raise(SIGSEGV);
                });
            for (std::thread& thread : threads)
                thread.join();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    const QList<QVAppEvent> errors = errorsAtNextLaunch(base);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].info().value(QVReasonName).toString(),
              QStringLiteral("Kernel Crash: %1, Signal: SEGV").arg(strsignal(SIGSEGV)));
    EXPECT_EQ(errors[0].sessionID(), QVAppEventContext::current().sessionID);
    ASSERT_TRUE(errors[0].callStack());
    // A marker among the frames would mean that a second thread had begun its record inside the
    // first one.
    for (const QString& line : *errors[0].callStack())
        EXPECT_FALSE(line.contains("@@QVCrash")) << qPrintable(line);
}

// The handler can record a stack overflow only on an alternate signal stack,
// and those are per thread: the telemetry's own workers have one too.
TEST(CrashCaptureStacks, StatisticsAndConnectivityWorkersHaveAnAlternateSignalStack)
{
    // Lets the first call through and drops later ones: a promise throws when its value is set
    // twice, and the monitor may call its handler more than once.
    const auto askOnce = [](std::promise<bool>& answer, std::atomic<bool>& asked) {
        if (!asked.exchange(true))
            answer.set_value(QVHasAlternateSignalStack());
    };
    std::promise<bool> statistics;
    std::atomic<bool> statisticsAsked = false;
    QVUsageStatistics::backgroundExecutor()([&] { askOnce(statistics, statisticsAsked); });
    auto statisticsAnswer = statistics.get_future();
    // The wait is bounded, so a worker that never runs the job fails the test instead of hanging
    // it.
    ASSERT_EQ(statisticsAnswer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(statisticsAnswer.get()) << "statistics (the shared pool)";

    std::promise<bool> connectivity;
    std::atomic<bool> connectivityAsked = false;
    QVNetworkInformationMonitor monitor;
    monitor.start([&] { askOnce(connectivity, connectivityAsked); });
    // Going to unreachable and then to reachable makes sure there is a change to report, whatever
    // state the monitor started in.
    monitor.reachabilityChanged(false);
    monitor.reachabilityChanged(true);
    auto connectivityAnswer = connectivity.get_future();
    ASSERT_EQ(connectivityAnswer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(connectivityAnswer.get()) << "connectivity worker";
    // The handler refers to locals of this test, so the monitor is stopped before they go away.
    monitor.stop();
}

TEST_F(CrashCaptureTest, UncaughtExceptionIsRecordedOnceBeforeTheAbort)
{
    const QString base = vantorel::test::makeTempDir("exception");
    // An exception that leaves a noexcept function ends in std::terminate(), so the test framework
    // cannot catch it first. The abort that follows raises SIGABRT, so both the exception hook and
    // the signal handler see this one crash.
    EXPECT_EXIT(
        {
            Launch crashing(defaults, base);
            [] () noexcept { throwBoom(); }();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    // The next launch is online: the record goes straight to the delegate.
    struct Capture : QVAppEventTrackerDelegate {
        bool respondsToEventTrackerDidTrackEventsOnline() const override { return true; }
        void eventTrackerDidTrackEventsOnlineSendCompletion(QVAppEventTracker&, const QList<QVAppEvent>& events,
                                                            SendCompletion completion) override
        {
            sent << events;
            // Answers from inside the call, so the upload is already over when the tracker gets
            // control back.
            completion(std::nullopt);
        }
        QList<QVAppEvent> sent;
    } delegate;
    QVManualConnectivityMonitor online(true);
    QVAppEventTracker next(defaults, online, [] { return true; });
    // The delegate and the logs are in place before startTracking(), because the events are read
    // right after it without waiting.
    next.setDelegate(&delegate);
    next.setupStorageBasePath(base, QVAppEventTracker::defaultLogFiles());
    next.startTracking();
    next.unsubscribeForUncaughtExceptions();
    const QList<QVAppEvent> errors = delegate.sent;
    ASSERT_EQ(errors.size(), 1) << "the abort after the exception is not recorded again";
    EXPECT_TRUE(next.storageForType(QVAppEventTypeError)->readAllEvents().isEmpty());
    EXPECT_EQ(errors[0].info().value(QVCodeName).toLongLong(), 5);
    EXPECT_EQ(errors[0].info().value(QVReasonName).toString(), "Exception Crash: boom second line");
    // Nine line breaks join ten lines, the limit of the upload form, so the child's stack must
    // have been at least that deep.
    EXPECT_EQ(errors[0].serializeDic().value("callstack").toString().count('\n'), 9);
}

TEST_F(CrashCaptureTest, RecordFileEdgeCases)
{
    const QString path = vantorel::test::makeTempDir("records") + "/PendingCrashes.txt";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\n@@QVCrash@@\ncode=3\nreason=Kernel Crash: x, Signal: SEGV\napp_v=1\nos_v=12\nlocation=1\nsession=ab\n"
               "stack:\nframe0\nframe1\n@@QVCrashEnd@@\n"
               "\n@@QVCrash@@\ncode=oops\nreason=r\n"                      // unreadable code: skipped
               "\n@@QVCrash@@\ncode=5\nreason=Exception Crash: cut\napp_v=1\nstack:\nframe0\nfra"); // cut short
    file.close();
    const QList<QVAppEvent> crashes = QVCrashCapture::readPendingCrashes(path);
    // Three records are begun and two come back: a bad one is skipped without losing the one after
    // it.
    ASSERT_EQ(crashes.size(), 2);
    EXPECT_EQ(crashes[0].callStack(), std::optional<QStringList>({"frame0", "frame1"}));
    EXPECT_EQ(crashes[0].locationType(), 1u);
    EXPECT_EQ(crashes[0].sessionID(), "ab");
    EXPECT_EQ(crashes[1].info().value(QVReasonName).toString(), "Exception Crash: cut");
    // The last line was cut in the middle and is kept as it stands, so a process that died while
    // writing still leaves its reason and frames.
    EXPECT_EQ(crashes[1].callStack(), std::optional<QStringList>({"frame0", "fra"}));
    EXPECT_TRUE(QVCrashCapture::readPendingCrashes(path + ".missing").isEmpty());
    // The path leads below a regular file, so nothing can be created there; a failed install must
    // not count as installed.
    EXPECT_FALSE(QVCrashCapture::install(path + "/no/such/folder", QVAppEventContext::current(), false));
    EXPECT_FALSE(QVCrashCapture::isInstalled());
}

TEST(CrashRecordFuzzTest, MutatedRecordFilesReadSafely)
{
    // The record file is read back from disk at the next launch: damaged
    // copies must give only whole events the error log can store (else the
    // file is never emptied), and never more events than records begun.
    const QByteArray seed = "\n@@QVCrash@@\ncode=3\nreason=Kernel Crash: x, Signal: SEGV\napp_v=1\nos_v=12\n"
                            "location=1\nsession=ab\nstack:\nframe0\nframe1\n@@QVCrashEnd@@\n"
                            "\n@@QVCrash@@\ncode=5\nreason=Exception Crash: e\napp_v=1\nstack:\nf\n@@QVCrashEnd@@\n";
    const QString path = vantorel::test::makeTempDir("fuzz") + "/PendingCrashes.txt";
    // A fixed seed repeats the same damage with the same standard library, so the run number in a
    // failure is enough to find it again.
    std::mt19937 random(7);
    // Gives 0 to limit - 1 and needs a limit of at least 1, which is why the loop below stops once
    // the bytes are empty.
    const auto pick = [&](int limit) { return std::uniform_int_distribution<int>(0, limit - 1)(random); };
    // Mostly characters that mean something in a record, which disturb its structure more often
    // than random bytes would.
    const char alphabet[] = "@=\n\r\x01\x1f:Qx9-";
    for (int run = 0; run < 500; ++run) {
        QByteArray bytes = seed;
        for (int n = 1 + pick(6); n > 0 && !bytes.isEmpty(); --n) {
            const int at = pick(int(bytes.size()));
            switch (pick(4)) {
            case 0: bytes[at] = char(random()); break;
            // sizeof counts the closing zero as well: 12 bytes for 11 characters, so the index
            // runs from 0 to 10.
            case 1: bytes[at] = alphabet[pick(int(sizeof alphabet - 1))]; break;
            case 2: bytes[at] = '\0'; break;
            default: bytes.truncate(at); break;
            }
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        const QList<QVAppEvent> crashes = QVCrashCapture::readPendingCrashes(path);
        // Counts begin markers that are still whole after the damage, including their line break;
        // the end marker does not match.
        EXPECT_LE(crashes.size(), bytes.count("@@QVCrash@@\n")) << run;
        for (const QVAppEvent& crash : crashes) {
            EXPECT_EQ(crash.type(), QVAppEventTypeError) << run;
            EXPECT_TRUE(QVAppEvent::fromData(crash.serialize())) << run;
        }
    }
}

} // namespace
