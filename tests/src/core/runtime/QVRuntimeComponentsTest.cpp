// The facade on the real photo library and telemetry, as the application
// runs it: photos made here are validated, processed and cached through the
// managers the runtime factory wires together.
#include "core/QVAlertPresenter.h"
#include "core/QVApp.h"
#include "core/QVAppSettings.h"
#include "core/QVVantorelAlerts.h"
#include "core/interfaces/QVEventTracking.h"
#include "core/runtime/QVAppTelemetry.h"
#include "core/runtime/QVLibraryComponents.h"
#include "core/runtime/QVRuntimeComponentFactory.h"
#include "foundation/QVNotificationCenter.h"
#include "library/presets/QVImageSettingsManager.h"
#include "library/services/QVLibraryImageServices.h"
#include "library/source/QVSourceManager.h"
#include "library/cache/QVFilesManager.h"
#include "library/styles/QVStylesManager.h"
#include "library/tasks/QVImageTypes.h"
#include "library/validation/QVImageSizeCache.h"
#include "library/validation/QVImageValidation.h"
#include "telemetry/QVTelemetryHost.h"
#include "telemetry/network/QVNetworkManager.h"
#include "telemetry/tracker/QVAppEventTracker.h"

#include "../QStringPrinter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QImage>

#include <atomic>
#include <mutex>

namespace {

using vantorel::test::makeTempDir;

// Runs the main thread's events until the condition holds. The bound only
// stops a hung test; it is not a timing target.
using vantorel::test::runMainUntil;

QString writePhoto(const QString& name, int width, int height)
{
    const QString path = QDir(makeTempDir("photos")).filePath(name);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(40 + x * 150 / width, 60 + y * 120 / height, 90));
    EXPECT_TRUE(image.save(path, "JPEG", 90));
    return path;
}

QString writeBytes(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(makeTempDir("photos")).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

class RecordingPresenter : public QVAlertPresenter {
public:
    QVAlertAnswer runModal(const QVAlertRequest& request) override
    {
        std::lock_guard lock(mutex);
        messages << request.messageText;
        return {};
    }
    QStringList recorded()
    {
        std::lock_guard lock(mutex);
        return messages;
    }
    void reset()
    {
        std::lock_guard lock(mutex);
        messages.clear();
    }
    std::mutex mutex;
    QStringList messages;
};

class RecordingTracker : public QVEventTracking {
public:
    void trackEvent(unsigned type, int code) override
    {
        std::lock_guard lock(mutex);
        events << QStringLiteral("%1,%2").arg(type).arg(code);
    }
    void setAppLaunched(bool launched) override { this->launched = launched; }
    void trackEventImageLoadWithPaths(const QStringList& paths) override
    {
        std::lock_guard lock(mutex);
        loads << paths;
    }
    QStringList recordedEvents()
    {
        std::lock_guard lock(mutex);
        return events;
    }
    QList<QStringList> recordedLoads()
    {
        std::lock_guard lock(mutex);
        return loads;
    }
    void reset()
    {
        std::lock_guard lock(mutex);
        events.clear();
    }
    std::mutex mutex;
    QStringList events;
    QList<QStringList> loads;
    std::atomic<bool> launched{false};
};

// The shared facade, started as the application starts it and never
// destroyed, as in a run: the queues and caches it uses are the process's.
class RuntimeComponentsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        auto made = std::make_unique<QVRuntimeComponentFactory>();
        runtime = made.get();
        QVApp::setSharedFactory(std::move(made));
        QVApp::start();
        app = &QVApp::shared();
        bridge = &QVApp::eventTracker();
    }

    void SetUp() override
    {
        presenter = std::make_shared<RecordingPresenter>();
        QVVantorelAlerts::setPresenter(presenter);
        QVApp::setEventTracker(&tracker);
        services().cancelProcessingAndClean(true);
    }

    void TearDown() override
    {
        // Back to the telemetry bridge the start installed.
        QVApp::setEventTracker(bridge);
        QVVantorelAlerts::setPresenter(nullptr);
    }

    static QVLibraryImageServices& services() { return *runtime->imageServices(); }

    // Validates through the facade's validation; the valid paths.
    static QStringList validate(const QStringList& paths)
    {
        std::atomic<bool> done{false};
        QStringList valid;
        std::mutex mutex;
        runtime->imageValidation()->validatePaths(paths, {}, [&](const QStringList& result) {
            std::lock_guard lock(mutex);
            valid = result;
            done = true;
        });
        EXPECT_TRUE(runMainUntil([&] { return done.load(); }));
        std::lock_guard lock(mutex);
        return valid;
    }

    struct Processed {
        QImage original;
        QImage processed;
    };

    static Processed process(const QString& path, qint64 type)
    {
        std::atomic<bool> done{false};
        Processed result;
        std::mutex mutex;
        QVApp::processImageAtPath(path, type, QVProcessingPriorityDefault,
                                  [&](const QString&, const QImage& original, const QImage& processed) {
                                      std::lock_guard lock(mutex);
                                      result = {original, processed};
                                      done = true;
                                  });
        EXPECT_TRUE(runMainUntil([&] { return done.load(); }));
        std::lock_guard lock(mutex);
        return result;
    }

    static inline QVRuntimeComponentFactory* runtime = nullptr;
    static inline QVApp* app = nullptr;
    static inline QVEventTracking* bridge = nullptr;
    std::shared_ptr<RecordingPresenter> presenter;
    RecordingTracker tracker;
};

