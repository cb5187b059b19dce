/*
 * Builds the facade's managers and wires them to each other. Each make method returns ownership to
 * the caller and keeps a raw pointer, which later make methods pass on, so the order of calls
 * matters: size cache, then validation, then loader and processing, and the image services after
 * all the managers they use. Settings are the exception, since managers hold the address of a
 * bridge that is filled when makeSettings runs. Decode failures come back through a notification
 * and take the photo off the source list.
 */
#include "core/runtime/QVRuntimeComponentFactory.h"

#include "core/QVApp.h"
#include "core/QVAppSettings.h"
#include "core/QVVantorelAlerts.h"
#include "core/runtime/QVAppTelemetry.h"
#include "core/runtime/QVLibraryComponents.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVDispatchQueue.h"
#include "foundation/QVLog.h"
#include "foundation/QVSystemClock.h"
#include "library/cache/QVCacheManager.h"
#include "library/cache/QVFilesManager.h"
#include "library/loading/QVImageLoadingOperation.h"
#include "library/presets/QVEffectsPresetManager.h"
#include "library/processing/QVImageProcessingOperation.h"
#include "library/queues/QVQueueManager.h"
#include "library/services/QVLibraryImageServices.h"
#include "library/source/QVSourceManager.h"
#include "library/styles/QVStylesManager.h"
#include "library/tasks/QVImageLoader.h"
#include "library/validation/QVImageSizeCache.h"
#include "library/validation/QVImageValidation.h"
#include "telemetry/network/QVNetworkManager.h"
#include "vexa/QVCoreInjectorService.h"
#include "vexa/QVImageProcessorProtocol.h"
#include "vexa/QVVexaProcessorConfigManager.h"
#include "vexa/QVVexaService.h"

#include <QFileInfo>

// MARK: settings bridge

bool QVRuntimeComponentFactory::SettingsBridge::flag(bool (QVAppSettings::*getter)() const) const
{
    // The pointer is loaded once, so the null test and the getter call see the same object. The
    // member pointer lets the four toggles share this test.
    const QVAppSettings* settings = m_settings.load();
    return settings && (settings->*getter)();
}

bool QVRuntimeComponentFactory::SettingsBridge::autoLensCorrectionEnabled() const
{
    return flag(&QVAppSettings::autoLensCorrectionEnabled);
}
bool QVRuntimeComponentFactory::SettingsBridge::autoColorTemperatureEnabled() const
{
    return flag(&QVAppSettings::autoColorTemperatureEnabled);
}
bool QVRuntimeComponentFactory::SettingsBridge::faceEnhancerEnabled() const
{
    return flag(&QVAppSettings::faceEnhancerEnabled);
}
bool QVRuntimeComponentFactory::SettingsBridge::eyesEnlargeEnabled() const
{
    return flag(&QVAppSettings::eyesEnlargeEnabled);
}

void QVRuntimeComponentFactory::SettingsBridge::cleanImageProcessors()
{
    if (QVAppSettings* settings = m_settings.load())
        settings->cleanImageProcessors();
}

std::shared_ptr<QVImageProcessorProtocol>
QVRuntimeComponentFactory::SettingsBridge::imageProcessorForPath(const QString& path)
{
    QVAppSettings* settings = m_settings.load();
    // Null means either that no settings are set yet or whatever the settings answer for an
    // unknown path, so a caller has to be ready for null.
    return settings ? settings->imageProcessorForPath(path) : nullptr;
}

void QVRuntimeComponentFactory::SettingsBridge::setImageProcessor(std::shared_ptr<QVImageProcessorProtocol> processor,
                                                                 const QString& path)
{
    if (QVAppSettings* settings = m_settings.load())
        settings->setImageProcessor(processor, path);
}

// MARK: factory

QVRuntimeComponentFactory::QVRuntimeComponentFactory() : QVRuntimeComponentFactory(Configuration()) {}

// The argument is moved into the first member, so the other initialisers must read m_configuration
// and not the parameter. They run in declaration order, which is why m_cache has to stay declared
// before m_caching, which is built on it.
QVRuntimeComponentFactory::QVRuntimeComponentFactory(Configuration configuration)
    : m_configuration(std::move(configuration))
    , m_queues(m_configuration.queues ? *m_configuration.queues : QVQueueManager::shared())
    , m_cache(m_configuration.cache ? *m_configuration.cache : QVCacheManager::shared())
    , m_caching(m_cache)
{
}

// Defined here because the header only forward-declares QVAppTelemetry, and its unique_ptr needs
// the full type to delete it.
QVRuntimeComponentFactory::~QVRuntimeComponentFactory() = default;

