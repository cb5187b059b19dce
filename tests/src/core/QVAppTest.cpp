/*
 * Builds the QVApp facade on a factory whose products log to one shared Journal, then checks the
 * order of construction, start-up, applying settings to all photos and deleting a photo. Because
 * managers, services and factory write to the same list, one comparison covers the order between
 * them. Real QVAppSettings run over a temporary store, so first-start defaults and the processor
 * map are exercised for real. The last test swaps in services that block, to show that the
 * termination wait gives up at its bound.
 */
#include "core/QVApp.h"
#include "core/QVAppComponentFactory.h"
#include "core/QVAppSettings.h"
#include "core/QVVantorelHelpers.h"

#include "FakeProcessor.h"
#include "TestSupport.h"
#include "foundation/QVNotificationCenter.h"
#include "foundation/QVUserDefaults.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <condition_variable>
#include <mutex>

namespace {

// Records every call the facade makes, in order, across all its managers.
struct Journal {
    QStringList calls;
    // Read on every imagesPaths() call, so assigning a new list changes the photos the facade sees
    // without rebuilding it.
    QStringList paths{"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"};
};

// Used for products that only need to exist; the factory logs their creation, and no later calls
// to them are recorded.
class RecordingComponent : public QVAppComponent {
public:
    explicit RecordingComponent(QString name) : m_name(std::move(name)) {}
    QString componentName() const override { return m_name; }

private:
    QString m_name;
};

// Serves the journal's photo list and keeps the delegate pointer, which lets a test confirm that
// the facade registered itself.
class RecordingSources : public QVSourceManaging {
public:
    explicit RecordingSources(Journal& j) : journal(j) {}
    QString componentName() const override { return "QVSourceManager"; }
    void setDelegate(QVSourceManagerDelegate* d) override { delegate = d; }
    QStringList imagesPaths() const override { return journal.paths; }
    QStringList selectedImagesPaths() const override { return {}; }
    bool hasRAWFiles() const override { return false; }
    Journal& journal;
    QVSourceManagerDelegate* delegate = nullptr;
};

// Records task cancellation only, and claims to be idle at all times.
class RecordingProcessing : public QVProcessingManaging {
public:
    explicit RecordingProcessing(Journal& j) : journal(j) {}
    QString componentName() const override { return "QVProcessingManager"; }
    bool isRunning() const override { return false; }
    void cancelTaskAtPath(const QString& path) override { journal.calls << "cancelTask " + path; }
    Journal& journal;
};

// Plays two roles, the per-photo settings manager and the styles manager. The name given at
// construction prefixes each entry, so "boost apply" and "styles apply" can be told apart.
class RecordingPerPhoto : public QVStylesManaging {
public:
    RecordingPerPhoto(Journal& j, QString n) : journal(j), name(std::move(n)) {}
    QString componentName() const override { return name; }
    void applaySettingsAtImagePath(const QString& path, const QStringList& to) override
    {
        // An empty target list leaves the entry ending in "to " with a trailing space, which the
        // single-photo check relies on.
        journal.calls << name + " apply " + path + " to " + to.join(',');
    }
    void addNewStyles(const QStringList&) override {}
    QString userStylesDirectoryPath() const override { return {}; }
    void updateStyles() override {}
    Journal& journal;
    QString name;
};

// Logs each cancel and clean request with its arguments. Flags print as 1 or 0, so "clean 1" is a
// long-term clean and "cleanCaches 0" is not.
class RecordingServices : public QVAppImageServices {
public:
    explicit RecordingServices(Journal& j) : journal(j) {}
    QString componentName() const override { return "services"; }
    void cancelProcessingAt(const QString& p) override { journal.calls << "cancelProcessing " + p; }
    void cleanProcessedImageAt(const QString& p, const QList<int>& types) override
    {
        // Only the number of types is logged, so a change in which types are passed goes unnoticed
        // while the count stays the same.
        journal.calls << QString("cleanProcessed %1 %2").arg(p).arg(types.size());
    }
    void clean(bool longTerm) override { journal.calls << QString("clean %1").arg(longTerm); }
    void cleanCaches(bool longTerm) override { journal.calls << QString("cleanCaches %1").arg(longTerm); }
    void cleanCachesAt(const QString& p, bool longTerm) override
    {
        journal.calls << QString("cleanCachesAt %1 %2").arg(p).arg(longTerm);
    }
    // Returns at once without logging; StuckServices overrides it to block.
    bool cancelImageOperationsAndWaitUntilDone(std::chrono::milliseconds) override { return true; }
    Journal& journal;
};

// Each product is logged as it is requested, so the journal after construction is the facade's
// build order. The references to journal and defaults must outlive the factory and the products
// that share them.
class RecordingFactory : public QVAppComponentFactory {
public:
    RecordingFactory(Journal& j, QVUserDefaults& d) : journal(j), defaults(d) {}
    std::unique_ptr<QVSourceManaging> makeSourceManager() override
    {
        journal.calls << "sourceManager";
        return std::make_unique<RecordingSources>(journal);
    }
    std::unique_ptr<QVAppComponent> makeNetworkManager() override { return component("networkManager"); }
    std::unique_ptr<QVAppComponent> makeImageSizeCache() override { return component("imageSizeCache"); }
    std::unique_ptr<QVAppComponent> makeImageValidation() override { return component("imageValidation"); }
    std::unique_ptr<QVAppComponent> makeImageLoader() override { return component("imageLoader"); }
    std::unique_ptr<QVProcessingManaging> makeProcessingManager() override
    {
        journal.calls << "processingManager";
        return std::make_unique<RecordingProcessing>(journal);
    }
    std::unique_ptr<QVPerPhotoSettingsManaging> makeImageSettingsManager() override
    {
        journal.calls << "imageSettingsManager";
        return std::make_unique<RecordingPerPhoto>(journal, "boost");
    }
    std::unique_ptr<QVStylesManaging> makeStylesManager() override
    {
        journal.calls << "stylesManager";
        return std::make_unique<RecordingPerPhoto>(journal, "styles");
    }
    std::unique_ptr<QVAppSettings> makeSettings() override
    {
        journal.calls << "settings";
        // The real class over the fixture's store, so choices made through one facade are seen by
        // the next one built on it.
        return std::make_unique<QVAppSettings>(&defaults, [] { return false; });
    }
    std::unique_ptr<QVAppComponent> makeEffectsPresetManager(const QString& a, const QString& b) override
    {
        return component("effectsPresetManager " + a + " " + b);
    }
    void loadProcessorConfiguration(const QString& path) override
    {
        // The directory depends on where the build lives, so only the file name is logged.
        journal.calls << "processorConfiguration " + QFileInfo(path).fileName();
    }
    std::unique_ptr<QVAppComponent> makeBatchPresetManager(const QString& d, const QString& c, const QString& i) override
    {
        journal.calls << "batchPresetManager";
        // These paths are kept out of the journal because their leading parts vary by machine; the
        // test compares their endings instead.
        batchPaths = {d, c, i};
        return std::make_unique<RecordingComponent>("batch");
    }
    std::unique_ptr<QVAppImageServices> makeImageServices(QVApp&) override
    {
        journal.calls << "imageServices";
        return std::make_unique<RecordingServices>(journal);
    }
    void setupErrorTracker(QVApp&) override { journal.calls << "setupErrorTracker"; }
    void warmUpImageProcessor() override { journal.calls << "warmUp"; }