TEST_F(RuntimeComponentsTest, FacadeHoldsTheLibraryManagersAndOnlyBatchPresetsStayStandIns)
{
    const QVAppManagers& m = app->managers();
    EXPECT_EQ(m.sourceManager.get(), static_cast<QVSourceManaging*>(runtime->sourceManager()));
    EXPECT_EQ(m.imageServices.get(), static_cast<QVAppImageServices*>(runtime->imageServices()));
    EXPECT_EQ(m.stylesManager.get(), static_cast<QVStylesManaging*>(runtime->stylesManager()));
    for (const QVAppComponent* component :
         {static_cast<const QVAppComponent*>(m.networkManager.get()), static_cast<const QVAppComponent*>(m.imageSizeCache.get()),
          static_cast<const QVAppComponent*>(m.imageValidation.get()), static_cast<const QVAppComponent*>(m.imageLoader.get()),
          static_cast<const QVAppComponent*>(m.processingManager.get()),
          static_cast<const QVAppComponent*>(m.imageSettingsManager.get()),
          static_cast<const QVAppComponent*>(m.effectsPresetManager.get())})
        EXPECT_NE(component, nullptr);
    EXPECT_EQ(QVHeldObject<QVImageValidation>(QVApp::imageValidation()), runtime->imageValidation());
    EXPECT_EQ(QVHeldObject<QVNetworkManager>(QVApp::networkManager()), runtime->networkManager());
    EXPECT_EQ(QVHeldObject<QVImageValidation>(QVApp::imageLoader()), nullptr) << "another object's holder";
    EXPECT_EQ(QVApp::libraryImageServices(), runtime->imageServices());
    EXPECT_NE(runtime->imageLoader(), nullptr);
    EXPECT_NE(runtime->processingManager(), nullptr);
    EXPECT_NE(runtime->effectsPresetManager(), nullptr);
    EXPECT_NE(runtime->imageSettingsManager(), nullptr);
}

TEST_F(RuntimeComponentsTest, StylesUnpackIntoThisInstancesFolderWhichGoesAtQuit)
{
    const QString instance = QVFilesManager::sharedManager().instanceDirectoryPath();
    ASSERT_FALSE(instance.isEmpty());
    const QString unpacked = runtime->stylesManager()->tempDirectory();
    EXPECT_TRUE(unpacked.startsWith(instance + "/")) << qPrintable(unpacked);
}

