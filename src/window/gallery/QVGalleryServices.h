#pragma once

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the gallery asks of the rest of the application: the facade's image
// services, the source list, the per-photo boost amounts, the image size
// cache, and a few questions about the application's state. The application
// gives it QVAppGalleryServices; tests give it a recording fake.
//
// Completions of the image requests may run on any thread; the gallery moves
// to the main thread itself. readImageSize's completion runs on the main thread.
class QVGalleryServices {
public:
    using LoadingCompletion = std::function<void(const QString& path, const QImage& image)>;
    using ProcessingCompletion =
        std::function<void(const QString& path, const QImage& original, const QImage& processed)>;

    virtual ~QVGalleryServices() = default;

    virtual void loadAndProcessImageAtPath(const QString& path, qint64 imageType, qint64 priority, const QString& uuid,
                                           const LoadingCompletion& loadingCompletion,
                                           const ProcessingCompletion& processingCompletion) = 0;
    virtual void cancelLoadingImageAtPath(const QString& path, qint64 imageType, const QString& uuid) = 0;
    virtual void cancelProcessingImageAtPath(const QString& path, qint64 imageType, const QString& uuid) = 0;
    virtual void processImageAtPath(const QString& path, qint64 imageType, qint64 priority,
                                    const ProcessingCompletion& completion) = 0;
    virtual void cancelProcessingAt(const QString& path) = 0;
    virtual void cleanProcessedImageAt(const QString& path, const QList<int>& imageTypes) = 0;
    virtual void applyToAllSettingsAtImagePath(const QString& path) = 0;

    // A photo never seen before answers 1.
    virtual double amountAtImagePath(const QString& path) = 0;

    virtual void deleteImagesWithPaths(const QStringList& paths) = 0;
    virtual void deleteImageWithPath(const QString& path) = 0;
    virtual void setSelectedImagesPaths(const QStringList& paths) = 0;

    // The pixel size the application has learnt for a photo, at once.
    virtual std::optional<QSizeF> knownImageSize(const QString& path) = 0;
    // Reads the size from the file off the main thread and records it; the
    // completion runs on the main thread (zero size when unreadable).
    virtual void readImageSize(const QString& path, std::function<void(const QSizeF& size)> completion) = 0;
    // The size read from the file now, on the calling thread (the quick preview's frame).
    virtual QSizeF imageSizeAtPath(const QString& path) = 0;

    virtual bool isPluginMode() = 0;
    virtual bool isImportExportMenuEnabled() = 0;
    virtual bool isOpenOrSavePanelShown() = 0;
    virtual void showAlertImageWasNotFound() = 0;
};
