#pragma once

#include "library/interfaces/QVAppManagers.h"

#include <QString>

#include <memory>

class QVApp;
class QVAppSettings;

// Makes the facade's managers. The facade calls these in its fixed creation
// order (source manager first, batch presets last); tests hand in a factory
// that records the order. Subclasses replace stand-ins with real managers as
// the library provides them.
class QVAppComponentFactory {
public:
    virtual ~QVAppComponentFactory() = default;

    virtual std::unique_ptr<QVSourceManaging> makeSourceManager() = 0;
    virtual std::unique_ptr<QVAppComponent> makeNetworkManager() = 0;
    virtual std::unique_ptr<QVAppComponent> makeImageSizeCache() = 0;
    virtual std::unique_ptr<QVAppComponent> makeImageValidation() = 0;
    virtual std::unique_ptr<QVAppComponent> makeImageLoader() = 0;
    virtual std::unique_ptr<QVProcessingManaging> makeProcessingManager() = 0;
    virtual std::unique_ptr<QVPerPhotoSettingsManaging> makeImageSettingsManager() = 0;
    // Loads the built-in and the user's styles.
    virtual std::unique_ptr<QVStylesManaging> makeStylesManager() = 0;
    virtual std::unique_ptr<QVAppSettings> makeSettings() = 0;
    virtual std::unique_ptr<QVAppComponent> makeEffectsPresetManager(const QString& defaultDirectoryName,
                                                                     const QString& additionalDirectoryName) = 0;
    // The result is not looked at: a bad file leaves the defaults in force.
    virtual void loadProcessorConfiguration(const QString& path) = 0;
    virtual std::unique_ptr<QVAppComponent> makeBatchPresetManager(const QString& defaultPresetsPath,
                                                                   const QString& customPresetsPath,
                                                                   const QString& interimPresetPath) = 0;
    // The image services work on the managers made above.
    virtual std::unique_ptr<QVAppImageServices> makeImageServices(QVApp& app) = 0;

    // At start: the event tracker with its logs, the facade as its delegate.
    virtual void setupErrorTracker(QVApp& app) = 0;
    // At start: one image processor is made and dropped.
    virtual void warmUpImageProcessor() = 0;
};

// Inert stand-ins for every manager the library has not provided yet, and the
// real settings object. Each stand-in logs once that it is one.
class QVDefaultAppComponentFactory : public QVAppComponentFactory {
public:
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
    std::unique_ptr<QVAppComponent> makeBatchPresetManager(const QString& defaultPresetsPath,
                                                           const QString& customPresetsPath,
                                                           const QString& interimPresetPath) override;
    std::unique_ptr<QVAppImageServices> makeImageServices(QVApp& app) override;
    void setupErrorTracker(QVApp& app) override;
    void warmUpImageProcessor() override;
};
