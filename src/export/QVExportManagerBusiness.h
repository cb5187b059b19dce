#pragma once

#include "core/QVVantorelAlerts.h"
#include "export/QVBasicExportManager.h"

#include <QImage>

#include <functional>
#include <memory>

class QVBatchNamingUIDatasource;
class QVBatchPreset;
class QVExportEngine;

// Exports to disk by a batch preset: its output folder (the Desktop when it
// has none, for this export only), naming rules, format, colour space, depth,
// resizing and overwrite choice. The engine blends every photo's boost in the
// preset's depth (16 for a 16-bit TIFF preset), also at amount 1.0.
//
// Main thread. Photos are counted once handled, in any order; a bounded
// number are in flight; names come from preset text made safe as one file
// name inside the folder; a file this export has written is never replaced.
class QVExportManagerBusiness : public QVBasicExportManager {
public:
    using CollisionAlert = std::function<QVAlertResult(const QString& fileName, bool* applyToAll)>;

    struct Collaborators {
        QVExportHost* host = nullptr;
        std::shared_ptr<QVExportEngine> engine;
        CollisionAlert collisionAlert;
        const QVBatchNamingUIDatasource* naming = nullptr;
        QString defaultExportDirectory; // empty: the user's Desktop
        int photosInFlight = 2;
    };

    QVExportManagerBusiness();
    explicit QVExportManagerBusiness(Collaborators collaborators);
    ~QVExportManagerBusiness() override;

    bool respondsToPrepareExportPaths() const override { return true; }
    // Paths, counter 0 of n, apply-to-all cleared.
    bool prepareExportPaths(const QStringList& paths) override;
    // Type 0 only.
    void exportWithType(QVExportType type) override;

    const std::shared_ptr<QVBatchPreset>& preset() const { return m_preset; }
    void setPreset(std::shared_ptr<QVBatchPreset> preset) { m_preset = std::move(preset); }
    bool applyToAllRenamingSettings() const { return m_applyToAll; }
    void setApplyToAllRenamingSettings(bool apply) { m_applyToAll = apply; }
    bool createNewNameOnSaving() const { return m_createNew; }
    void setCreateNewNameOnSaving(bool createNew) { m_createNew = createNew; }

    QString defaultExportDirectory() const;
    // The colour depth the preset blends and writes in: a TIFF preset's
    // depth, else 8.
    static unsigned colorDepthForPreset(const QVBatchPreset& preset);
    // One safe file name from the naming rules; the source's own base name
    // when the rules give nothing usable.
    QString fileNameForPhoto(const QVBatchPreset& preset, const QString& sourcePath, quint64 index) const;

protected:
    void stopRunningWork() override;
    bool isReservedByThisExport(const QString& path) const override;

private:
    struct Run;
    void pump(const std::shared_ptr<Run>& run);
    void onImage(const std::shared_ptr<Run>& run, int index, const QImage& image, std::optional<QVError> error);
    void photoHandled(const std::shared_ptr<Run>& run);

    Collaborators m_collaborators;
    std::shared_ptr<QVBatchPreset> m_preset;
    bool m_applyToAll = false;
    bool m_createNew = false;
    std::shared_ptr<Run> m_run;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
