/*
 * Adapts the single-image screen's requests to static calls on QVApp, plus a RAW check and a size
 * lookup from the library helpers. The adapter keeps no state of its own, so callers share one
 * instance through facade().
 */
#include "window/single/QVSingleImageServices.h"

#include "core/QVApp.h"
#include "library/validation/PathRAW.h"
#include "vexa/QVImageUtils.h"

namespace {

class FacadeServices : public QVSingleImageServices {
public:
    QImage processedImageAtPath(const QString& path, qint64 type) override { return QVApp::processedImageAtPath(path, type); }
    QImage originalImageAtPath(const QString& path, qint64 type) override { return QVApp::originalImageAtPath(path, type); }
    QImage lensedPreviewAtPath(const QString& path) override { return QVApp::lensedPreviewAtPath(path); }
    void loadBlurredImageAtPath(const QString& path, std::function<void(const QImage&)> completion) override
    {
        // The facade also reports the path, which is dropped here, so a caller with several loads
        // under way must capture its own. completion is called unchecked and must not be empty.
        QVApp::loadBlurredImageAtPath(path, [completion](const QString&, const QImage& image) { completion(image); });
    }
    void processImageAtPath(const QString& path, qint64 type, qint64 priority) override
    {
        QVApp::processImageAtPath(path, type, priority);
    }
    void cancelProcessingImageAtPath(const QString& path, qint64 type) override
    {
        QVApp::cancelProcessingImageAtPath(path, type);
    }
    void cleanProcessedImageAt(const QString& path, const QList<int>& types) override
    {
        QVApp::cleanProcessedImageAt(path, types);
    }
    void cleanAt(const QString& path, const QList<int>& types) override { QVApp::cleanAt(path, types); }
    double boostAmountForImagePath(const QString& path) override { return QVApp::boostAmountForImagePath(path); }
    void updateBoostAmount(double amount, const QString& path) override
    {
        // With no library services the new amount is dropped silently.
        if (QVLibraryImageServices* s = QVApp::libraryImageServices())
            s->updateBoostAmount(amount, path);
    }
    bool autoLensCorrectionEnabled() override { return QVApp::autoLensCorrectionEnabled(); }
    // The leading :: picks the free function; without it this method would call itself without
    // end.
    bool isRAW(const QString& path) override { return ::isRAW(path); }
    QSizeF imageSizeAtPath(const QString& path) override { return QVImageUtils::sizeForImageWithPath(path); }
};

} // namespace

QVSingleImageServices& QVSingleImageServices::facade()
{
    // Built once on first use and never deleted, so the reference stays valid even while other
    // statics are destroyed at exit.
    static FacadeServices* services = new FacadeServices;
    return *services;
}