    // Logs and names the product with the same text, which keeps the simple factory methods to one
    // line.
    std::unique_ptr<QVAppComponent> component(const QString& name)
    {
        journal.calls << name;
        return std::make_unique<RecordingComponent>(name);
    }
    Journal& journal;
    QVUserDefaults& defaults;
    QStringList batchPaths;
};

// Journal and store belong to the fixture and the facade is a local of each test, so the facade is
// destroyed before what it refers to.
class AppTest : public ::testing::Test {
protected:
    std::unique_ptr<QVApp> makeApp()
    {
        auto factory = std::make_unique<RecordingFactory>(journal, defaults);
        // Taken before the move, since the facade owns the factory afterwards. The pointer is good
        // only while that facade lives, and a second makeApp() replaces it.
        recording = factory.get();
        return std::make_unique<QVApp>(std::move(factory));
    }
    Journal journal;
    QVUserDefaults defaults{QDir(vantorel::test::makeTempDir()).filePath("app.ini")};
    RecordingFactory* recording = nullptr;
};

// Construction and start are compared separately: the constructor only makes and wires the parts,
// and the tracker, cleaning and warm-up wait for runStart().
TEST_F(AppTest, MakesManagersInOrderThenStartsTrackerCleansAndWarmsUp)
{
    auto app = makeApp();
    EXPECT_EQ(journal.calls,
              (QStringList{"sourceManager", "networkManager", "imageSizeCache", "imageValidation", "imageLoader",
                           "processingManager", "imageSettingsManager", "stylesManager", "settings",
                           "effectsPresetManager Presets AdditionalPresets",
                           "processorConfiguration QVVexaConfig.json", "batchPresetManager", "imageServices"}));
    // The cast is valid because this factory makes no other kind of source manager.
    EXPECT_EQ(static_cast<RecordingSources*>(app->managers().sourceManager.get())->delegate, app.get());
    ASSERT_EQ(recording->batchPaths.size(), 3);
    EXPECT_TRUE(recording->batchPaths[0].endsWith("/resources/BatchPresets"));
    EXPECT_TRUE(recording->batchPaths[1].endsWith("/BatchPresets"));
    EXPECT_TRUE(recording->batchPaths[2].endsWith("/InterimPreset_4BD6E957-F278-4043-BCB7-A43D506858B9.plist"));

    journal.calls.clear();
    const QString tempFolder = QVVantorelHelpers::imageCacheDirectory();
    // The folder must exist beforehand, or its absence after the start would prove nothing.
    ASSERT_TRUE(QFileInfo(tempFolder).isDir());
    app->runStart();
    EXPECT_EQ(journal.calls, (QStringList{"setupErrorTracker", "clean 1", "warmUp"}));
    EXPECT_FALSE(QFileInfo::exists(tempFolder)) << "the temporary image folder goes at start";
}

// The inner scope ends the first facade while the store lives on. The second one finds the key
// present with the user's false and must not write its default of true over it.
TEST_F(AppTest, FirstStartWritesProcessingDefaultsAndLaterStartsKeepTheUsersChoice)
{
    {
        auto app = makeApp();
        EXPECT_TRUE(defaults.boolForKey("LensCorrectionKey"));
        // Checked for presence as well, because a value of false alone would not show that a
        // default had been written.
        EXPECT_TRUE(defaults.hasKey("AutoColorTemperatureKey"));
        EXPECT_FALSE(defaults.boolForKey("AutoColorTemperatureKey"));
        app->settingsObject().setAutoLensCorrectionEnabled(false);
    }
    auto again = makeApp();
    EXPECT_FALSE(again->settingsObject().autoLensCorrectionEnabled());
}

// With b as the source, a and c are each cancelled before their results are cleaned, so running
// work cannot refill what was just removed. Both managers then copy to the same target list, and
// the notification carries that list without b.
TEST_F(AppTest, ApplyToAllCancelsCleansCopiesAndPostsOthersInOrder)
{
    auto app = makeApp();
    QList<QVariantMap> posted;
    QVObserverToken token = QVNotificationCenter::defaultCenter().addObserver(
        kQVApplySettingsToAll, {}, [&](const QVNotification& n) { posted << n.userInfo; });

    journal.calls.clear();
    app->applyToAllSettingsAtImagePath("/p/b.jpg");
    EXPECT_EQ(journal.calls, (QStringList{"cancelProcessing /p/a.jpg", "cleanProcessed /p/a.jpg 3",
                                          "cancelProcessing /p/c.jpg", "cleanProcessed /p/c.jpg 3",
                                          "boost apply /p/b.jpg to /p/a.jpg,/p/c.jpg",
                                          "styles apply /p/b.jpg to /p/a.jpg,/p/c.jpg"}));
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].value("imagesPaths").toStringList(), (QStringList{"/p/a.jpg", "/p/c.jpg"}));

    // With only the source photo left, nothing is cancelled or cleaned. The managers are still
    // called, with an empty list, but no second notification is posted.
    journal.paths = {"/p/only.jpg"};
    journal.calls.clear();
    app->applyToAllSettingsAtImagePath("/p/only.jpg");
    EXPECT_EQ(journal.calls, (QStringList{"boost apply /p/only.jpg to ", "styles apply /p/only.jpg to "}));
    EXPECT_EQ(posted.size(), 1) << "nothing to copy to, nothing posted";
}

