#include "support/QVLoopbackHTTPServer.h"
#include "support/QVManualConnectivityMonitor.h"
#include "foundation/QVUserDefaults.h"
#include "telemetry/QVTelemetryHost.h"
#include "telemetry/network/QVNetworkManager.h"
#include "telemetry/statistics/QVStatisticsUploader.h"
#include "telemetry/statistics/QVUsageStatistics.h"

#include <TestSupport.h>

#include <QJsonDocument>
#include <QMap>

#include <algorithm>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {

class FakeHost : public QVTelemetryHost {
public:
    QString sessionID() const override { return QStringLiteral("feedfeedfeedfeedfeedfeedfeedfeed"); }
    quint64 appLocationType() const override { return 0; }
    double boostAmountForImagePath(const QString& path) override { return boosts.value(path, 1.0); }
    std::optional<QSizeF> sizeForImageWithPath(const QString& path) override
    {
        if (!sizes.contains(path))
            return std::nullopt;
        return sizes.value(path);
    }
    quint64 imageLoadsCount() const override { return loads; }
    void setImageLoadsCount(quint64 count) override { loads = count; }
    quint64 imageExportsCount() const override { return exports; }
    void setImageExportsCount(quint64 count) override { exports = count; }

    QMap<QString, QSizeF> sizes;
    QMap<QString, double> boosts;
    quint64 loads = 0;
    quint64 exports = 0;
};

class UsageStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override { tracker.setupStorageBasePath(vantorel::test::makeTempDir("logs"), QVAppEventTracker::defaultLogFiles()); }

    QList<QVariantMap> logged(QVAppEventType type)
    {
        QList<QVariantMap> infos;
        for (const QVAppEvent& event : tracker.storageForType(type)->readAllEvents())
            infos << event.info();
        return infos;
    }

    FakeHost host;
    QVUserDefaults defaults{QString()};
    QVManualConnectivityMonitor monitor{false};
    QVAppEventTracker tracker{defaults, monitor, [] { return true; }};
    std::vector<std::function<void()>> background;
    QVUsageStatistics statistics{tracker, &host, "/bundle/Resources/Samples",
                                 [this](std::function<void()> work) { background.push_back(std::move(work)); }};

    void runBackground()
    {
        for (auto& work : background)
            work();
        background.clear();
    }
};

TEST_F(UsageStatisticsTest, LoadsAreGroupedBySizeAndExtensionOnTheBackground)
{
    QStringList paths;
    for (const char* p : {"/p/a.jpg", "/p/b.JPG", "/p/c.jpg"}) {
        paths << p;
        host.sizes.insert(p, QSizeF(4000.9, 3000.2));
    }
    for (const char* p : {"/p/d.png", "/p/e.png"}) {
        paths << p;
        host.sizes.insert(p, QSizeF(800, 600));
    }
    statistics.trackEventImageLoadWithPaths(paths);
    EXPECT_TRUE(logged(2).isEmpty()) << "nothing happens on the caller's thread";
    runBackground();

    QList<QVariantMap> infos = logged(2);
    std::sort(infos.begin(), infos.end(), [](const QVariantMap& a, const QVariantMap& b) {
        return a.value(QVImageCountKey).toInt() > b.value(QVImageCountKey).toInt();
    });
    ASSERT_EQ(infos.size(), 2);
    EXPECT_EQ(infos[0], (QVariantMap{{QVImageSizeKey, "4000,3000"}, {QVImageExtensionKey, "jpg"},
                                     {QVImageCountKey, 3}, {QVCountKey, 1}}));
    EXPECT_EQ(infos[1], (QVariantMap{{QVImageSizeKey, "800,600"}, {QVImageExtensionKey, "png"},
                                     {QVImageCountKey, 2}, {QVCountKey, 1}}));
    EXPECT_EQ(host.loads, 1u);
}

TEST_F(UsageStatisticsTest, QueuedLoadsOutliveTheObjectThatQueuedThem)
{
    {
        QVUsageStatistics shortLived(tracker, &host, "/bundle/Resources/Samples",
                                     [this](std::function<void()> work) { background.push_back(std::move(work)); });
        shortLived.trackEventImageLoadWithPaths({"/p/a.png"});
    }
    runBackground();
    ASSERT_EQ(logged(QVAppEventTypeImageLoad).size(), 1);
    EXPECT_EQ(logged(QVAppEventTypeImageLoad)[0].value(QVImageExtensionKey), "png");
}

