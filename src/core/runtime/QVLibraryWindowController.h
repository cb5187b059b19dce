#pragma once

#include "core/placeholder/QVPlaceholderWindowController.h"

#include <memory>

class QMimeData;
class QVAppSettings;
class QVDroppedImageWriter;
class QVImageValidation;
class QVLibraryImageServices;
class QVSourceManager;

// The library's managers the window hands photos to.
struct QVLibraryIntake {
    QVSourceManager& source;
    QVImageValidation& validation;
    QVLibraryImageServices& services;
    QVAppSettings& settings;
};

// The stand-in main window on the real photo library: photos it receives are
// validated in the background, the rejected ones leave its list (validation
// reports them itself), the valid ones join the source list with their
// image-load event and are processed as thumbnails, which then show in the
// list. Showing the window marks the launch complete for the event
// tracker, as the open screen does. Start Over empties the library's list and caches. Main thread only;
// validation and processing report back to the main thread.
class QVLibraryWindowController : public QVPlaceholderWindowController {
    Q_OBJECT
public:
    QVLibraryWindowController(QVMenu* mainMenu, QVLibraryIntake intake, QObject* parent = nullptr);
    ~QVLibraryWindowController() override;

    // The window stands in for the open screen too: its appearance completes the launch.
    void showWindow() override;

    // Photos whose processed thumbnail has arrived, in arrival order.
    QStringList processedPhotos() const { return m_processed; }

    // Drops take the intake's road: the declared photo types among the files
    // (folders one level deep), or image bytes written to a private folder.
    bool eventFilter(QObject* watched, QEvent* event) override;
    QStringList droppedPaths(const QMimeData& data);

signals:
    void photosValidated(const QStringList& validPaths);
    void photoProcessed(const QString& path);

protected:
    void photosDidArrive(const QStringList& paths) override;
    void photosDidStartOver() override;

private:
    void didValidate(const QStringList& handed, const QStringList& validated);
    void process(const QString& path);

    QVLibraryIntake m_intake;
    std::unique_ptr<QVDroppedImageWriter> m_droppedImages;
    QStringList m_processed;
};
