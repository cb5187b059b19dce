/*
 * Drives the event tracker through recording, storing and uploading, with a connectivity monitor
 * that is switched by hand and a delegate that parks the completion of an upload. A recorded event
 * goes to the log of its type; an upload hands the log's events to the delegate, and the log
 * counts as sending until the completion runs. Because the test holds that completion, it can look
 * at the log in between. The logs have to be set up before events are recorded, and the settings
 * that hold the format version are shared by trackers that play successive launches.
 */
#include "support/QVManualConnectivityMonitor.h"
#include "foundation/QVUserDefaults.h"
#include "telemetry/tracker/QVAppEventTracker.h"

#include <TestSupport.h>

#include <QDir>
#include <QFile>

#include <thread>

#include <gtest/gtest.h>

namespace {

// Holds each upload's completion so the test decides when and how it ends.
class ScriptedDelegate : public QVAppEventTrackerDelegate {
public:
    // The batch handed over and the callback that ends it: nullopt reports success, an error
    // reports failure.
    struct Upload {
        QList<QVAppEvent> events;
        SendCompletion completion;
    };
    bool respondsToEventTrackerDidTrackEventsOnline() const override { return responds; }
    void eventTrackerDidTrackEventsOnlineSendCompletion(QVAppEventTracker&, const QList<QVAppEvent>& events,
                                                        SendCompletion completion) override
    {
        // An upload can start on whichever thread records an event, so the list is locked here.
        // The tests read it without the lock, after such threads have been joined.
        std::lock_guard lock(mutex);
        uploads.push_back({events, std::move(completion)});
    }
    bool responds = true;
    std::mutex mutex;
    std::vector<Upload> uploads;
};

QList<qint64> codes(const QList<QVAppEvent>& events)
{
    QList<qint64> out;
    for (const QVAppEvent& event : events)
        out << event.info().value(QVCodeName).toLongLong();
    return out;
}

// Starts offline, with telemetry allowed and no logs; a test calls setUpLogs() itself, which lets
// one of them record before the logs exist.
class AppEventTrackerTest : public ::testing::Test {
protected:
    void SetUp() override { tracker.setDelegate(&delegate); }

    void setUpLogs() { tracker.setupStorageBasePath(base, QVAppEventTracker::defaultLogFiles()); }
    QList<QVAppEvent> logged(QVAppEventType type) { return tracker.storageForType(type)->readAllEvents(); }

