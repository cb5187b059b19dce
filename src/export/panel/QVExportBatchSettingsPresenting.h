#pragma once

#include <QVariantMap>

#include <functional>
#include <memory>

class QVBatchPreset;
class QVExportManagable;

// The EXPORT OPTIONS window as the export panel opens it during a disk
// export: shown with the save-panel accessory's image properties, it hands
// back the preset chosen with Continue, or null when closed without.
class QVExportBatchSettingsPresenting {
public:
    using Completion = std::function<void(std::shared_ptr<QVBatchPreset> preset)>;
    virtual ~QVExportBatchSettingsPresenting() = default;
    virtual void showWithExportProperties(const QVariantMap& properties, Completion completion) = 0;
};

// The preset-driven manager's preset.
class QVExportPresetSettable {
public:
    virtual ~QVExportPresetSettable() = default;
    virtual void setPreset(std::shared_ptr<QVBatchPreset> preset) = 0;
    virtual std::shared_ptr<QVBatchPreset> preset() const = 0;
};