std::unique_ptr<QVSourceManaging> QVRuntimeComponentFactory::makeSourceManager()
{
    auto source = std::make_unique<QVSourceManager>();
    // The raw pointer stays valid after the return, as moving a unique_ptr does not move the
    // object. It is good for as long as the caller keeps the manager.
    m_source = source.get();
    // The handler itself only reads the path; the list and the alert are touched in the
    // main-thread block. The returned token is kept as a member, so the observation is tied to the
    // factory.
    m_decodeFailures = QVNotificationCenter::defaultCenter().addObserver(
        QVLibraryImageServices::kDidFailToDecodeImageNotification, {}, [this](const QVNotification& notice) {
            const QString path = notice.object.toString();
            // A block may still be queued when the factory is destroyed. The weak pointer to
            // m_lifetime expires then, and the block returns before it reads a member through
            // this.
            QVDispatchAsyncMain([this, alive = std::weak_ptr<int>(m_lifetime), path] {
                // Once per photo: its other requests may fail after it has gone.
                if (alive.expired() || !m_source || path.isEmpty() || !m_source->imagesPaths().contains(path))
                    return;
                QVLogWarning("%s could not be decoded; it leaves the list", qPrintable(QFileInfo(path).fileName()));
                // The list is searched by full path, while the alert gets the bare name:
                // /photos/a.jpg is deleted and the user reads a.jpg. Deleting it is also what
                // makes a second failure for the same photo stop at the test above.
                m_source->deleteImageWithPath(path);
                m_reporter.showAlertSourceNotAvailableForFiles({QFileInfo(path).fileName()});
            });
        });
    return source;
}

std::unique_ptr<QVAppComponent> QVRuntimeComponentFactory::makeNetworkManager()
{
    auto network = std::make_unique<QVComponentHolder<QVNetworkManager>>(QStringLiteral("QVNetworkManager"));
    // Points at the object inside the holder, so it lives exactly as long as the holder handed to
    // the caller.
    m_network = &network->object();
    return network;
}

std::unique_ptr<QVAppComponent> QVRuntimeComponentFactory::makeImageSizeCache()
{
    auto sizes = std::make_unique<QVComponentHolder<QVImageSizeCache>>(QStringLiteral("QVImageSizeCache"));
    m_sizes = &sizes->object();
    return sizes;
}

std::unique_ptr<QVAppComponent> QVRuntimeComponentFactory::makeImageValidation()
{
    // makeImageSizeCache must have run first, since the pointer is dereferenced just below.
    QVAssert(m_sizes);
    // The reporter can be passed on before it knows the image services. makeImageServices sets
    // them later, and until then its cancel request does nothing.
    auto validation = std::make_unique<QVComponentHolder<QVImageValidation>>(
        QStringLiteral("QVImageValidation"), m_reporter, *m_sizes, QVSystemClock::mainThreadClock());
    m_validation = &validation->object();
    return validation;
}

std::unique_ptr<QVAppComponent> QVRuntimeComponentFactory::makeImageLoader()
{
    // makeImageValidation must have run first: the loader takes the validation object by
    // dereferencing this pointer.
    QVAssert(m_validation);
    // The lambda holds the bridge's address and not a value, so the toggle is read anew at each
    // call and follows changes made after the loader exists.
    SettingsBridge* settings = &m_settingsBridge;
    auto loader = std::make_unique<QVComponentHolder<QVImageLoader>>(
        QStringLiteral("QVImageLoader"), m_queues, QVImageLoadingOperation::operationFactory(), *m_validation,
        [settings] { return settings->faceEnhancerEnabled(); });
    m_loader = &loader->object();
    return loader;
}

std::unique_ptr<QVProcessingManaging> QVRuntimeComponentFactory::makeProcessingManager()
{
    // The operation factory takes over this shared context, so it outlives this method. The cache
    // adapter and the bridge inside it are borrowed from the component factory, which must outlast
    // the processing manager.
    auto context = std::make_shared<QVImageProcessingContext>();
    SettingsBridge* settings = &m_settingsBridge;
    context->cache = &m_caching;
    context->previewProcessors = settings;
    context->eyesEnlargeEnabled = [settings] { return settings->eyesEnlargeEnabled(); };
    // Takes the pointer as it stands now, without an assertion: if validation is made later, this
    // context keeps null.
    context->validation = m_validation;
    auto processing = std::make_unique<QVProcessingManagerComponent>(
        m_queues, QVImageProcessingOperation::operationFactory(std::move(context)));
    m_processing = &processing->manager();
    return processing;
}

