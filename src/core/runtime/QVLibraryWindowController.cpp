/*
 * Carries photos from a drop to a shown thumbnail. A drop becomes a list of paths, which comes
 * back through photosDidArrive; paths new to the source list go to validation, and didValidate
 * then sorts the answer into photos to remove and photos to list and process. Validation and
 * processing answer through callbacks that hop to the main thread and check that the window still
 * exists. Photos already listed skip validation and are not processed again.
 */
#include "core/runtime/QVLibraryWindowController.h"

#include "core/QVApp.h"
#include "core/QVAppSettings.h"
#include "core/interfaces/QVEventTracking.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVLog.h"
#include "library/intake/PasteboardAdditions.h"
#include "library/intake/QVDroppedImageWriter.h"
#include "library/services/QVLibraryImageServices.h"
#include "library/source/QVSourceManager.h"
#include "library/tasks/QVImageTypes.h"
#include "library/validation/QVImageValidation.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QWidget>

QVLibraryWindowController::QVLibraryWindowController(QVMenu* mainMenu, QVLibraryIntake intake, QObject* parent)
    : QVPlaceholderWindowController(mainMenu, parent)
    , m_intake(intake)
    , m_droppedImages(std::make_unique<QVDroppedImageWriter>())
{
}

// The dropped images' folder goes with the window, which lives as long as its photos.
QVLibraryWindowController::~QVLibraryWindowController() = default;

QStringList QVLibraryWindowController::droppedPaths(const QMimeData& data)
{
    // File URLs win over image bytes. When the URLs yield no usable photo the answer is an empty
    // list, and the bytes are not tried.
    if (data.hasUrls())
        return validURLs(data);
    if (const std::optional<QString> written = m_droppedImages->writeImageFromMimeData(data))
        return {*written};
    return {};
}

bool QVLibraryWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() && event->type() == QEvent::DragEnter) {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        const QMimeData* data = drag->mimeData();
        // A drag with neither files nor an image format is left unaccepted, yet still consumed
        // below, so the base class does not see it.
        if (data->hasUrls() || data->formats().filter(QStringLiteral("image/")).size() > 0)
            drag->acceptProposedAction();
        return true;
    }
    if (watched == window() && event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = droppedPaths(*drop->mimeData());
        // A drop without usable photos hands nothing on but is accepted all the same.
        if (!paths.isEmpty())
            simulateDrop(paths);
        drop->acceptProposedAction();
        return true;
    }
    return QVPlaceholderWindowController::eventFilter(watched, event);
}

void QVLibraryWindowController::showWindow()
{
    // The base class shows the window first, so the launch is marked complete only after that call
    // returns.
    QVPlaceholderWindowController::showWindow();
    QVApp::eventTracker().setAppLaunched(true);
}

void QVLibraryWindowController::photosDidArrive(const QStringList& paths)
{
    // Photos the source list holds were validated when they joined it.
    const QStringList toCheck = m_intake.source.pathWithoutAddedPaths(paths);
    if (toCheck.isEmpty()) {
        // With nothing to check, no path is rejected either, because the source list already holds
        // them all; an empty arrival also ends here.
        didValidate(paths, {});
        return;
    }
    // The answer can come after the window is gone. The guarded pointer is tested inside the
    // main-thread block, next to its use, and not in the callback itself.
    QPointer<QVLibraryWindowController> self(this);
    m_intake.validation.validatePaths(toCheck, {}, [self, paths](const QStringList& valid) {
        QVDispatchAsyncMain([self, paths, valid] {
            if (self)
                self->didValidate(paths, valid);
        });
    });
}

void QVLibraryWindowController::didValidate(const QStringList& handed, const QStringList& validated)
{
    // A start over may have emptied the window while the answer was on its way.
    QStringList valid;
    for (const QString& path : validated)
        if (photos().contains(path))
            valid << path;
    // Read before the valid photos are added, so it names just the earlier ones. With A, B and C
    // handed in, A listed and B valid, only C is rejected and the log says 2 of 3.
    const QStringList listed = m_intake.source.imagesPaths();
    QStringList rejected;
    for (const QString& path : handed)
        if (!valid.contains(path) && !listed.contains(path))
            rejected << path;
    removePhotos(rejected);
    QVLogDebug("validated %lld of %lld photo(s)", qlonglong(handed.size() - rejected.size()),
               qlonglong(handed.size()));
    if (valid.isEmpty())
        return;
    // Photos join the source list before processing is requested: the component factory's
    // decode-failure handler ignores a photo that the list does not hold.
    m_intake.source.addImageWithPaths(valid);
    QVApp::eventTracker().trackEventImageLoadWithPaths(valid);
    m_intake.settings.setExported(false);
    for (const QString& path : valid) {
        QVLogDebug("photo validated: %s", qPrintable(path));
        process(path);
    }
    emit photosValidated(valid);
}

void QVLibraryWindowController::process(const QString& path)
{
    QPointer<QVLibraryWindowController> self(this);
    m_intake.services.processImageAtPath(
        path, QVImageTypeThumbnail, QVProcessingPriorityDefault,
        [self](const QString& donePath, const QImage&, const QImage& processed) {
            QVDispatchAsyncMain([self, donePath, processed] {
                if (!self)
                    return;
                // A photo without a result stays in the window's list, but it is not recorded as
                // processed and no signal is sent.
                if (processed.isNull()) {
                    QVLogWarning("no processed image for %s", qPrintable(donePath));
                    return;
                }
                QVLogDebug("photo processed: %s (%dx%d)", qPrintable(donePath), processed.width(), processed.height());
                self->setPhotoImage(donePath, processed);
                // Recorded before the signal, so a receiver that asks for processedPhotos() finds
                // this path there. A photo delivered twice is recorded twice.
                self->m_processed << donePath;
                emit self->photoProcessed(donePath);
            });
        });
}

void QVLibraryWindowController::photosDidStartOver()
{
    m_processed.clear();
    m_intake.services.cancelProcessingAndClean(false);
}
