/*
 * Builds the application's managers through a factory, holds them for the run and offers static
 * calls to reach them. Most of those calls go through shared(), which builds one instance on first
 * use from the factory left in a mutex-guarded slot; start() then runs the launch steps on it. The
 * event tracker sits apart in an atomic pointer, usable before the facade exists. The instance is
 * also the source manager's delegate, so deletions and list changes come back here and are passed
 * on to the managers.
 */
#include "core/QVApp.h"
#include "foundation/QVAlternateSignalStack.h"

#include "core/QVAppComponentFactory.h"
#include "core/QVAppSettings.h"
#include "core/QVVantorelHelpers.h"
#include "core/interfaces/QVEventTracking.h"
#include "foundation/QVBundle.h"
#include "foundation/QVLog.h"
#include "foundation/QVNotificationCenter.h"
#include "services/QVContainerDirectory.h"

#include <QDir>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

namespace {

std::mutex& factoryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Read or write the slot only while holding factoryMutex(). It lives on the heap and is never
// freed, so no static destructor can remove it at exit.
std::unique_ptr<QVAppComponentFactory>& pendingFactory()
{
    static auto* factory = new std::unique_ptr<QVAppComponentFactory>;
    return *factory;
}

class SilentTracker : public QVEventTracking {
public:
    void trackEvent(unsigned, int) override {}
    void setAppLaunched(bool) override {}
    void trackEventImageLoadWithPaths(const QStringList&) override {}
};

// Not owned: an installed tracker must outlive every use of the reference that eventTracker()
// returns.
std::atomic<QVEventTracking*>& installedTracker()
{
    static std::atomic<QVEventTracking*> tracker{nullptr};
    return tracker;
}

const QString kInterimPresetName = QStringLiteral("InterimPreset_4BD6E957-F278-4043-BCB7-A43D506858B9.plist");

} // namespace

// A null factory falls back to the default one. Since m_factory is declared before m_managers, the
// managers are destroyed first and the factory outlives them.
QVApp::QVApp(std::unique_ptr<QVAppComponentFactory> factory)
    : m_factory(factory ? std::move(factory) : std::make_unique<QVDefaultAppComponentFactory>())
{
    QVAppManagers& m = m_managers;
    QVAppComponentFactory& f = *m_factory;
    m.sourceManager = f.makeSourceManager();
    m.sourceManager->setDelegate(this);
    m.networkManager = f.makeNetworkManager();
    m.imageSizeCache = f.makeImageSizeCache();
    m.imageValidation = f.makeImageValidation();
    m.imageLoader = f.makeImageLoader();
    m.processingManager = f.makeProcessingManager();
    m.imageSettingsManager = f.makeImageSettingsManager();
    m.stylesManager = f.makeStylesManager();
    m.settings = f.makeSettings();
    m.settings->saveDefaultLensCorrectionEnabledIfNeeded(true);
    m.settings->saveDefaultColorTemperatureEnabledIfNeeded(false);
    m.effectsPresetManager = f.makeEffectsPresetManager(QStringLiteral("Presets"), QStringLiteral("AdditionalPresets"));
    f.loadProcessorConfiguration(QVBundle::mainBundle().pathForResource(QStringLiteral("QVVexaConfig"),
                                                                        QStringLiteral("json")));
    // An empty container is passed on as empty paths, because QDir built from an empty string
    // means the working directory.
    const QString container = QVContainerDirectory();
    m.batchPresetManager = f.makeBatchPresetManager(
        QDir(QVBundle::mainBundle().resourcePath()).filePath(QStringLiteral("BatchPresets")),
        container.isEmpty() ? QString() : QDir(container).filePath(QStringLiteral("BatchPresets")),
        container.isEmpty() ? QString() : QDir(container).filePath(kInterimPresetName));
    // Made last, when the other managers are in place. Code run from this constructor must use the
    // reference it is given: calling shared() while the shared instance is being built would
    // re-enter its static initialisation.
    m.imageServices = f.makeImageServices(*this);
}