TEST_F(UsageStatisticsTest, SampleImagesAreNotTrackedButTheCounterMoves)
{
    statistics.trackEventImageLoadWithPaths({"/bundle/Resources/Samples/sample1.jpg"});
    runBackground();
    EXPECT_TRUE(logged(2).isEmpty());
    EXPECT_EQ(host.loads, 1u);

    statistics.trackEventImageLoadWithPaths({"/bundle/Resources/Samples/sample1.jpg", "/p/unreadable.TIF"});
    runBackground();
    const QList<QVariantMap> infos = logged(2);
    ASSERT_EQ(infos.size(), 1);
    EXPECT_EQ(infos[0].value(QVImageSizeKey).toString(), "0,0");
    EXPECT_EQ(infos[0].value(QVImageExtensionKey).toString(), "tif");
    EXPECT_EQ(infos[0].value(QVCountKey).toInt(), 2);
    EXPECT_EQ(statistics.filterTrackablePaths({"/a", "/bundle/Resources/Samples/x", "/b"}), (QStringList{"/a", "/b"}));
}

TEST_F(UsageStatisticsTest, ExportsMakeOneRecordPerPhotoWithItsBoost)
{
    host.sizes.insert("/p/a.jpg", QSizeF(10, 20));
    host.sizes.insert("/p/b.png", QSizeF(30, 40));
    host.boosts.insert("/p/a.jpg", 0.25);
    statistics.trackEventImageExportWithPaths({"/p/a.jpg", "/p/b.png"}, 0);
    const QList<QVariantMap> infos = logged(3);
    ASSERT_EQ(infos.size(), 2);
    EXPECT_EQ(infos[0], (QVariantMap{{QVImageSizeKey, "10,20"}, {QVImageExtensionKey, "jpg"}, {QVImageSliderValueKey, 0.25},
                                     {QVImageExportTypeKey, 0}, {QVCountKey, 1}}));
    EXPECT_EQ(infos[1].value(QVImageSliderValueKey).toDouble(), 1.0);
    EXPECT_EQ(infos[1].value(QVCountKey).toInt(), 1);
}

TEST_F(UsageStatisticsTest, ConcurrentBatchesNeverShareANumber)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([this] {
            for (int i = 0; i < 10; ++i)
                statistics.trackEventImageExportWithPaths({"/p/a.jpg"}, 1);
        });
    for (std::thread& thread : threads)
        thread.join();
    QList<int> numbers;
    for (const QVariantMap& info : logged(3))
        numbers << info.value(QVCountKey).toInt();
    std::sort(numbers.begin(), numbers.end());
    QList<int> expected;
    for (int i = 1; i <= 80; ++i)
        expected << i;
    EXPECT_EQ(numbers, expected);
}

TEST(StatisticsUploaderTest, MachineHashIsStableAppSpecificAndNotTheRawId)
{
    QVUserDefaults defaults{QString()};
    const QByteArray id = "0123456789abcdef0123456789abcdef";
    const QString hash = QVStatisticsUploader::applicationSpecificMachineHash(id, "com.vntrl3.na", defaults);
    EXPECT_EQ(hash.size(), 64);
    EXPECT_FALSE(hash.contains(QString::fromLatin1(id)));
    EXPECT_EQ(hash, QVStatisticsUploader::applicationSpecificMachineHash(id, "com.vntrl3.na", defaults));
    EXPECT_NE(hash, QVStatisticsUploader::applicationSpecificMachineHash(id, "other.app", defaults));
    const QString noMachineId = QVStatisticsUploader::applicationSpecificMachineHash({}, "com.vntrl3.na", defaults);
    EXPECT_EQ(noMachineId, QVStatisticsUploader::applicationSpecificMachineHash({}, "com.vntrl3.na", defaults));
    EXPECT_NE(noMachineId, hash);
}

class StatisticsUploadTest : public ::testing::Test {
protected:
    QVUserDefaults defaults{QString()};
    QVManualConnectivityMonitor monitor{false};
    QVAppEventTracker tracker{defaults, monitor, [] { return true; }};
    QVLoopbackHTTPServer server;
    QVNetworkManager network{[] { return true; }};
    QVStatisticsUploader uploader{network,
                                  [this](QVAppEventType type) {
                                      static const char* names[] = {"errors", "pc-info", "upload", "download"};
                                      return QUrl(server.urlFor(QStringLiteral("/stats/%1").arg(names[type])));
                                  },
                                  "hash-of-machine"};
};

