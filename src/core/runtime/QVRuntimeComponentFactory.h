#pragma once

#include "core/QVAppComponentFactory.h"
#include "core/runtime/QVAppValidationReporter.h"
#include "foundation/QVNotificationCenter.h"
#include "library/processing/QVCacheManagerImageCaching.h"
#include "library/processing/QVPreviewProcessorStore.h"
#include "library/services/QVImageServicesSettings.h"

#include <atomic>
#include <memory>

class QVAppTelemetry;
class QVCacheManager;
class QVEffectsPresetManager;
class QVImageLoader;
class QVImageSettingsManager;
class QVImageSizeCache;
class QVImageValidation;
class QVLibraryImageServices;
class QVNetworkManager;
class QVProcessingManager;
class QVQueueManager;
class QVSourceManager;
class QVStylesManager;

// The facade's managers as this application runs them: the photo library's
// real managers on the process's queues and image cache, the telemetry
// subsystem's network manager and tracker. The batch presets stay a stand-in
// here; the export subsystem's factory adds them. The facade owns the factory
// for the whole run, so what the factory keeps here (the settings bridges,
// the reporter, telemetry) outlives the managers.
//
// The accessors answer the objects made so far (null before); main thread.
class QVRuntimeComponentFactory : public QVDefaultAppComponentFactory {
public:
    struct Configuration {
        // Null: the shared queues and the shared cache manager.
        QVQueueManager* queues = nullptr;
        QVCacheManager* cache = nullptr;
        // Bundle resources for presets and styles (empty: the main bundle's).
        QString resourcesPath;
        // Empty: the styles manager's own default.
        QString userStylesDirectoryPath;
    };

    QVRuntimeComponentFactory();
    explicit QVRuntimeComponentFactory(Configuration configuration);
    ~QVRuntimeComponentFactory() override;

    std::unique_ptr<QVSourceManaging> makeSourceManager() override;
    std::unique_ptr<QVAppComponent> makeNetworkManager() override;
    std::unique_ptr<QVAppComponent> makeImageSizeCache() override;
    std::unique_ptr<QVAppComponent> makeImageValidation() override;
    std::unique_ptr<QVAppComponent> makeImageLoader() override;
    std::unique_ptr<QVProcessingManaging> makeProcessingManager() override;
    std::unique_ptr<QVPerPhotoSettingsManaging> makeImageSettingsManager() override;
    std::unique_ptr<QVStylesManaging> makeStylesManager() override;
    std::unique_ptr<QVAppSettings> makeSettings() override;
    std::unique_ptr<QVAppComponent> makeEffectsPresetManager(const QString& defaultDirectoryName,
                                                             const QString& additionalDirectoryName) override;
    void loadProcessorConfiguration(const QString& path) override;
    std::unique_ptr<QVAppImageServices> makeImageServices(QVApp& app) override;
    void setupErrorTracker(QVApp& app) override;
    void warmUpImageProcessor() override;

    QVQueueManager& queues() const { return m_queues; }
    QVSourceManager* sourceManager() const { return m_source; }
    QVNetworkManager* networkManager() const { return m_network; }
    QVImageSizeCache* imageSizeCache() const { return m_sizes; }
    QVImageValidation* imageValidation() const { return m_validation; }
    QVImageLoader* imageLoader() const { return m_loader; }
    QVProcessingManager* processingManager() const { return m_processing; }
    QVImageSettingsManager* imageSettingsManager() const { return m_imageSettings; }
    QVStylesManager* stylesManager() const { return m_styles; }
    QVEffectsPresetManager* effectsPresetManager() const { return m_presets; }
    QVLibraryImageServices* imageServices() const { return m_services; }
    QVAppTelemetry* telemetry() const { return m_telemetry.get(); }

private:
    // The facade's settings as the library reads them, from any thread. The
    // settings are made after the managers that read them; until then every
    // toggle reads off and no processor is kept.
    class SettingsBridge : public QVImageServicesSettings, public QVPreviewProcessorStore {
    public:
        void setSettings(QVAppSettings* settings) { m_settings.store(settings); }
        bool autoLensCorrectionEnabled() const override;
        bool autoColorTemperatureEnabled() const override;
        bool faceEnhancerEnabled() const override;
        bool eyesEnlargeEnabled() const override;
        void cleanImageProcessors() override;
        std::shared_ptr<QVImageProcessorProtocol> imageProcessorForPath(const QString& path) override;
        void setImageProcessor(std::shared_ptr<QVImageProcessorProtocol> processor, const QString& path) override;

    private:
        bool flag(bool (QVAppSettings::*getter)() const) const;
        std::atomic<QVAppSettings*> m_settings{nullptr};
    };

    Configuration m_configuration;
    QVQueueManager& m_queues;
    QVCacheManager& m_cache;
    QVCacheManagerImageCaching m_caching;
    SettingsBridge m_settingsBridge;
    QVAppValidationReporter m_reporter;
    std::unique_ptr<QVAppTelemetry> m_telemetry;

    QVSourceManager* m_source = nullptr;
    QVNetworkManager* m_network = nullptr;
    QVImageSizeCache* m_sizes = nullptr;
    QVImageValidation* m_validation = nullptr;
    QVImageLoader* m_loader = nullptr;
    QVProcessingManager* m_processing = nullptr;
    QVImageSettingsManager* m_imageSettings = nullptr;
    QVStylesManager* m_styles = nullptr;
    QVEffectsPresetManager* m_presets = nullptr;
    QVLibraryImageServices* m_services = nullptr;
    // A photo that cannot be decoded leaves the list, and the user is told.
    QVObserverToken m_decodeFailures;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};
