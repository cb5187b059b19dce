#include "export/QVExportEngine.h"

#include "core/QVApp.h"
#include "export/batch/QVBatchPreset.h"
#include "foundation/QVSanitizerBuild.h"
#include "library/tasks/QVImageTaskParams.h"
#include "library/tasks/QVImageTypes.h"

#include <malloc.h>

namespace {

QVError processingError(const QString& path)
{
    return QVError(QStringLiteral("QVExportErrorDomain"), 3,
                   {{QStringLiteral("NSLocalizedDescription"), QStringLiteral("%1 could not be processed").arg(path)}});
}

class QVApplicationExportEngine final : public QVExportEngine {
public:
    void requestImage(const QVExportImageRequest& request, Completion completion) override
    {
        const QString path = request.path;
        const unsigned depth = request.colorDepth;
        const bool preset = bool(request.preset);
        auto processed = [path, depth, preset, completion](const QString&, const QImage& original,
                                                           const QImage& processedImage) {
            if (processedImage.isNull()) {
                completion(QImage(), processingError(path));
                return;
            }
            auto blended = [completion, path](const QImage& image) {
                completion(image, image.isNull() ? std::optional<QVError>(processingError(path)) : std::nullopt);
            };
            if (preset)
                QVApp::applyBoostAmount(QVApp::boostAmountForImagePath(path), path, original, processedImage, depth,
                                        blended, QVBoostCaller::exporter());
            else
                QVApp::applyBoostAmountIfNeededWithOriginalImage(original, processedImage, path, blended,
                                                                 QVBoostCaller::exporter());
        };
        if (preset) {
            auto params = QVImageTaskParams::imageTaskParamsWithImagePath(path, QVImageTypeFullSize, 4, request.preset,
                                                                          QVApp::faceEnhancerEnabled());
            QVApp::processImageWithTaskParams(params, processed);
        } else {
            QVApp::processImageAtPath(path, QVImageTypeFullSize, 4, processed);
        }
    }
    // The managers' host cancel (cancelExportProcessing) already drops every
    // queued image operation of the facade; cancelling twice would clean twice.
    void cancelAll() override {}
};

} // namespace

std::shared_ptr<QVExportEngine> QVExportEngine::application()
{
    static auto engine = std::make_shared<QVApplicationExportEngine>();
    return engine;
}

void releaseFullSizeImage(QImage& image)
{
    image = QImage();
    // A sanitizer build allocates with the sanitizer's own allocator: glibc's
    // trim has nothing of ours to hand back there, and would set up its unused
    // arenas from several export threads at once.
#if !defined(QV_SANITIZER_ALLOCATOR)
    malloc_trim(0);
#endif
}
