#pragma once

#include "library/loading/QVImageTaskOperation.h"

#include <functional>

class QVAdjustmentLayerFactory;
class QVImageCaching;
class QVImageValidating;
class QVPreviewProcessorStore;

// The application services a processing operation uses. The facade makes one
// and keeps it (and everything it points to) for the life of the process.
struct QVImageProcessingContext {
    // Null: the engine's processor.
    QVImageTaskOperation::ProcessorFactory makeProcessor;
    // Required: originals, lens-corrected previews.
    QVImageCaching* cache = nullptr;
    // Required: kept preview processors.
    QVPreviewProcessorStore* previewProcessors = nullptr;
    // The application's eye-enlargement setting (null: off).
    std::function<bool()> eyesEnlargeEnabled;
    // When given, a path it has found invalid is not processed.
    const QVImageValidating* validation = nullptr;
    // Null: the engine's effects provider.
    const QVAdjustmentLayerFactory* layerFactory = nullptr;
};
