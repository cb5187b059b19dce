#pragma once

#include "core/QVAppManagers.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

class QVAppComponentFactory;
class QVEventTracking;
class QVAppSettings;

// Notifications the facade posts on the default centre.
inline const QString kQVAppDidDeleteSourceItem = QStringLiteral("QVAppDidDeleteSourceItem");
inline const QString kQVApplySettingsToAll = QStringLiteral("QVApplySettingsToAll");
inline const QString kQVAppMenuSettingsDidChange = QStringLiteral("QVAppMenuSettingsDidChange");

// The managers the facade owns for the whole run, in creation order.
struct QVAppManagers {
    std::unique_ptr<QVSourceManaging> sourceManager;
    std::unique_ptr<QVAppComponent> networkManager;
    std::unique_ptr<QVAppComponent> imageSizeCache;
    std::unique_ptr<QVAppComponent> imageValidation;
    std::unique_ptr<QVAppComponent> imageLoader;
    std::unique_ptr<QVProcessingManaging> processingManager;
    std::unique_ptr<QVPerPhotoSettingsManaging> imageSettingsManager;
    std::unique_ptr<QVStylesManaging> stylesManager;
    std::unique_ptr<QVAppSettings> settings;
    std::unique_ptr<QVAppComponent> effectsPresetManager;
    std::unique_ptr<QVAppComponent> batchPresetManager;
    std::unique_ptr<QVAppImageServices> imageServices;
};

// The application facade: owns the settings and every long-lived manager, and
// is how the rest of the application reaches them. The shared instance is made
// on first use (from any thread) and never destroyed; tests construct their
// own with a recording factory.
class QVApp : public QVSourceManagerDelegate {
public:
    // Quitting waits at most this long for running image work.
    static constexpr std::chrono::milliseconds kTerminationWaitBound{4000};
    // Time the services get beyond the bound to report back.
    static constexpr std::chrono::milliseconds kTerminationWaitSlack{250};

    // Makes every manager through the factory, in the fixed order.
    explicit QVApp(std::unique_ptr<QVAppComponentFactory> factory);
    ~QVApp() override;
    QVApp(const QVApp&) = delete;
    QVApp& operator=(const QVApp&) = delete;

    // The factory the shared instance will be made with; call before first use
    // (main does). Without one the stand-in factory is used.
    static void setSharedFactory(std::unique_ptr<QVAppComponentFactory> factory);
    static QVApp& shared();
    // Once, from the application delegate: makes the facade, sets up the
    // event tracker, cleans every cache and warms the image processor.
    static void start();

    // Start steps after creation, on this instance.
    void runStart();
    const QVAppManagers& managers() const { return m_managers; }
    QVAppSettings& settingsObject() const { return *m_managers.settings; }
    QVAppComponentFactory& factory() const { return *m_factory; }

    // Accessors of the shared instance.
    static QVSourceManaging* sourceManager();
    static QVAppComponent* networkManager();
    static QVAppComponent* imageSizeCache();
    static QVAppComponent* imageValidation();
    static QVAppComponent* imageLoader();
    static QVProcessingManaging* processingManager();
    static QVPerPhotoSettingsManaging* imageSettingsManager();
    static QVAppComponent* effectsPresetManager();
    static QVAppComponent* batchPresetManager();
    static QVStylesManaging* stylesManager();
    static QVAppImageServices* imageServices();
    static QVAppSettings& settings();
    // The telemetry subsystem's tracker once it has installed itself; until
    // then a tracker that records nothing. Any thread.
    static QVEventTracking& eventTracker();
    static void setEventTracker(QVEventTracking* tracker);

    static bool autoLensCorrectionEnabled();
    static void setAutoLensCorrectionEnabled(bool enabled);
    static bool autoColorTemperatureEnabled();
    static void setAutoColorTemperatureEnabled(bool enabled);
    static bool faceEnhancerEnabled();
    static void setFaceEnhancerEnabled(bool enabled);
    static bool eyesEnlargeEnabled();
    static void setEyesEnlargeEnabled(bool enabled);

    static bool exporting();
    static void setExporting(bool exporting);
    static bool exported();
    static void setExported(bool exported);
    static bool isPluginMode();
    static QString sessionID();
    static unsigned appLocationType();

    static bool isProcessingImages();
    static void updateStyles();
    static void applayToAllSettingsAtImagePath(const QString& path);
    // Empties the source list and every cache (longTerm: the entity store too)
    // and removes this instance's temporary image folder.
    static void clean(bool longTerm);
    // Bounded: never blocks longer than `bound`.
    static bool cancelImageOperationsAndWaitUntilDone(std::chrono::milliseconds bound = kTerminationWaitBound);

    // This instance's forms of the operations above.
    void applyToAllSettingsAtImagePath(const QString& path);
    void cleanAll(bool longTerm);
    // False when the work had not ended once the bound (plus a little) passed;
    // the services' wait then goes on without the caller.
    bool cancelImageOperationsAndWait(std::chrono::milliseconds bound);

    void sourceManagerDidUpdateImagePaths(const QStringList& paths, bool cleanCache,
                                          const std::function<void()>& processPathsCallback) override;
    void sourceManagerDidChangeSelection(unsigned fromIndex, unsigned toIndex) override;
    void sourceManagerDidDeleteImagePath(const QString& path) override;

private:
    std::unique_ptr<QVAppComponentFactory> m_factory;
    QVAppManagers m_managers;
};