std::unique_ptr<QVPerPhotoSettingsManaging> QVRuntimeComponentFactory::makeImageSettingsManager()
{
    auto imageSettings = std::make_unique<QVImageSettingsManagerComponent>();
    m_imageSettings = &imageSettings->manager();
    return imageSettings;
}

std::unique_ptr<QVStylesManaging> QVRuntimeComponentFactory::makeStylesManager()
{
    QVStylesManager::Configuration configuration;
    configuration.resourcesPath = m_configuration.resourcesPath;
    configuration.userStylesDirectoryPath = m_configuration.userStylesDirectoryPath;
    // Unpacked styles live in this instance's locked folder: removed at quit,
    // and swept at the next start when the process died.
    configuration.temporaryParentPath = QVFilesManager::sharedManager().instanceDirectoryPath();
    // Captures nothing, so it can be called however long the styles manager keeps it. The refused
    // names matter only when adding failed.
    configuration.showAddStylesResult = [](bool succeeded, const QStringList& refused) {
        succeeded ? QVVantorelAlerts::showAlertSuccessAddStyles() : QVVantorelAlerts::showAlertErrorAddStyles(refused);
    };
    // Start-up never waits for unpacking: the strips fill in when it ends.
    configuration.worker = std::make_shared<QVDispatchQueue>(QStringLiteral("com.vntrl3.styles"));
    auto styles = std::make_unique<QVStylesManager>(std::move(configuration));
    // Taken after the configuration has been moved into the manager; the local configuration must
    // not be read from here on.
    m_styles = styles.get();
    return styles;
}

std::unique_ptr<QVAppSettings> QVRuntimeComponentFactory::makeSettings()
{
    auto settings = QVDefaultAppComponentFactory::makeSettings();
    // From here the toggles and processor calls that managers make through the bridge reach the
    // real settings. The bridge only borrows the pointer; the caller owns the object.
    m_settingsBridge.setSettings(settings.get());
    return settings;
}

std::unique_ptr<QVAppComponent> QVRuntimeComponentFactory::makeEffectsPresetManager(const QString& defaultDirectoryName,
                                                                                   const QString& additionalDirectoryName)
{
    auto presets = std::make_unique<QVComponentHolder<QVEffectsPresetManager>>(
        QStringLiteral("QVEffectsPresetManager"), defaultDirectoryName, additionalDirectoryName,
        m_configuration.resourcesPath);
    m_presets = &presets->object();
    return presets;
}

void QVRuntimeComponentFactory::loadProcessorConfiguration(const QString& path)
{
    // An empty path stops before the load is tried, and the limits are applied only when the load
    // succeeds.
    if (!path.isEmpty() && QVVexaProcessorConfigManager::shared().loadFromFile(path))
        QVVexaService::applyLimits();
}

std::unique_ptr<QVAppImageServices> QVRuntimeComponentFactory::makeImageServices(QVApp&)
{
    // A snapshot of the pointers collected so far: a manager made after this call stays null in
    // it. The queues, the cache and the settings bridge belong to the factory's own members and
    // are there from the start.
    QVLibraryImageServices::Managers managers;
    managers.queues = &m_queues;
    managers.loader = m_loader;
    managers.processing = m_processing;
    managers.cache = &m_cache;
    managers.presets = m_presets;
    managers.imageSettings = m_imageSettings;
    managers.settings = &m_settingsBridge;
    managers.validation = m_validation;
    managers.styles = m_styles;
    managers.source = m_source;
    // The facade's clean removes the temporary image folder itself.
    auto services = std::make_unique<QVLibraryImageServices>(std::move(managers));
    m_services = services.get();
    // Closes the loop between validation and loading: from here a rejected photo's cancel request
    // reaches the services.
    m_reporter.setImageServices(m_services);
    return services;
}

void QVRuntimeComponentFactory::setupErrorTracker(QVApp& app)
{
    // The first test makes a repeated call harmless to the running telemetry, which is kept and
    // not started again. The other two guard the dereferences below; the size cache goes in as a
    // pointer and may be null.
    if (m_telemetry || !m_network || !m_imageSettings)
        return;
    m_telemetry = std::make_unique<QVAppTelemetry>(*m_network, app.settingsObject(), *m_imageSettings, m_sizes);
    m_telemetry->start();
}

void QVRuntimeComponentFactory::warmUpImageProcessor()
{
    // Made and dropped: the first photo does not pay for the engine's start.
    (void)QVCoreInjectorService::makeInstanceByProtocol<QVImageProcessorProtocol>();
}
