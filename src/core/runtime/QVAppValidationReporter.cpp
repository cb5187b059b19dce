/*
 * Hands each validation report straight to the application's tracker, alerts or image services and
 * keeps no state but an atomic pointer to those services.
 */
#include "core/runtime/QVAppValidationReporter.h"

#include "core/QVApp.h"
#include "core/QVVantorelAlerts.h"
#include "core/interfaces/QVEventTracking.h"
#include "library/services/QVLibraryImageServices.h"

void QVAppValidationReporter::trackEvent(qint64 type, qint64 code)
{
    // The tracker takes narrower types, so both numbers must fit them: a type of -1 would arrive
    // as 4294967295.
    QVApp::eventTracker().trackEvent(unsigned(type), int(code));
}

void QVAppValidationReporter::showAllertNotSupportExtension(const QString& extension)
{
    QVVantorelAlerts::showAllertNotSupportExtension(extension);
}

void QVAppValidationReporter::showAlertSourceNotAvailable() { QVVantorelAlerts::showAlertSourceNotAvailable(); }

void QVAppValidationReporter::showAlertSourceNotAvailableForFiles(const QStringList& fileNames)
{
    QVVantorelAlerts::showAlertSourceNotAvailable(fileNames);
}

void QVAppValidationReporter::showAlertLessThanMinimumSize() { QVVantorelAlerts::showAlertLessThanMinimumSize(); }

void QVAppValidationReporter::cancelLoadingImageAtPath(const QString& path, qint64 imageType)
{
    // One load serves both the test and the call; while the pointer is null the request is
    // dropped.
    if (QVLibraryImageServices* services = m_services.load())
        services->cancelLoadingImageAtPath(path, imageType);
}