// The managers are still alive in this body and go afterwards in reverse order, the source manager
// last, so it must drop its pointer to this object now.
QVApp::~QVApp()
{
    if (m_managers.sourceManager)
        m_managers.sourceManager->setDelegate(nullptr);
}

// shared() takes the factory out of the slot once, so one set after that has no effect on the
// instance.
void QVApp::setSharedFactory(std::unique_ptr<QVAppComponentFactory> factory)
{
    std::lock_guard lock(factoryMutex());
    pendingFactory() = std::move(factory);
}

QVApp& QVApp::shared()
{
    // The language runs this initialiser once even when threads race. The lock covers only the
    // move out of the slot, not the long construction.
    static QVApp* const instance = [] {
        std::unique_ptr<QVAppComponentFactory> factory;
        {
            std::lock_guard lock(factoryMutex());
            factory = std::move(pendingFactory());
        }
        auto* app = new QVApp(std::move(factory));
        QVLogDebug("Singleton created %p", static_cast<void*>(app));
        return app;
    }();
    return *instance;
}

void QVApp::start() { shared().runStart(); }

// The logger comes first so later steps can log, and warm-up follows cleanAll(), which also has
// the image processors cleaned.
void QVApp::runStart()
{
    QVVantorelHelpers::setupLogger();
    m_factory->setupErrorTracker(*this);
    cleanAll(true);
    m_factory->warmUpImageProcessor();
}

// These pointers stay owned by the facade, and the first call to any of them may build the whole
// of it.
QVSourceManaging* QVApp::sourceManager() { return shared().m_managers.sourceManager.get(); }
QVAppComponent* QVApp::networkManager() { return shared().m_managers.networkManager.get(); }
QVAppComponent* QVApp::imageSizeCache() { return shared().m_managers.imageSizeCache.get(); }
QVAppComponent* QVApp::imageValidation() { return shared().m_managers.imageValidation.get(); }
QVAppComponent* QVApp::imageLoader() { return shared().m_managers.imageLoader.get(); }
QVProcessingManaging* QVApp::processingManager() { return shared().m_managers.processingManager.get(); }
QVPerPhotoSettingsManaging* QVApp::imageSettingsManager() { return shared().m_managers.imageSettingsManager.get(); }
QVAppComponent* QVApp::effectsPresetManager() { return shared().m_managers.effectsPresetManager.get(); }
QVAppComponent* QVApp::batchPresetManager() { return shared().m_managers.batchPresetManager.get(); }
QVStylesManaging* QVApp::stylesManager() { return shared().m_managers.stylesManager.get(); }
QVAppImageServices* QVApp::imageServices() { return shared().m_managers.imageServices.get(); }
QVAppSettings& QVApp::settings() { return *shared().m_managers.settings; }

// Does not touch shared(), so it also works while the facade is being built. Installing null
// brings the silent tracker back.
QVEventTracking& QVApp::eventTracker()
{
    static SilentTracker silent;
    QVEventTracking* tracker = installedTracker().load();
    return tracker ? *tracker : silent;
}

void QVApp::setEventTracker(QVEventTracking* tracker) { installedTracker() = tracker; }

bool QVApp::autoLensCorrectionEnabled() { return settings().autoLensCorrectionEnabled(); }
void QVApp::setAutoLensCorrectionEnabled(bool enabled) { settings().setAutoLensCorrectionEnabled(enabled); }
bool QVApp::autoColorTemperatureEnabled() { return settings().autoColorTemperatureEnabled(); }
void QVApp::setAutoColorTemperatureEnabled(bool enabled) { settings().setAutoColorTemperatureEnabled(enabled); }
bool QVApp::faceEnhancerEnabled() { return settings().faceEnhancerEnabled(); }
void QVApp::setFaceEnhancerEnabled(bool enabled) { settings().setFaceEnhancerEnabled(enabled); }
bool QVApp::eyesEnlargeEnabled() { return settings().eyesEnlargeEnabled(); }
void QVApp::setEyesEnlargeEnabled(bool enabled) { settings().setEyesEnlargeEnabled(enabled); }
bool QVApp::exporting() { return settings().exporting(); }
void QVApp::setExporting(bool exporting) { settings().setExporting(exporting); }
bool QVApp::exported() { return settings().exported(); }
void QVApp::setExported(bool exported) { settings().setExported(exported); }
bool QVApp::isPluginMode() { return settings().isPluginMode(); }
QString QVApp::sessionID() { return settings().sessionID(); }
unsigned QVApp::appLocationType() { return settings().appLocationType(); }

