#include "support/QVLoopbackHTTPServer.h"
#include "services/QVContainerDirectory.h"
#include "telemetry/QVTelemetryHost.h"
#include "telemetry/tracker/QVAppEventTracker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class Host : public QVTelemetryHost {
public:
    QString sessionID() const override { return QStringLiteral("0123456789abcdef0123456789abcdef"); }
    quint64 appLocationType() const override { return 1; }
    double boostAmountForImagePath(const QString&) override { return 1.0; }
    std::optional<QSizeF> sizeForImageWithPath(const QString&) override { return std::nullopt; }
    quint64 imageLoadsCount() const override { return 0; }
    void setImageLoadsCount(quint64) override {}
    quint64 imageExportsCount() const override { return 0; }
    void setImageExportsCount(quint64) override {}
};

class CountingDelegate : public QVAppEventTrackerDelegate {
public:
    bool respondsToEventTrackerDidTrackEventsOnline() const override { return true; }
    void eventTrackerDidTrackEventsOnlineSendCompletion(QVAppEventTracker&, const QList<QVAppEvent>&,
                                                        SendCompletion completion) override
    {
        ++calls;
        completion(std::nullopt);
    }
    int calls = 0;
};

// The facade's start-up call against the real singletons, in a test run:
// logs in the app-group container, records with the host's session, and no
// upload because telemetry is off in tests.
TEST(TelemetrySetupTest, FacadeStartUpInATestRun)
{
    Host host;
    CountingDelegate delegate;
    QVAppEventTracker::setupWithDelegate(&delegate, &host);
    QVAppEventTracker& tracker = QVAppEventTracker::shared();
    tracker.unsubscribeForUncaughtExceptions(); // keep this test process's own crash handling

    const QString logs = QDir(QVContainerDirectory()).filePath("Logs");
    ASSERT_FALSE(QVContainerDirectory().isEmpty());
    EXPECT_TRUE(QVContainerDirectory().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    for (const char* name : {"Errors.log", "Info.log", "ImageLoads.log", "ImageExports.log"})
        EXPECT_TRUE(QFile::exists(logs + "/" + name)) << name;

    tracker.trackEvent(QVAppEventTypeError, 4);
    tracker.setAppLaunched(true);
    QCoreApplication::processEvents();
    const QList<QVAppEvent> errors = tracker.storageForType(QVAppEventTypeError)->readAllEvents();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].sessionID(), host.sessionID());
    EXPECT_EQ(errors[0].locationType(), 1u);
    EXPECT_EQ(tracker.storageForType(QVAppEventTypeInfo)->readAllEvents().size(), 1);
    EXPECT_EQ(delegate.calls, 0) << "telemetry is off in tests";
    tracker.setDelegate(nullptr);
    QVTelemetryHost::setShared(nullptr);
}

} // namespace
