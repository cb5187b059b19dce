#pragma once

#include <QStringList>

#include <QString>

// What validation reports to the rest of the application. The facade
// implements it (alerts of the application core, events of the tracker,
// cancelling loads through its image services); tests fake it.
//
// Threads: trackEvent and cancelLoadingImageAtPath are called on the
// validation worker thread; the show… calls always on the main thread.
class QVImageValidationReporting {
public:
    virtual ~QVImageValidationReporting() = default;

    // Event type 0 is an error; codes 4 "Image Validation Failed" and
    // 1 "Load image of wrong size".
    virtual void trackEvent(qint64 type, qint64 code) = 0;

    virtual void showAllertNotSupportExtension(const QString& extension) = 0;
    virtual void showAlertSourceNotAvailable() = 0;
    // The same alert naming the files (their names, not their paths).
    virtual void showAlertSourceNotAvailableForFiles(const QStringList& fileNames)
    {
        (void)fileNames;
        showAlertSourceNotAvailable();
    }
    virtual void showAlertLessThanMinimumSize() = 0;

    // A rejected photo's pending load of that type is not needed any more.
    virtual void cancelLoadingImageAtPath(const QString& path, qint64 imageType) = 0;
};
