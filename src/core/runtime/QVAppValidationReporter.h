#pragma once

#include "library/validation/QVImageValidationReporting.h"

#include <atomic>

class QVLibraryImageServices;

// The facade's answer to validation: events go to the application's event
// tracker, alerts to the application's alerts, and a rejected photo's pending
// load is cancelled through the image services. Threads as the interface
// states; the services are set once, before any validation runs.
class QVAppValidationReporter : public QVImageValidationReporting {
public:
    void setImageServices(QVLibraryImageServices* services) { m_services.store(services); }

    void trackEvent(qint64 type, qint64 code) override;
    void showAllertNotSupportExtension(const QString& extension) override;
    void showAlertSourceNotAvailable() override;
    void showAlertSourceNotAvailableForFiles(const QStringList& fileNames) override;
    void showAlertLessThanMinimumSize() override;
    void cancelLoadingImageAtPath(const QString& path, qint64 imageType) override;

private:
    std::atomic<QVLibraryImageServices*> m_services{nullptr};
};
