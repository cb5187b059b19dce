#pragma once

#include "export/QVExportType.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QVExportManagable;

// One photo of an export that wrote no file, and the reason a user can read.
struct QVExportFailure {
    QString sourcePath;
    QString reason;
    bool operator==(const QVExportFailure&) const = default;
};

// The save-panel accessory's delegate (the export panel). Main thread.
class QVExportOptionsViewDelegate {
public:
    virtual ~QVExportOptionsViewDelegate() = default;
    // The accessory's properties plus "kQVExportImageType" (the chosen type
    // identifier); the save panel is cancelled right after this call.
    virtual void advancedSettingsOptionDidSelectWithImageProperties(const QVariantMap& properties) = 0;
};

// The save-panel accessory as the managers see it: it takes the manager's
// option delegate.
class QVExportOptionsDelegating {
public:
    virtual ~QVExportOptionsDelegating() = default;
    virtual void setDelegate(QVExportOptionsViewDelegate* delegate) = 0;
};

// How a manager reports to the export panel. Every method is optional (the
// defaults do nothing) and every call is made on the main thread.
//
// Order of one export: onExportStarted, updateProgress(0, n), one
// updateProgress per handled photo up to (n, n), then exactly one of
// onExportFinished (also when some photos failed: see failures()) or
// onExportCanceled (a sharing service failed). After the panel's
// cancelProcessing nothing more is reported for that export.
class QVExportProgressUpdatable {
public:
    virtual ~QVExportProgressUpdatable() = default;
    virtual void updateProgress(unsigned current, unsigned partsCount) { (void)current, (void)partsCount; }
    virtual void onExportStarted(QVExportManagable* manager) { (void)manager; }
    virtual void onExportFinished(QVExportManagable* manager) { (void)manager; }
    virtual void onExportCanceled(QVExportManagable* manager) { (void)manager; }
    // The save panel closed without saving; no export started.
    virtual void exportOnDiskDialogDidCancel() {}
    virtual QVExportManagable* exportManager() { return nullptr; }
};

// The progress counter of a manager.
class QVExportSeparatable {
public:
    virtual ~QVExportSeparatable() = default;
    virtual QStringList paths() const = 0;
    virtual void setPaths(const QStringList& paths) = 0;
    virtual QVExportType type() const = 0;
    virtual void setType(QVExportType type) = 0;
    virtual unsigned parts() const = 0;
    virtual void setParts(unsigned parts) = 0;
    // The next step to report; never above parts().
    virtual unsigned processingPart() const = 0;
    virtual void setProcessingPart(unsigned part) = 0;
};

// What the export panel holds its managers through. Main thread.
//
// Ownership: the panel owns its managers; the progress updater and the
// option delegate are not owned and must outlive the manager or be cleared
// (set to null) first.
class QVExportManagable {
public:
    virtual ~QVExportManagable() = default;

    // Starts an export of paths() with that type; returns at once.
    virtual void exportWithType(QVExportType type) = 0;
    // The panel's cancel: stops the running export; late results of it are
    // dropped and the updater hears nothing more of it.
    virtual void cancelProcessing() = 0;
    virtual void finishExport() = 0;
    virtual QVExportProgressUpdatable* progressUpdater() const = 0;
    virtual void setProgressUpdater(QVExportProgressUpdatable* updater) = 0;
    virtual QStringList paths() const = 0;
    virtual QVExportType type() const = 0;
    virtual QVExportOptionsViewDelegate* exportOptionDelegate() const = 0;
    virtual void setExportOptionDelegate(QVExportOptionsViewDelegate* delegate) = 0;

    // Optional. Stores the photos of the next export; true when there are any.
    virtual bool respondsToPrepareExportPaths() const { return false; }
    virtual bool prepareExportPaths(const QStringList& paths) { (void)paths; return false; }
    // Optional. The files the last export really wrote, at the paths written
    // (after any renaming), in the order written.
    virtual bool respondsToExportedPaths() const { return false; }
    virtual QStringList exportedPaths() const { return {}; }
    // The photos of the last export that wrote nothing, with the reason;
    // read it at onExportFinished to tell the user.
    virtual QList<QVExportFailure> failures() const { return {}; }
};