TEST_F(RuntimeComponentsTest, AValidPhotoIsValidatedProcessedCachedAndAnnounced)
{
    const QString path = writePhoto("valid.jpg", 900, 600);
    EXPECT_EQ(validate({path}), QStringList{path});
    EXPECT_EQ(runtime->imageSizeCache()->imageSizeForImagePath(path), QSizeF(900, 600));

    std::atomic<int> notices{0};
    const QString key = imageKeyAtPath(path, QVImageTypeThumbnail);
    QObject context;
    QVObserverToken token = QVNotificationCenter::defaultCenter().addObserver(
        QVLibraryImageServices::kDidProcessImageNotification, {}, &context, [&](const QVNotification& notification) {
            if (notification.object.toString() == key)
                ++notices;
        });

    const Processed result = process(path, QVImageTypeThumbnail);
    ASSERT_FALSE(result.processed.isNull());
    ASSERT_FALSE(result.original.isNull());
    // Fitted into the thumbnail size 396 x 264, and really enhanced.
    EXPECT_LE(result.processed.width(), 396);
    EXPECT_LE(result.processed.height(), 264);
    EXPECT_NE(result.processed.convertToFormat(QImage::Format_RGB32),
              result.original.convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(runMainUntil([&] { return notices.load() == 1; }));
    // The facade's class operations reach the same services.
    EXPECT_TRUE(runMainUntil([&] { return !QVApp::processedImageAtPath(path, QVImageTypeThumbnail).isNull(); }));
    EXPECT_FALSE(QVApp::originalImageAtPath(path, QVImageTypeThumbnail).isNull());
    EXPECT_TRUE(presenter->recorded().isEmpty());
}

TEST_F(RuntimeComponentsTest, APhotoThatPassesValidationButCannotBeDecodedLeavesTheListAndIsNamed)
{
    // truncated-jpeg: the header (and so the size check) is whole, the pixels are not.
    QFile source(writePhoto("whole.jpg", 1200, 900));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    const QString cut = writeBytes("Cut Photo.jpg", whole.left(whole.size() / 3));
    presenter->reset();
    ASSERT_EQ(validate({cut}), QStringList{cut});
    runtime->sourceManager()->addImageWithPaths({cut});
    ASSERT_TRUE(runtime->sourceManager()->imagesPaths().contains(cut));

    const Processed result = process(cut, QVImageTypePreview);
    EXPECT_TRUE(result.processed.isNull());
    ASSERT_TRUE(runMainUntil([&] { return !runtime->sourceManager()->imagesPaths().contains(cut); }));
    ASSERT_TRUE(runMainUntil([&] { return presenter->recorded().size() == 1; }));
    EXPECT_EQ(presenter->recorded().first(), "The file could not be opened.");
    // A second failing request of the same photo tells nobody again.
    process(cut, QVImageTypeThumbnail);
    QCoreApplication::processEvents();
    EXPECT_EQ(presenter->recorded().size(), 1);
}

TEST_F(RuntimeComponentsTest, RejectedPhotosAreReportedThroughTheFacadeAndNeverProcessed)
{
    struct Case {
        const char* name;
        QString path;
        QString event;
    };
    const QByteArray jpeg = [] {
        QFile file(writePhoto("source.jpg", 900, 600));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }();
    const Case cases[] = {
        {"too small", writePhoto("small.jpg", 300, 200), "0,1"},
        {"unreadable", writeBytes("cut.jpg", QByteArray("\xFF\xD8\xFF garbage", 12)), "0,4"},
        {"refused type", writeBytes("photo.x3f", jpeg), "0,4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presenter->reset();
        tracker.reset();
        EXPECT_TRUE(validate({c.path}).isEmpty());
        EXPECT_EQ(tracker.recordedEvents(), QStringList{c.event});
        ASSERT_TRUE(runMainUntil([&] { return presenter->recorded().size() == 1; }));
        // The processing context has the validation: a rejected photo gives nothing.
        const Processed result = process(c.path, QVImageTypeThumbnail);
        EXPECT_TRUE(result.processed.isNull());
    }
}

TEST_F(RuntimeComponentsTest, LibraryReadsTheFacadeSettings)
{
    const QString path = writePhoto("settings.jpg", 900, 600);
    QVAppSettings& settings = app->settingsObject();
    const bool before = settings.autoColorTemperatureEnabled();
    settings.setAutoColorTemperatureEnabled(false);
    const qsizetype without = services().effectsPresetsForImagePath(path, false).size();
    settings.setAutoColorTemperatureEnabled(true);
    EXPECT_EQ(services().effectsPresetsForImagePath(path, false).size(), without + 1);
    settings.setAutoColorTemperatureEnabled(before);

    // A preview keeps its processor in the facade's settings.
    ASSERT_EQ(validate({path}), QStringList{path});
    ASSERT_FALSE(process(path, QVImageTypePreview).processed.isNull());
    EXPECT_NE(settings.imageProcessorForPath(path), nullptr);
}

TEST_F(RuntimeComponentsTest, CleanAtStartOverEmptiesSourceListCachesAndProcessors)
{
    const QString path = writePhoto("clean.jpg", 900, 600);
    ASSERT_EQ(validate({path}), QStringList{path});
    runtime->sourceManager()->addImageWithPaths({path});
    ASSERT_FALSE(process(path, QVImageTypePreview).processed.isNull());
    ASSERT_TRUE(runMainUntil([&] { return !services().processedImageAtPath(path, QVImageTypePreview).isNull(); }));

    QVApp::clean(false);
    EXPECT_TRUE(runtime->sourceManager()->imagesPaths().isEmpty());
    EXPECT_TRUE(services().processedImageAtPath(path, QVImageTypePreview).isNull());
    EXPECT_EQ(app->settingsObject().imageProcessorForPath(path), nullptr);
}

TEST_F(RuntimeComponentsTest, TelemetryIsUpWithTheFacadeAsHostAndRecordsValidationEvents)
{
    ASSERT_NE(runtime->telemetry(), nullptr);
    EXPECT_NE(dynamic_cast<QVAppEventTrackerBridge*>(bridge), nullptr) << "the start installs the tracker";
    runtime->setupErrorTracker(*app); // a second set-up changes nothing
    QVTelemetryHost* host = QVTelemetryHost::shared();
    ASSERT_EQ(host, &runtime->telemetry()->host());
    EXPECT_EQ(host->sessionID(), app->settingsObject().sessionID());
    EXPECT_EQ(host->appLocationType(), 0u);
    EXPECT_EQ(QVAppEventTracker::shared().delegate()->respondsToEventTrackerDidTrackEventsOnline(), true);

    // A rejection reaches the error log through validation, facade and tracker.
    QVApp::setEventTracker(bridge);
    QVAppEventStorage* errors = QVAppEventTracker::shared().storageForType(QVAppEventTypeError);
    ASSERT_NE(errors, nullptr);
    const qsizetype before = errors->readAllEvents().size();
    EXPECT_TRUE(validate({writePhoto("tiny.jpg", 100, 100)}).isEmpty());
    EXPECT_TRUE(runMainUntil([&] { return errors->readAllEvents().size() == before + 1; }));
}

TEST(RuntimeTelemetryHostTest, AnswersFromTheFacadeSettingsImageSettingsAndFiles)
{
    QVAppSettings settings;
    QVImageSettingsManager imageSettings;
    QVImageSizeCache sizes;
    QVAppTelemetryHost host(settings, imageSettings, &sizes);

    const QString photo = writePhoto("host.jpg", 640, 480);
    EXPECT_EQ(host.sizeForImageWithPath(photo), QSizeF(640, 480));
    sizes.addSize(QSizeF(10, 20), photo); // validation's answer comes first
    EXPECT_EQ(host.sizeForImageWithPath(photo), QSizeF(10, 20));
    EXPECT_EQ(host.sizeForImageWithPath(writeBytes("broken.png", "not a png")), std::nullopt);
    EXPECT_EQ(host.sizeForImageWithPath(QStringLiteral("/no/such/file.jpg")), std::nullopt);

    imageSettings.updateAmount(0.25, photo);
    EXPECT_DOUBLE_EQ(host.boostAmountForImagePath(photo), 0.25);
    host.setImageLoadsCount(7);
    host.setImageExportsCount(3);
    EXPECT_EQ(imageSettings.imageLoadsCount(), 7u);
    EXPECT_EQ(imageSettings.imageExportsCount(), 3u);
    EXPECT_EQ(host.sessionID(), settings.sessionID());
}

} // namespace
