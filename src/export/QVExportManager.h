#pragma once

#include "core/QVVantorelAlerts.h"
#include "core/QVVantorelHelpers.h"
#include "export/QVBasicExportManager.h"
#include "export/saving/QVImageExportOptions.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>

class QVExportEngine;

// The ordinary export manager: disk through the save or folder panel with
// the options accessory, shares of temporary JPEG files, and the SmugMug
// upload of the first photo. Every photo is processed again at full size by
// the engine with its own boost amount, written with the source file's
// metadata, and counted once handled, whatever order the engine answers in.
//
// Main thread. A bounded number of photos are in flight (asked of the
// engine or being written), so memory does not grow with the list. Output
// paths are decided on the main thread one photo at a time (the collision
// alert is modal there); files are written on the shared thread pool.
class QVExportManager : public QVBasicExportManager {
public:
    using CollisionAlert = std::function<QVAlertResult(const QString& fileName, bool* applyToAll)>;
    using ExportDialog = std::function<std::shared_ptr<QVExportOptionsAccessory>(
        const QStringList& paths, QVVantorelHelpers::ExportDialogCompletion completion)>;
    using SmugMugHandOver = std::function<void(const QString& temporaryPath, const QString& sourcePath)>;

    static constexpr int kDefaultPhotosInFlight = 2;
    static inline const QString kSharingText = QStringLiteral("#vantorel");

    // Null members mean the application's own.
    struct Collaborators {
        QVExportHost* host = nullptr;
        QVSharingServiceRegistry* shares = nullptr;
        std::shared_ptr<QVExportEngine> engine;
        CollisionAlert collisionAlert;
        ExportDialog exportDialog;
        SmugMugHandOver smugMug;
        int photosInFlight = kDefaultPhotosInFlight;
    };

    QVExportManager();
    explicit QVExportManager(Collaborators collaborators);
    ~QVExportManager() override;

    bool respondsToPrepareExportPaths() const override { return true; }
    bool prepareExportPaths(const QStringList& paths) override;
    // Empty paths: nothing happens. Type 0 opens the panel, 1-4 share, 6
    // uploads the first photo; other types do nothing.
    void exportWithType(QVExportType type) override;

    void showSharePanelForImagePaths(const QStringList& paths);
    // outputPath is the file of a single-photo save, else the folder.
    // completion (may be empty) runs after finishExport.
    void exportToDisk(const QStringList& paths, const QString& outputPath, const QVImageExportOptions& options,
                      std::function<void()> completion = {});
    void sharePaths(const QStringList& paths, QVExportType type);
    // Writes a fresh temporary JPEG of the photo (one export of one photo)
    // and hands its path on; an empty path when it could not be written.
    void exportImageToDiskToTempDirectory(const QString& sourcePath, std::function<void(const QString&)> completion);

    // folder / filename + "." + the type's extension; empty when any is empty.
    static QString exportPathForResourceInDirectory(const QString& folder, const QString& filename,
                                                    const QVImageExportOptions& options);
    QString changeOutputFilePath(const QString& path, bool shouldSeekForNewPath) const;
    // A single-photo file name ending in an extension of its type, else with
    // the type's extension added.
    static QString pathWithTypeExtension(const QString& path, const QString& type);

    // The properties one disk file is written with: the source's own, the
    // options' entries over them (their TIFF entries too, with or without
    // source TIFF data), "Depth" the source's colour depth, and the DPI rule.
    static QVariantMap propertiesForSaving(const QString& sourcePath, const QVImageExportOptions& options);
    // Writes one file; replaceExisting false never replaces a file.
    static std::optional<QVError> saveImage(const QImage& image, const QString& sourcePath, const QString& outPath,
                                            const QVImageExportOptions& options, bool replaceExisting = true);

protected:
    void stopRunningWork() override;
    bool isReservedByThisExport(const QString& path) const override;

private:
    struct Run;
    enum class Kind { Disk, Share, SmugMug };
    void start(Kind kind, const QStringList& paths, const QString& outputPath, const QVImageExportOptions& options,
               std::function<void(const QString&)> completion);
    void pump(const std::shared_ptr<Run>& run);
    void onImage(const std::shared_ptr<Run>& run, int index, const QImage& image, std::optional<QVError> error);
    void onWritten(const std::shared_ptr<Run>& run, int index, const QString& path, std::optional<QVError> error);
    void photoHandled(const std::shared_ptr<Run>& run);
    QString diskOutputPath(Run& run, const QString& sourcePath);
    QString freePath(const Run& run, const QString& path) const;
    bool isTaken(const Run& run, const QString& path) const;

    Collaborators m_collaborators;
    // The open panel's accessory: the panel reads it when it closes.
    std::shared_ptr<QVExportOptionsAccessory> m_accessory;
    std::shared_ptr<Run> m_run;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
