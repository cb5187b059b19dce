// The facade's image services: class operations of the shared facade that
// forward to the library's image services it owns.
#include "core/QVApp.h"

namespace {

// Runs fn on the library's services when the facade has them.
template <class Fn>
void withServices(Fn&& fn)
{
    // fn runs before this returns and at most once, so the callers' lambdas may capture their
    // arguments by reference. Without library services the call is dropped without a log, and a
    // completion passed with it is not called.
    if (QVLibraryImageServices* services = QVApp::libraryImageServices())
        fn(*services);
}

// The counterpart for calls that give back an image. Without library services the result is a null
// QImage, so callers should test isNull() before using it.
template <class Fn>
QImage imageFromServices(Fn&& fn)
{
    QVLibraryImageServices* services = QVApp::libraryImageServices();
    return services ? fn(*services) : QImage();
}

} // namespace

QVLibraryImageServices* QVApp::libraryImageServices()
{
    return dynamic_cast<QVLibraryImageServices*>(imageServices());
}

// A null image does not tell the caller why: the services may be absent or may have had nothing to
// give.
QImage QVApp::originalImageAtPath(const QString& path, qint64 imageType)
{
    return imageFromServices([&](QVLibraryImageServices& s) { return s.originalImageAtPath(path, imageType); });
}

QImage QVApp::lensedPreviewAtPath(const QString& path)
{
    return imageFromServices([&](QVLibraryImageServices& s) { return s.lensedPreviewAtPath(path); });
}

QImage QVApp::processedImageAtPath(const QString& path, qint64 imageType)
{
    return imageFromServices([&](QVLibraryImageServices& s) { return s.processedImageAtPath(path, imageType); });
}

QImage QVApp::blurredImageAtPath(const QString& path)
{
    return imageFromServices([&](QVLibraryImageServices& s) { return s.blurredImageAtPath(path); });
}

// Nothing is returned to show whether the request was taken up. Code that blocks until completion
// runs would hang when there are no library services.
void QVApp::loadImageAtPath(const QString& path, qint64 imageType, const LoadingCompletion& completion)
{
    withServices([&](QVLibraryImageServices& s) { s.loadImageAtPath(path, imageType, completion); });
}

void QVApp::loadBlurredImageAtPath(const QString& path, const LoadingCompletion& completion)
{
    withServices([&](QVLibraryImageServices& s) { s.loadBlurredImageAtPath(path, completion); });
}

// Carries one completion for the load and one for the processing, passed on in that order. The
// cancel calls for loading and processing can also take a uuid, so keep the one given here if the
// request may have to be cancelled.
void QVApp::loadAndProcessImageAtPath(const QString& path, qint64 imageType, qint64 priority, const QString& uuid,
                                      const LoadingCompletion& loadingCompletion,
                                      const ProcessingCompletion& processingCompletion)
{
    withServices([&](QVLibraryImageServices& s) {
        s.loadAndProcessImageAtPath(path, imageType, priority, uuid, loadingCompletion, processingCompletion);
    });
}

void QVApp::processImageAtPath(const QString& path, qint64 imageType, qint64 priority,
                               const ProcessingCompletion& completion)
{
    withServices([&](QVLibraryImageServices& s) { s.processImageAtPath(path, imageType, priority, completion); });
}

void QVApp::processImageAtPath(const QString& path, qint64 imageType, qint64 priority,
                               std::shared_ptr<const QVTaskBatchPreset> batchPreset,
                               const ProcessingCompletion& completion)
{
    // batchPreset is this function's own copy of the shared pointer, so moving it on does not
    // touch the caller's. This relies on the lambda running at most once; a second run would pass
    // an empty pointer.
    withServices([&](QVLibraryImageServices& s) {
        s.processImageAtPath(path, imageType, priority, std::move(batchPreset), completion);
    });
}

void QVApp::processImageWithTaskParams(const std::shared_ptr<QVImageTaskParams>& params,
                                       const ProcessingCompletion& completion)
{
    withServices([&](QVLibraryImageServices& s) { s.processImageWithTaskParams(params, completion); });
}

// This and the next two overloads leave out the priority, the completion or both. No default is
// put in here: the matching overload of the services decides.
void QVApp::processImageAtPath(const QString& path, qint64 imageType)
{
    withServices([&](QVLibraryImageServices& s) { s.processImageAtPath(path, imageType); });
}

void QVApp::processImageAtPath(const QString& path, qint64 imageType, qint64 priority)
{
    withServices([&](QVLibraryImageServices& s) { s.processImageAtPath(path, imageType, priority); });
}

void QVApp::processImageAtPath(const QString& path, qint64 imageType, const ProcessingCompletion& completion)
{
    withServices([&](QVLibraryImageServices& s) { s.processImageAtPath(path, imageType, completion); });
}

// The paths travel as QVariant values and are neither checked nor converted here.
void QVApp::processImagesAtPaths(const QVariantList& paths, qint64 imageType)
{
    withServices([&](QVLibraryImageServices& s) { s.processImagesAtPaths(paths, imageType); });
}

void QVApp::checkCacheAndProcessImageWithTaskParams(const std::shared_ptr<QVImageTaskParams>& params,
                                                    const ProcessingCompletion& completion)
{
    withServices([&](QVLibraryImageServices& s) { s.checkCacheAndProcessImageWithTaskParams(params, completion); });
}

