/*
 * Declares the gallery's service interface as implemented on the application's shared objects. It
 * has no fields, so instances are interchangeable and cached sizes outlive them.
 */
#pragma once

#include "window/gallery/QVGalleryServices.h"

// The gallery's services as the running application gives them: the shared
// facade's image services, source list, boost amounts and size cache.
class QVAppGalleryServices : public QVGalleryServices {
public:
    // The uuid goes along with the path and image type; the two cancel calls below take the same
    // three values to name a request.
    void loadAndProcessImageAtPath(const QString& path, qint64 imageType, qint64 priority, const QString& uuid,
                                   const LoadingCompletion& loadingCompletion,
                                   const ProcessingCompletion& processingCompletion) override;
    void cancelLoadingImageAtPath(const QString& path, qint64 imageType, const QString& uuid) override;
    void cancelProcessingImageAtPath(const QString& path, qint64 imageType, const QString& uuid) override;
    void processImageAtPath(const QString& path, qint64 imageType, qint64 priority,
                            const ProcessingCompletion& completion) override;
    void cancelProcessingAt(const QString& path) override;
    void cleanProcessedImageAt(const QString& path, const QList<int>& imageTypes) override;
    void applyToAllSettingsAtImagePath(const QString& path) override;
    double amountAtImagePath(const QString& path) override;
    // Deleting and selecting act on the shared source list, not on the grid.
    void deleteImagesWithPaths(const QStringList& paths) override;
    void deleteImageWithPath(const QString& path) override;
    void setSelectedImagesPaths(const QStringList& paths) override;
    // Cheap enough for layout: answers from memory only.
    std::optional<QSizeF> knownImageSize(const QString& path) override;
    // Use this when the size is not known yet and the caller can wait for a callback.
    void readImageSize(const QString& path, std::function<void(const QSizeF& size)> completion) override;
    // May block on a file read.
    QSizeF imageSizeAtPath(const QString& path) override;
    bool isPluginMode() override;
    bool isImportExportMenuEnabled() override;
    bool isOpenOrSavePanelShown() override;
    void showAlertImageWasNotFound() override;
};
