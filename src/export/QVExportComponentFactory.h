#pragma once

#include "core/runtime/QVRuntimeComponentFactory.h"

class QVBatchPresetManager;

// The runtime managers plus the export subsystem's own: the batch preset
// store. The facade owns the factory for the run; accessors answer null
// before the facade has made the store.
class QVExportComponentFactory : public QVRuntimeComponentFactory {
public:
    using QVRuntimeComponentFactory::QVRuntimeComponentFactory;

    std::unique_ptr<QVAppComponent> makeBatchPresetManager(const QString& defaultPresetsPath,
                                                           const QString& customPresetsPath,
                                                           const QString& interimPresetPath) override;

    QVBatchPresetManager* batchPresetManager() const { return m_batchPresets; }

private:
    QVBatchPresetManager* m_batchPresets = nullptr;
};
