#pragma once

#include "library/interfaces/QVAppManagers.h"
#include "library/services/QVBoostCaller.h"
#include "library/tasks/QVImageTaskParams.h"

#include <QHash>
#include <QImage>
#include <QVariantList>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

class QVCacheManager;
class QVClock;
class QVCancellable;
class QVEffectsPresetManager;
class QVImageLoader;
class QVImageServicesSettings;
class QVImageSettingsManager;
class QVImageValidation;
class QVNotificationCenter;
class QVProcessingManager;
class QVQueueManager;
class QVSourceManager;
class QVStylesManager;
class QVTaskBatchPreset;

// The facade's image services: cached images, loading, processing with the
// automatic presets and the photo's style, the processed-image notice, boost
// blending, cancellation and cleaning. The facade owns one and forwards its
// class operations to it.
//
// Completions run where the work ends: at once on the caller's thread (or on
// the app queue) for cache hits, on a queue's or the processor's thread after
// work, and on the main thread only for previews of RAW photos with automatic
// lens correction. "QVAppDidProcessImage" is posted on the completion's
// thread, after the caller's completion, with the image key (without UUID)
// as object and {"result": QVImageProcessingResult}.
//
// Full-size requests (type 2) never read or fill the cache.
//
// Lifetime: requests wait on the app queue holding the services, so they are
// destroyed only once that queue has drained (the facade keeps them for the
// process); completions of running work hold only the cache and the centre.
class QVLibraryImageServices : public QVAppImageServices {
public:
    static inline const QString kDidProcessImageNotification = QStringLiteral("QVAppDidProcessImage");
    // Posted on the worker's thread when a photo that passed validation could
    // not be decoded (not when the work was cancelled); object: the path.
    static inline const QString kDidFailToDecodeImageNotification = QStringLiteral("QVAppDidFailToDecodeImage");
    static inline const QString kResultKey = QStringLiteral("result");
    static constexpr double kBlurRadius = 3.0;
    static constexpr std::chrono::microseconds kBoostDebounce{41667}; // 1/24 s

    using LoadingCompletion = std::function<void(const QString& path, const QImage& image)>;
    using ProcessingCompletion =
        std::function<void(const QString& path, const QImage& original, const QImage& processed)>;
    using ImageCompletion = std::function<void(const QImage& image)>;
    using ProcessedCompletion = std::function<void(const QImage& original, const QImage& processed)>;

    // Everything the services work with; all must outlive the services.
    // source, styles and validation may be null (nothing to clean or cancel
    // there, no style).
    struct Managers {
        QVQueueManager* queues = nullptr;
        QVImageLoader* loader = nullptr;
        QVProcessingManager* processing = nullptr;
        QVCacheManager* cache = nullptr;
        QVEffectsPresetManager* presets = nullptr;
        QVImageSettingsManager* imageSettings = nullptr;
        QVImageServicesSettings* settings = nullptr;
        QVImageValidation* validation = nullptr;
        QVStylesManager* styles = nullptr;
        QVSourceManager* source = nullptr;
        // Null: the default centre.
        QVNotificationCenter* center = nullptr;
        // Serves the boost debounce. Null: the main thread's clock.
        QVClock* clock = nullptr;
        // Empties the application's temporary image folder.
        std::function<void()> cleanTempDirectory;
        // Null: the image library's judgement.
        std::function<bool(const QString& path)> isRAW;
    };

    explicit QVLibraryImageServices(Managers managers);
    ~QVLibraryImageServices() override;

    QString componentName() const override { return QStringLiteral("QVLibraryImageServices"); }

    // Cached images: synchronous, any thread, never start work.
    QImage originalImageAtPath(const QString& path, qint64 imageType) const;
    QImage lensedPreviewAtPath(const QString& path) const;
    QImage processedImageAtPath(const QString& path, qint64 imageType) const;
    QImage blurredImageAtPath(const QString& path) const;

    // An invalid path gives no load and no call.
    void loadImageAtPath(const QString& path, qint64 imageType, const LoadingCompletion& completion);
    void loadBlurredImageAtPath(const QString& path, const LoadingCompletion& completion);

    // For one cell: no de-duplication, no lens road, no notice.
    void loadAndProcessImageAtPath(const QString& path, qint64 imageType, qint64 priority, const QString& uuid,
                                   const LoadingCompletion& loadingCompletion,
                                   const ProcessingCompletion& processingCompletion);