    QString base = vantorel::test::makeTempDir("group") + "/Logs";
    QVUserDefaults defaults{QString()}; // in memory
    QVManualConnectivityMonitor monitor{false};
    // Declared after the settings and the monitor it is built from, so that it is destroyed before
    // them. The lambda answers whether telemetry is allowed.
    QVAppEventTracker tracker{defaults, monitor, [] { return true; }};
    ScriptedDelegate delegate;
};

TEST(AppEventTrackerReasonTest, ReasonTable)
{
    struct Row { QVAppEventType type; qint64 code; QString reason; };
    // Unknown error codes fall back to "Unknown Error", types 2 and 3 ignore the code, and an
    // unknown info code or type gives a null string.
    const Row rows[] = {
        {0, 1, "Load image of wrong size"}, {0, 3, "App crashed"}, {0, 4, "Image Validation Failed"},
        {0, 5, "App crashed before launch"}, {0, 2, "Unknown Error"}, {0, -7, "Unknown Error"},
        {1, 1, "App was launched"}, {1, 2, "Sample Image Button Clicked"}, {1, 3, QString()},
        {2, 0, "Image Load"}, {2, 99, "Image Load"}, {3, 5, "Image Export"}, {4, 1, QString()},
    };
    for (const Row& row : rows) {
        const QString reason = QVAppEventTracker::reasonFromEventType(row.type, row.code);
        EXPECT_EQ(reason, row.reason) << row.type << "/" << row.code;
        // QString compares a null and an empty string as equal, so being null is checked
        // separately.
        EXPECT_EQ(reason.isNull(), row.reason.isNull()) << row.type << "/" << row.code;
    }
}

TEST_F(AppEventTrackerTest, RecordsGoToTheirTypesLogWithStacksForErrorsOnly)
{
    tracker.trackEvent(0, 4); // dropped: no logs yet
    setUpLogs();
    tracker.trackEvent(0, 4);
    tracker.trackEvent(1, 2);
    tracker.trackEvent(1, 9);
    // Two equal maps in one call must still make two records.
    tracker.trackEventsOfType(2, {{{QVCountKey, 1}}, {{QVCountKey, 1}}});

    const QList<QVAppEvent> errors = logged(0);
    // One and not two: the event tracked before setUpLogs() was not kept for later.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].info().value(QVReasonName).toString(), "Image Validation Failed");
    ASSERT_TRUE(errors[0].callStack());
    EXPECT_FALSE(errors[0].callStack()->isEmpty());
    const QList<QVAppEvent> infos = logged(1);
    ASSERT_EQ(infos.size(), 2);
    EXPECT_FALSE(infos[0].callStack());
    EXPECT_EQ(infos[0].serializeDic().value("type").toString(), "Sample Image Button Clicked");
    EXPECT_FALSE(infos[1].info().contains(QVReasonName)) << "code without a reason text";
    EXPECT_EQ(logged(2).size(), 2);
    for (const char* name : {"Errors.log", "Info.log", "ImageLoads.log", "ImageExports.log"})
        EXPECT_TRUE(QFile::exists(base + "/" + name)) << name;
}

TEST_F(AppEventTrackerTest, FirstLaunchOfTheFormatVersionEmptiesTheLogs)
{
    setUpLogs();
    EXPECT_EQ(defaults.integerForKey("QVAnalyticsVersionKey"), 1);
    tracker.trackEvent(1, 2);
    tracker.trackEvent(0, 1);

    // Plays a second launch on the same settings and folder. The stored version is found, so the
    // record of type 1 must still be there.
    QVAppEventTracker nextLaunch(defaults, monitor, [] { return true; });
    nextLaunch.setupStorageBasePath(base, QVAppEventTracker::defaultLogFiles());
    EXPECT_EQ(nextLaunch.storageForType(1)->readAllEvents().size(), 1) << "same version: kept";

    // Without the key, the settings look as if this format version had never run, so the next
    // setup must empty the four logs and store the version again.
    defaults.removeObjectForKey("QVAnalyticsVersionKey");
    QVAppEventTracker olderFormat(defaults, monitor, [] { return true; });
    olderFormat.setupStorageBasePath(base, QVAppEventTracker::defaultLogFiles());
    for (QVAppEventType type : {0, 1, 2, 3})
        EXPECT_TRUE(olderFormat.storageForType(type)->readAllEvents().isEmpty()) << type;
    EXPECT_EQ(defaults.integerForKey("QVAnalyticsVersionKey"), 1);
}

TEST_F(AppEventTrackerTest, OfflineRecordsUploadWhenTheInternetComesBackOneRequestPerLog)
{
    setUpLogs();
    tracker.startTracking();
    tracker.trackEvent(0, 1);
    tracker.trackEvent(1, 2);
    tracker.trackEvent(1, 2);
    EXPECT_TRUE(delegate.uploads.empty());

    monitor.setReachable(true);
    // Three events but two uploads: the two of type 1 travel together, and the one of type 0 has
    // its own log.
    ASSERT_EQ(delegate.uploads.size(), 2u);
    for (auto& upload : delegate.uploads)
        upload.completion(std::nullopt);
    EXPECT_TRUE(logged(0).isEmpty());
    EXPECT_TRUE(logged(1).isEmpty());
    // startTracking() also hooks uncaught exceptions for the whole process; this undoes it before
    // the next test.
    tracker.unsubscribeForUncaughtExceptions();
}

// Follows one log by its codes: 1 is uploading while 2 is saved, success leaves {2}, a failed
// retry still leaves {2}, and recording 1 again uploads {2, 1} in the order of recording.
TEST_F(AppEventTrackerTest, SendStateMachine)
{
    setUpLogs();
    monitor.setReachable(true);
    tracker.trackEvent(1, 1);
    ASSERT_EQ(delegate.uploads.size(), 1u);
    EXPECT_TRUE(tracker.storageForType(1)->sending());

    // Saved during the upload: no second upload, and it survives the first's success.
    tracker.trackEvent(1, 2);
    EXPECT_EQ(delegate.uploads.size(), 1u);
    // Success removes the events that were handed over, not whatever the log holds by now;
    // otherwise code 2 would be lost unsent.
    delegate.uploads[0].completion(std::nullopt);
    EXPECT_FALSE(tracker.storageForType(1)->sending());
    EXPECT_EQ(codes(logged(1)), QList<qint64>{2});

    // A failed upload keeps everything for the next occasion.
    tracker.trySendStorage();
    ASSERT_EQ(delegate.uploads.size(), 2u);
    EXPECT_EQ(codes(delegate.uploads[1].events), QList<qint64>{2});
    delegate.uploads[1].completion(QVError("QVNetworkErrorDomain", 102));
    delegate.uploads[1].completion(std::nullopt); // a second call is ignored
    // Had the late success counted, the log would be empty here although the upload had failed.
    EXPECT_EQ(codes(logged(1)), QList<qint64>{2});

    tracker.trackEvent(1, 1);
    ASSERT_EQ(delegate.uploads.size(), 3u);
    EXPECT_EQ(codes(delegate.uploads[2].events), (QList<qint64>{2, 1}));
}

TEST_F(AppEventTrackerTest, RecordersOnManyThreadsStartOneUploadAndLoseNothing)
{
    setUpLogs();
    monitor.setReachable(true);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([this] {
            for (int i = 0; i < 25; ++i)
                tracker.trackEvent(1, 2);
        });
    for (std::thread& thread : threads)
        thread.join();
    // The completion is not called until the threads are done, so the log stays in its sending
    // state and later records must not start another upload.
    ASSERT_EQ(delegate.uploads.size(), 1u) << "the log was sending after the first record";
    const qsizetype sent = delegate.uploads[0].events.size();
    delegate.uploads[0].completion(std::nullopt);
    // 8 threads with 25 records make 200. How many were in the first batch depends on timing: if
    // it took 1, then 199 must remain.
    EXPECT_EQ(logged(1).size(), 200 - sent);
}

TEST_F(AppEventTrackerTest, NoUploadWithoutEveryCondition)
{
    setUpLogs();
    struct Row { const char* name; bool reachable; bool responds; bool allowed; bool records; };
    // Each row breaks one condition and leaves the others met, so a failure points at the check
    // that is gone.
    const Row rows[] = {
        {"offline", false, true, true, true},
        {"delegate lacks the operation", true, false, true, true},
        {"telemetry off", true, true, false, true},
        {"empty log", true, true, true, false},
    };
    for (const Row& row : rows) {
        QVManualConnectivityMonitor rowMonitor(row.reachable);
        QVAppEventTracker rowTracker(defaults, rowMonitor, [&row] { return row.allowed; });
        rowTracker.setupStorageBasePath(vantorel::test::makeTempDir("row"), QVAppEventTracker::defaultLogFiles());
        ScriptedDelegate rowDelegate;
        rowDelegate.responds = row.responds;
        rowTracker.setDelegate(&rowDelegate);
        // Writes to the log directly, past trackEvent(), so that trySendStorage() below is what
        // would start an upload.
        if (row.records)
            rowTracker.storageForType(1)->saveEvent(QVAppEvent(1, {}, std::nullopt));
        rowTracker.trySendStorage();
        EXPECT_TRUE(rowDelegate.uploads.empty()) << row.name;
        // A flag left set by a refused send would block later uploads of this log.
        EXPECT_FALSE(rowTracker.storageForType(1)->sending()) << row.name;
    }
}

TEST(AppEventTrackerLifetimeTest, AMonitorThatOutlivesItsTrackerNeverCallsIt)
{
    QVUserDefaults defaults{QString()};
    QVManualConnectivityMonitor monitor(false);
    ScriptedDelegate delegate;
    {
        QVAppEventTracker tracker(defaults, monitor, [] { return true; });
        tracker.setupStorageBasePath(vantorel::test::makeTempDir("gone"), QVAppEventTracker::defaultLogFiles());
        tracker.setDelegate(&delegate);
        tracker.setupReachabilityObserver();
        tracker.trackEvent(1, 2);
        // Makes sure there was a handler to remove; without this the check after the block could
        // pass for nothing.
        ASSERT_TRUE(monitor.hasHandler());
    }
    EXPECT_FALSE(monitor.hasHandler());
    monitor.setReachable(true); // would upload through the destroyed tracker
    EXPECT_TRUE(delegate.uploads.empty());
}

TEST_F(AppEventTrackerTest, LaunchIsRecordedOnceAndSetsTheCrashCode)
{
    setUpLogs();
    // A crash gets code 5 before the launch is reported and 3 afterwards.
    EXPECT_EQ(tracker.crashTypeForCurrentLaunchStatus(), 5);
    tracker.setAppLaunched(false);
    tracker.setAppLaunched(true);
    tracker.setAppLaunched(true);
    tracker.setAppLaunched(false); // nothing sets it back
    EXPECT_TRUE(tracker.appLaunched());
    EXPECT_EQ(tracker.crashTypeForCurrentLaunchStatus(), 3);
    const QList<QVAppEvent> infos = logged(1);
    // Four calls, one record: neither the calls with false nor the second true may add another.
    ASSERT_EQ(infos.size(), 1);
    EXPECT_EQ(infos[0].info().value(QVReasonName).toString(), "App was launched");
}

} // namespace
