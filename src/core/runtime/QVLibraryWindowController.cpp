#include "core/runtime/QVLibraryWindowController.h"

#include "core/QVApp.h"
#include "core/QVAppSettings.h"
#include "core/interfaces/QVEventTracking.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVLog.h"
#include "library/services/QVLibraryImageServices.h"
#include "library/source/QVSourceManager.h"
#include "library/tasks/QVImageTypes.h"
#include "library/validation/QVImageValidation.h"

#include <QPointer>

QVLibraryWindowController::QVLibraryWindowController(QVMenu* mainMenu, QVLibraryIntake intake, QObject* parent)
    : QVPlaceholderWindowController(mainMenu, parent), m_intake(intake)
{
}

void QVLibraryWindowController::showWindow()
{
    QVPlaceholderWindowController::showWindow();
    QVApp::eventTracker().setAppLaunched(true);
}

void QVLibraryWindowController::photosDidArrive(const QStringList& paths)
{
    // Photos the source list holds were validated when they joined it.
    const QStringList toCheck = m_intake.source.pathWithoutAddedPaths(paths);
    if (toCheck.isEmpty()) {
        didValidate(paths, {});
        return;
    }
    QPointer<QVLibraryWindowController> self(this);
    m_intake.validation.validatePaths(toCheck, {}, [self, paths](const QStringList& valid) {
        QVDispatchAsyncMain([self, paths, valid] {
            if (self)
                self->didValidate(paths, valid);
        });
    });
}

void QVLibraryWindowController::didValidate(const QStringList& handed, const QStringList& valid)
{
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
                if (processed.isNull()) {
                    QVLogWarning("no processed image for %s", qPrintable(donePath));
                    return;
                }
                QVLogDebug("photo processed: %s (%dx%d)", qPrintable(donePath), processed.width(), processed.height());
                self->setPhotoImage(donePath, processed);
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