TEST_F(AppTest, DeletingASourcePathCleansCancelsDropsItsProcessorThenPosts)
{
    auto app = makeApp();
    app->settingsObject().setImageProcessor(std::make_shared<CountingProcessor>(), "/p/a.jpg");
    QStringList atPost;
    QVObserverToken token = QVNotificationCenter::defaultCenter().addObserver(
        kQVAppDidDeleteSourceItem, {}, [&](const QVNotification& n) {
            // Copied while the notification is being delivered, so the comparison shows that
            // cleaning and cancelling came first. If nothing were posted, the list would stay
            // empty and fail. The processor is checked here too, since observers must already find
            // it gone.
            atPost = journal.calls;
            atPost << "posted " + n.object.toString();
            EXPECT_EQ(app->settingsObject().imageProcessorForPath("/p/a.jpg"), nullptr);
        });
    journal.calls.clear();
    app->sourceManagerDidDeleteImagePath("/p/a.jpg");
    EXPECT_EQ(atPost, (QStringList{"cleanCachesAt /p/a.jpg 0", "cancelTask /p/a.jpg", "posted /p/a.jpg"}));

    journal.calls.clear();
    // Only the call with true as its second argument may clean the caches, so two updates give one
    // entry.
    app->sourceManagerDidUpdateImagePaths({}, false, {});
    app->sourceManagerDidUpdateImagePaths({}, true, {});
    EXPECT_EQ(journal.calls, (QStringList{"cleanCaches 0"}));
}

} // namespace

