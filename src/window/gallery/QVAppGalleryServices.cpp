/*
 * Connects the gallery to the application's shared services. Image loading, processing and
 * cancelling pass straight to QVApp, while deletion and selection go to the source manager and do
 * nothing when there is none of the expected type. Image sizes have three routes: the cache alone,
 * a background header read that fills the cache, and a blocking lookup that tries the cache first.
 */
#include "window/gallery/QVAppGalleryServices.h"

#include "core/QVApp.h"
#include "core/QVVantorelAlerts.h"
#include "core/QVVantorelHelpers.h"
#include "core/menus/QVMenuController.h"
#include "core/runtime/QVLibraryComponents.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVThreadPool.h"
#include "library/source/QVSourceManager.h"
#include "library/validation/QVImageHelpers.h"
#include "library/validation/QVImageSizeCache.h"


namespace {

// Null when the application's source manager is missing or of another type; callers test for it.
QVSourceManager* sourceList()
{
    return dynamic_cast<QVSourceManager*>(QVApp::sourceManager());
}

QVImageSizeCache* sizeCache()
{
    return QVHeldObject<QVImageSizeCache>(QVApp::imageSizeCache());
}

// Header reads only; two at a time leave the cores to the thumbnails.
QVThreadPool& sizeReaders()
{
    // Made on first use and never deleted, so no static destructor has to deal with reads still
    // running at exit.
    static QVThreadPool* pool = [] {
        auto* p = new QVThreadPool();
        p->setMaxThreadCount(2);
        return p;
    }();
    return *pool;
}

} // namespace

void QVAppGalleryServices::loadAndProcessImageAtPath(const QString& path, qint64 imageType, qint64 priority,
                                                     const QString& uuid, const LoadingCompletion& loadingCompletion,
                                                     const ProcessingCompletion& processingCompletion)
{
    QVApp::loadAndProcessImageAtPath(path, imageType, priority, uuid, loadingCompletion, processingCompletion);
}

void QVAppGalleryServices::cancelLoadingImageAtPath(const QString& path, qint64 imageType, const QString& uuid)
{
    QVApp::cancelLoadingImageAtPath(path, imageType, uuid);
}

void QVAppGalleryServices::cancelProcessingImageAtPath(const QString& path, qint64 imageType, const QString& uuid)
{
    QVApp::cancelProcessingImageAtPath(path, imageType, uuid);
}

void QVAppGalleryServices::processImageAtPath(const QString& path, qint64 imageType, qint64 priority,
                                              const ProcessingCompletion& completion)
{
    QVApp::processImageAtPath(path, imageType, priority, completion);
}

void QVAppGalleryServices::cancelProcessingAt(const QString& path)
{
    QVApp::cancelProcessingAt(path);
}

void QVAppGalleryServices::cleanProcessedImageAt(const QString& path, const QList<int>& imageTypes)
{
    QVApp::cleanProcessedImageAt(path, imageTypes);
}

void QVAppGalleryServices::applyToAllSettingsAtImagePath(const QString& path)
{
    QVApp::applayToAllSettingsAtImagePath(path);
}

// The amount falls back to 1.0 when the settings manager is missing or is not the expected
// component.
double QVAppGalleryServices::amountAtImagePath(const QString& path)
{
    if (auto* settings = dynamic_cast<QVImageSettingsManagerComponent*>(QVApp::imageSettingsManager()))
        return settings->manager().amountAtImagePath(path);
    return 1.0;
}

void QVAppGalleryServices::deleteImagesWithPaths(const QStringList& paths)
{
    if (QVSourceManager* source = sourceList())
        source->deleteImagesWithPaths(paths);
}

void QVAppGalleryServices::deleteImageWithPath(const QString& path)
{
    if (QVSourceManager* source = sourceList())
        source->deleteImageWithPath(path);
}

void QVAppGalleryServices::setSelectedImagesPaths(const QStringList& paths)
{
    if (QVSourceManager* source = sourceList())
        source->setSelectedImagesPaths(paths);
}

// Never touches the file: nullopt means that the cache has no size or that there is no cache.
std::optional<QSizeF> QVAppGalleryServices::knownImageSize(const QString& path)
{
    QVImageSizeCache* cache = sizeCache();
    return cache ? cache->imageSizeForImagePath(path) : std::nullopt;
}

// The completion always runs later on the main thread, even for a failed read, which it sees as an
// empty size.
void QVAppGalleryServices::readImageSize(const QString& path, std::function<void(const QSizeF&)> completion)
{
    sizeReaders().start([path, completion] {
        const QSizeF size = QVImageHelpers::sizeForPath(path);
        // An empty size is not cached, so a file that could not be read is tried again next time.
        // The cache is filled before the completion is queued, so a completion that asks for the
        // known size can find it.
        if (!size.isEmpty())
            if (QVImageSizeCache* cache = sizeCache())
                cache->addSize(size, path);
        QVDispatchAsyncMain([completion, size] {
            if (completion)
                completion(size);
        });
    });
}

// On a cache miss the header is read on the calling thread, and the result is not stored.
QSizeF QVAppGalleryServices::imageSizeAtPath(const QString& path)
{
    if (const auto known = knownImageSize(path))
        return *known;
    return QVImageHelpers::sizeForPath(path);
}

bool QVAppGalleryServices::isPluginMode()
{
    return QVApp::isPluginMode();
}

bool QVAppGalleryServices::isImportExportMenuEnabled()
{
    return QVMenuController::isImportExportMenuEnabled();
}

bool QVAppGalleryServices::isOpenOrSavePanelShown()
{
    return QVVantorelHelpers::isOpenPanelShowed() || QVVantorelHelpers::isSavePanelShowed();
}

void QVAppGalleryServices::showAlertImageWasNotFound()
{
    QVVantorelAlerts::showAlertImageWasNotFound();
}