bool QVApp::isProcessingImages() { return processingManager()->isRunning(); }
void QVApp::updateStyles() { stylesManager()->updateStyles(); }
void QVApp::applayToAllSettingsAtImagePath(const QString& path) { shared().applyToAllSettingsAtImagePath(path); }
void QVApp::clean(bool longTerm) { shared().cleanAll(longTerm); }

bool QVApp::cancelImageOperationsAndWaitUntilDone(std::chrono::milliseconds bound)
{
    return shared().cancelImageOperationsAndWait(bound);
}

// The wait runs on a detached thread that shares the promise, so a late answer still has somewhere
// to go after the caller has left. A future from std::async would block in its destructor instead.
// The thread holds a raw services pointer, so this instance must outlive it.
bool QVApp::cancelImageOperationsAndWait(std::chrono::milliseconds bound)
{
    // The services are asked to respect the bound; the wait here holds it even
    // when they do not, so quitting never hangs on image work.
    auto result = std::make_shared<std::promise<bool>>();
    std::future<bool> answer = result->get_future();
    QVAppImageServices* services = m_managers.imageServices.get();
    std::thread([services, bound, result] {
        QVEnsureAlternateSignalStack();
        result->set_value(services->cancelImageOperationsAndWaitUntilDone(bound));
    }).detach();
    // With the default bound this waits up to 4000 + 250 ms. get() is reached only when the answer
    // is ready, as it would otherwise block without limit; a ready answer of false also counts as
    // not done.
    const bool done = answer.wait_for(bound + kTerminationWaitSlack) == std::future_status::ready && answer.get();
    if (!done)
        QVLogWarning("image work still running after %lld ms; quitting without it", qlonglong(bound.count()));
    return done;
}

void QVApp::applyToAllSettingsAtImagePath(const QString& path)
{
    QStringList others = m_managers.sourceManager->imagesPaths();
    others.removeAll(path);
    for (const QString& other : std::as_const(others)) {
        // Cancelled before cleaning, since a job still running could otherwise store an image made
        // with the old settings after the clean.
        m_managers.imageServices->cancelProcessingAt(other);
        m_managers.imageServices->cleanProcessedImageAt(other, {0, 1, 2});
    }
    m_managers.imageSettingsManager->applaySettingsAtImagePath(path, others);
    m_managers.stylesManager->applaySettingsAtImagePath(path, others);
    // With no other photo the notice is skipped, though both managers above are still called with
    // an empty list.
    if (!others.isEmpty())
        QVNotificationCenter::defaultCenter().post(kQVApplySettingsToAll, QVariant(),
                                                   {{QStringLiteral("imagesPaths"), others}});
}

void QVApp::cleanAll(bool longTerm)
{
    m_managers.imageServices->clean(longTerm);
    m_managers.settings->cleanImageProcessors();
    QVVantorelHelpers::cleanTempDirectory();
}

void QVApp::sourceManagerDidUpdateImagePaths(const QStringList&, bool cleanCache, const std::function<void()>&)
{
    // Only the flag matters here; the paths and the callback are not used.
    if (cleanCache)
        m_managers.imageServices->cleanCaches(false);
}

void QVApp::sourceManagerDidChangeSelection(unsigned, unsigned) {}

void QVApp::sourceManagerDidDeleteImagePath(const QString& path)
{
    m_managers.imageServices->cleanCachesAt(path, false);
    m_managers.processingManager->cancelTaskAtPath(path);
    // The photo is gone: so is the processor kept for it.
    m_managers.settings->removeImageProcessorForPath(path);
    // Posted last, so no observer hears of the deletion before the calls above have been made.
    QVNotificationCenter::defaultCenter().post(kQVAppDidDeleteSourceItem, path);
}