// The completions are for the original, the lensed and the processed image, in that order. The
// first two share a type, so swapping them at a call site would still compile.
void QVApp::processImageWithLensCorrectionAndTaskParams(const std::shared_ptr<QVImageTaskParams>& params,
                                                        bool treatLensedImageAsOriginal,
                                                        const ImageCompletion& originalCompletion,
                                                        const ImageCompletion& lensedCompletion,
                                                        const ProcessedCompletion& processedCompletion)
{
    withServices([&](QVLibraryImageServices& s) {
        s.processImageWithLensCorrectionAndTaskParams(params, treatLensedImageAsOriginal, originalCompletion,
                                                      lensedCompletion, processedCompletion);
    });
}

QVPresetList QVApp::effectsPresetsForImagePath(const QString& path, bool includingFaceRecognition)
{
    // Looks the services up itself because it has a list to return, which withServices() cannot
    // pass back; without library services the list is empty.
    QVLibraryImageServices* services = libraryImageServices();
    return services ? services->effectsPresetsForImagePath(path, includingFaceRecognition) : QVPresetList();
}

void QVApp::notifyObserversWithOriginalImage(const QImage& original, const QImage& processed, const QString& path,
                                             qint64 imageType)
{
    withServices(
        [&](QVLibraryImageServices& s) { s.notifyObserversWithOriginalImage(original, processed, path, imageType); });
}

void QVApp::cancelLoadingImageAtPath(const QString& path, qint64 imageType, const QString& uuid)
{
    withServices([&](QVLibraryImageServices& s) { s.cancelLoadingImageAtPath(path, imageType, uuid); });
}

void QVApp::cancelLoadingImageAtPath(const QString& path, qint64 imageType)
{
    // Uses the services' own form without a uuid instead of passing an empty one, so what a
    // missing uuid means is settled there.
    withServices([&](QVLibraryImageServices& s) { s.cancelLoadingImageAtPath(path, imageType); });
}

void QVApp::cancelProcessingImageAtPath(const QString& path, qint64 imageType, const QString& uuid)
{
    withServices([&](QVLibraryImageServices& s) { s.cancelProcessingImageAtPath(path, imageType, uuid); });
}

void QVApp::cancelProcessingImageAtPath(const QString& path, qint64 imageType)
{
    withServices([&](QVLibraryImageServices& s) { s.cancelProcessingImageAtPath(path, imageType); });
}

double QVApp::boostAmountForImagePath(const QString& path)
{
    QVLibraryImageServices* services = libraryImageServices();
    // The fallback is 1.0, not 0, and a caller cannot tell it from a real amount of 1.0.
    return services ? services->boostAmountForImagePath(path) : 1.0;
}

// Without library services the processed image is not handed back through completion either, so a
// caller that must show something has to keep its own copy.
void QVApp::applyBoostAmountIfNeededWithOriginalImage(const QImage& original, const QImage& processed,
                                                      const QString& path, const ImageCompletion& completion,
                                                      const QVBoostCaller& caller)
{
    withServices([&](QVLibraryImageServices& s) {
        s.applyBoostAmountIfNeededWithOriginalImage(original, processed, path, completion, caller);
    });
}

void QVApp::applyBoostAmount(double amount, const QString& path, const QImage& original, const QImage& processed,
                             unsigned colorDepth, const ImageCompletion& completion, const QVBoostCaller& caller)
{
    // The amount and the colour depth go on as given, with no range check at this level.
    withServices([&](QVLibraryImageServices& s) {
        s.applyBoostAmount(amount, path, original, processed, colorDepth, completion, caller);
    });
}

void QVApp::cancel()
{
    withServices([](QVLibraryImageServices& s) { s.cancel(); });
}

// Goes through the base interface, so it also reaches image services that withServices() would
// skip because they are not the library's. There is no null check: the facade must already have
// its image services.
void QVApp::cancelProcessingAt(const QString& path) { imageServices()->cancelProcessingAt(path); }

void QVApp::cancelProcessingAndClean(bool longTermClean)
{
    withServices([&](QVLibraryImageServices& s) { s.cancelProcessingAndClean(longTermClean); });
}

void QVApp::cancelProcessing()
{
    withServices([](QVLibraryImageServices& s) { s.cancelProcessing(); });
}

void QVApp::cancelExportProcessing()
{
    withServices([](QVLibraryImageServices& s) { s.cancelExportProcessing(); });
}

// Two flags of the same type, passed on in this order; swapping them at a call site would not be
// caught by the compiler.
void QVApp::clean(bool longTermClean, bool removeSourceImagePaths)
{
    withServices([&](QVLibraryImageServices& s) { s.clean(longTermClean, removeSourceImagePaths); });
}

void QVApp::cleanAt(const QString& path, const QList<int>& imageTypes)
{
    // Reaches only the library's services, while cleanProcessedImageAt() below goes to whichever
    // image services the facade has.
    withServices([&](QVLibraryImageServices& s) { s.cleanAt(path, imageTypes); });
}

void QVApp::cleanProcessedImageAt(const QString& path, const QList<int>& imageTypes)
{
    // Called on the base interface like cancelProcessingAt(), with the same need for existing
    // services. An empty list of types is passed on as it is, and its meaning is left to the
    // services.
    imageServices()->cleanProcessedImageAt(path, imageTypes);
}
