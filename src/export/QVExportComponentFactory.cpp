/*
 * Makes the batch preset store for the facade and keeps a pointer to it for batchPresetManager().
 */
#include "export/QVExportComponentFactory.h"

#include "export/batch/QVBatchPresetManager.h"

std::unique_ptr<QVAppComponent> QVExportComponentFactory::makeBatchPresetManager(const QString& defaultPresetsPath,
                                                                                 const QString& customPresetsPath,
                                                                                 const QString& interimPresetPath)
{
    auto store = std::make_unique<QVBatchPresetManager>(defaultPresetsPath, customPresetsPath, interimPresetPath);
    // Not owned: the caller holds the store, so this pointer is valid only as long as the store
    // lives.
    m_batchPresets = store.get();
    return store;
}