TEST_F(StatisticsUploadTest, ReplyTable)
{
    const QVAppEventContext context{"2.1.0", "12", 0, "feedfeedfeedfeedfeedfeedfeedfeed"};
    const QList<QVAppEvent> exports{
        QVAppEvent(3, {{QVImageExtensionKey, "jpg"}, {QVCountKey, 1}, {QVImageExportTypeKey, 0}}, std::nullopt, context),
        QVAppEvent(3, {{QVImageExtensionKey, "png"}, {QVCountKey, 1}, {QVImageExportTypeKey, 0}}, std::nullopt, context)};
    struct Row { const char* name; QVLoopbackHTTPServer::Reply reply; std::optional<int> code; QString description; };
    const Row rows[] = {
        {"accepted", {200, "{\"success\":true}"}, std::nullopt, {}},
        {"refused", {200, "{\"success\":false}"}, 102, "Server returned an error"},
        {"not JSON", {200, "oops", "text/plain"}, QJsonParseError::IllegalValue, {}},
        {"server error", {503, "{\"success\":true}"}, 404, "Server error, status code = 503"},
    };
    for (const Row& row : rows) {
        server.setReplies({row.reply});
        const qsizetype before = server.requests().size();
        bool called = false;
        std::optional<QVError> error;
        uploader.eventTrackerDidTrackEventsOnlineSendCompletion(tracker, exports, [&](std::optional<QVError> e) {
            called = true;
            error = e;
        });
        ASSERT_TRUE(QVLoopbackHTTPServer::processEventsUntil([&] { return called; })) << row.name;
        ASSERT_EQ(server.requests().size(), before + 1);
        const auto& request = server.requests().last();
        EXPECT_EQ(request.target, "/stats/download") << "type 3 goes to the download path";
        const QVariantMap payload = QJsonDocument::fromJson(request.body).toVariant().toMap();
        EXPECT_EQ(payload.value("os").toString(), "mac");
        EXPECT_EQ(payload.value("pc_id").toString(), "hash-of-machine");
        EXPECT_EQ(payload.value("marketplace").toInt(), 0);
        const QVariantList objects = payload.value("objects").toList();
        ASSERT_EQ(objects.size(), 2);
        EXPECT_EQ(objects[1].toMap().value("ext_img").toString(), "png");
        EXPECT_TRUE(request.body.contains("\n    ")) << "pretty-printed";
        EXPECT_EQ(error.has_value(), row.code.has_value()) << row.name;
        if (error && row.code) {
            EXPECT_EQ(error->code, *row.code) << row.name;
            if (!row.description.isEmpty()) {
                EXPECT_EQ(error->localizedDescription(), row.description) << row.name;
            }
        }
    }
}

TEST_F(StatisticsUploadTest, TrackerUploadsThroughTheUploaderAndKeepsRecordsOnFailure)
{
    tracker.setupStorageBasePath(vantorel::test::makeTempDir("logs"), QVAppEventTracker::defaultLogFiles());
    tracker.setDelegate(&uploader);
    tracker.setupReachabilityObserver();
    tracker.trackEvent(1, 2);
    QVAppEventStorage& info = *tracker.storageForType(1);

    server.setReplies({{200, "{\"success\":false}"}, {200, "{\"success\":true}"}});
    monitor.setReachable(true);
    ASSERT_TRUE(QVLoopbackHTTPServer::processEventsUntil([&] { return !info.sending(); }));
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().last().target, "/stats/pc-info");
    EXPECT_EQ(info.readAllEvents().size(), 1) << "refused: kept";

    tracker.trackEvent(1, 1);
    ASSERT_TRUE(QVLoopbackHTTPServer::processEventsUntil([&] { return !info.sending(); }));
    EXPECT_EQ(server.requests().size(), 2);
    const QVariantMap payload = QJsonDocument::fromJson(server.requests().last().body).toVariant().toMap();
    EXPECT_EQ(payload.value("objects").toList().size(), 2);
    EXPECT_TRUE(info.readAllEvents().isEmpty()) << "accepted: removed";
}

} // namespace
