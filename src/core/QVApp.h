#pragma once

#include "library/interfaces/QVAppManagers.h"
#include "library/services/QVLibraryImageServices.h"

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
    // The store the application was distributed through: always 0 here.
    static unsigned platform() { return 0; }
    static unsigned appLocationType();

    static bool isProcessingImages();
    static void updateStyles();
    static void applayToAllSettingsAtImagePath(const QString& path);
    // Empties the source list and every cache (longTerm: the entity store too)
    // and removes this instance's temporary image folder.
    static void clean(bool longTerm);
    // Bounded: never blocks longer than `bound`.
    static bool cancelImageOperationsAndWaitUntilDone(std::chrono::milliseconds bound = kTerminationWaitBound);

    // The image services of the shared facade (threads, completions and the
    // processed-image notice as QVLibraryImageServices states). Without the
    // library's services (a stand-in factory) images read null and nothing runs.
    using LoadingCompletion = QVLibraryImageServices::LoadingCompletion;
    using ProcessingCompletion = QVLibraryImageServices::ProcessingCompletion;
    using ImageCompletion = QVLibraryImageServices::ImageCompletion;
    using ProcessedCompletion = QVLibraryImageServices::ProcessedCompletion;
    static QVLibraryImageServices* libraryImageServices();
    static QImage originalImageAtPath(const QString& path, qint64 imageType);
    static QImage lensedPreviewAtPath(const QString& path);
    static QImage processedImageAtPath(const QString& path, qint64 imageType);
    static QImage blurredImageAtPath(const QString& path);
    static void loadImageAtPath(const QString& path, qint64 imageType, const LoadingCompletion& completion);
    static void loadBlurredImageAtPath(const QString& path, const LoadingCompletion& completion);
    static void loadAndProcessImageAtPath(const QString& path, qint64 imageType, qint64 priority, const QString& uuid,
                                          const LoadingCompletion& loadingCompletion,
                                          const ProcessingCompletion& processingCompletion);
    static void processImageAtPath(const QString& path, qint64 imageType, qint64 priority,
                                   const ProcessingCompletion& completion);
    static void processImageAtPath(const QString& path, qint64 imageType, qint64 priority,
                                   std::shared_ptr<const QVTaskBatchPreset> batchPreset,
                                   const ProcessingCompletion& completion);
    static void processImageWithTaskParams(const std::shared_ptr<QVImageTaskParams>& params,
                                           const ProcessingCompletion& completion);
    static void processImageAtPath(const QString& path, qint64 imageType);
    static void processImageAtPath(const QString& path, qint64 imageType, qint64 priority);
    static void processImageAtPath(const QString& path, qint64 imageType, const ProcessingCompletion& completion);
    static void processImagesAtPaths(const QVariantList& paths, qint64 imageType);
    static void checkCacheAndProcessImageWithTaskParams(const std::shared_ptr<QVImageTaskParams>& params,
                                                        const ProcessingCompletion& completion);
    static void processImageWithLensCorrectionAndTaskParams(const std::shared_ptr<QVImageTaskParams>& params,
                                                            bool treatLensedImageAsOriginal,
                                                            const ImageCompletion& originalCompletion,
                                                            const ImageCompletion& lensedCompletion,
                                                            const ProcessedCompletion& processedCompletion);
    static QVPresetList effectsPresetsForImagePath(const QString& path, bool includingFaceRecognition);
    static void notifyObserversWithOriginalImage(const QImage& original, const QImage& processed, const QString& path,
                                                 qint64 imageType);
    static void cancelLoadingImageAtPath(const QString& path, qint64 imageType, const QString& uuid);
    static void cancelLoadingImageAtPath(const QString& path, qint64 imageType);
    static void cancelProcessingImageAtPath(const QString& path, qint64 imageType, const QString& uuid);
    static void cancelProcessingImageAtPath(const QString& path, qint64 imageType);
    static double boostAmountForImagePath(const QString& path);
    static void applyBoostAmountIfNeededWithOriginalImage(const QImage& original, const QImage& processed,
                                                          const QString& path, const ImageCompletion& completion,
                                                          const QVBoostCaller& caller = QVBoostCaller::screen());
    static void applyBoostAmount(double amount, const QString& path, const QImage& original, const QImage& processed,
                                 unsigned colorDepth, const ImageCompletion& completion,
                                 const QVBoostCaller& caller = QVBoostCaller::screen());
    static void cancel();
    static void cancelProcessingAt(const QString& path);
    static void cancelProcessingAndClean(bool longTermClean);
    static void cancelProcessing();
    static void cancelExportProcessing();
    static void clean(bool longTermClean, bool removeSourceImagePaths);
    static void cleanAt(const QString& path, const QList<int>& imageTypes);
    static void cleanProcessedImageAt(const QString& path, const QList<int>& imageTypes);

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