namespace {

// Image services whose wait ignores its bound until the test lets go.
class StuckServices : public RecordingServices {
public:
    using RecordingServices::RecordingServices;
    // Blocks until release is set, whatever bound it is given, so only the facade can enforce the
    // limit. The predicate guards against spurious wake-ups and lets later calls through at once,
    // as the flag is not reset.
    bool cancelImageOperationsAndWaitUntilDone(std::chrono::milliseconds) override
    {
        std::unique_lock lock(mutex);
        released.wait(lock, [this] { return release; });
        return true;
    }
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
};

// Replaces only the image services and keeps a pointer to them, through which the test ends the
// blocked wait.
class StuckFactory : public RecordingFactory {
public:
    using RecordingFactory::RecordingFactory;
    std::unique_ptr<QVAppImageServices> makeImageServices(QVApp&) override
    {
        auto services = std::make_unique<StuckServices>(journal);
        stuck = services.get();
        return services;
    }
    StuckServices* stuck = nullptr;
};

TEST(AppTermination, TheWaitForImageWorkEndsAtItsBoundEvenWhenTheWorkDoesNot)
{
    // Journal and store are static because the abandoned wait may still be using the facade, and
    // through it these objects, when the test body has ended.
    static Journal journal;
    static QVUserDefaults defaults(QDir(vantorel::test::makeTempDir()).filePath("app.ini"));
    auto factory = std::make_unique<StuckFactory>(journal, defaults);
    StuckFactory* f = factory.get();
    // Like the shared facade this one outlives the abandoned wait: never destroyed.
    static QVApp* const kept = new QVApp(std::move(factory));
    QVApp& app = *kept;
    // The services are still blocked here, so getting false back at all shows that the caller is
    // not tied to their wait.
    EXPECT_FALSE(app.cancelImageOperationsAndWait(std::chrono::milliseconds(50)));
    {
        // The flag changes under the waiter's mutex, so the change cannot fall between its test of
        // the flag and its sleep, which would lose the wake-up.
        std::lock_guard lock(f->stuck->mutex);
        f->stuck->release = true;
    }
    f->stuck->released.notify_all();
    // The flag is still set, so this wait ends at once and returns true well inside 5000 ms.
    EXPECT_TRUE(app.cancelImageOperationsAndWait(std::chrono::milliseconds(5000))) << "work that ends is waited for";
}

} // namespace