    void processImageAtPath(const QString& path, qint64 imageType, qint64 priority,
                            const ProcessingCompletion& completion);
    void processImageAtPath(const QString& path, qint64 imageType, qint64 priority,
                            std::shared_ptr<const QVTaskBatchPreset> batchPreset,
                            const ProcessingCompletion& completion);
    void processImageWithTaskParams(const std::shared_ptr<QVImageTaskParams>& params,
                                    const ProcessingCompletion& completion);
    void processImageAtPath(const QString& path, qint64 imageType);
    void processImageAtPath(const QString& path, qint64 imageType, qint64 priority);
    void processImageAtPath(const QString& path, qint64 imageType, const ProcessingCompletion& completion);
    // Elements that are not strings are skipped.
    void processImagesAtPaths(const QVariantList& paths, qint64 imageType);

    // Queues the cache check on the app queue and returns.
    void checkCacheAndProcessImageWithTaskParams(const std::shared_ptr<QVImageTaskParams>& params,
                                                 const ProcessingCompletion& completion);
    void processImageWithLensCorrectionAndTaskParams(const std::shared_ptr<QVImageTaskParams>& params,
                                                     bool treatLensedImageAsOriginal,
                                                     const ImageCompletion& originalCompletion,
                                                     const ImageCompletion& lensedCompletion,
                                                     const ProcessedCompletion& processedCompletion);
    // Private copies: a list never shares a preset with another list.
    QVPresetList effectsPresetsForImagePath(const QString& path, bool includingFaceRecognition) const;
    void fillPresetLists(QVImageTaskParams& params) const;
    void notifyObserversWithOriginalImage(const QImage& original, const QImage& processed, const QString& path,
                                          qint64 imageType);

    void cancelLoadingImageAtPath(const QString& path, qint64 imageType, const QString& uuid);
    void cancelLoadingImageAtPath(const QString& path, qint64 imageType);
    void cancelProcessingImageAtPath(const QString& path, qint64 imageType, const QString& uuid);
    void cancelProcessingImageAtPath(const QString& path, qint64 imageType);

    // Boost amounts and blending.
    double boostAmountForImagePath(const QString& path) const;
    // Records a new amount; "QVBoostValueDidChang" is posted only when it differs.
    void updateBoostAmount(double amount, const QString& path);
    // 0 <= amount < 1 blends (in the processed image's own depth); otherwise
    // the completion gets the processed image at once.
    void applyBoostAmountIfNeededWithOriginalImage(const QImage& original, const QImage& processed,
                                                   const QString& path, const ImageCompletion& completion,
                                                   const QVBoostCaller& caller = QVBoostCaller::screen());
    // The processed image with the original over it at 1 - amount, made on
    // the blending queue (its worker runs the completion). Does not record the amount.
    // A screen's call waits out the debounce; of its photo and tag only the
    // newest blend then waits on the queue. An export's every call blends.
    void applyBoostAmount(double amount, const QString& path, const QImage& original, const QImage& processed,
                          unsigned colorDepth, const ImageCompletion& completion,
                          const QVBoostCaller& caller = QVBoostCaller::screen());

    // Cancellation and cleaning (main thread).
    void cancel();
    void cancelProcessingAt(const QString& path) override;
    void cancelProcessingAndClean(bool longTermClean);
    void cancelProcessing();
    void cancelExportProcessing();
    // Bounded: false when the running load or processing had not ended in time.
    bool cancelImageOperationsAndWaitUntilDone(std::chrono::milliseconds bound) override;
    void clean(bool longTermClean) override;
    void clean(bool longTermClean, bool removeSourceImagePaths);
    void cleanAt(const QString& path, const QList<int>& imageTypes);
    void cleanProcessedImageAt(const QString& path, const QList<int>& imageTypes) override;
    void cleanCaches(bool longTermClean) override;
    void cleanCachesAt(const QString& path, bool longTermClean) override;

    // Debounced blends not yet handed to the blending queue.
    int pendingBoostCount() const;

private:
    void checkCache(const std::shared_ptr<QVImageTaskParams>& params, const ProcessingCompletion& completion);
    ProcessingCompletion notifyingCompletion(qint64 imageType, const ProcessingCompletion& completion);
    bool isRAW(const QString& path) const;
    void queueBlend(std::function<void()> blend);

    Managers m_managers;
    // The debounced blends not yet due, shared with their timers so that a
    // timer firing as the services go away finds the table, not a dead object.
    struct PendingBoost;
    struct PendingBoosts {
        std::mutex mutex;
        QHash<QString, std::shared_ptr<PendingBoost>> byKey;
    };
    std::shared_ptr<PendingBoosts> m_pendingBoosts = std::make_shared<PendingBoosts>();
};
