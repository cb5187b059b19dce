#pragma once

#include "vexa/QVLayerProtocol.h"

#include <QVariantMap>

#include <memory>

class QVAdjustmentLayerFactory;
class QVPreset;

// Turns a preset dictionary ({"AdjustmentLayers": [...], "CachedResources":
// {...}}) into new layers of the engine, in the order of "AdjustmentLayers".
// Layers are made for `parent` (the processor's initial layer), whose history
// manager registers the resource files effects read. Stateless; call it on
// the thread that owns the processor.
class QVLayerManager {
public:
    static inline const QString kOptionalDataPathKey = QStringLiteral("QVParameterOptionalDataPathKey");
    static inline const QString kOptionalDataOrigFileNameKey = QStringLiteral("QVParameterOptionalDataOrigFileNameKey");

    static QVLayerList createLayersWithPreset(const QVPreset& preset, const QVLayerRef& parent);
    static QVLayerList createLayersWithPreset(const QVPreset& preset, const QVLayerRef& parent, bool forThumbnail);
    static QVLayerList createLayersWithPresetDict(const QVariantMap& dict, const QVLayerRef& parent, bool forThumbnail);
    // factory: null for the engine's effects provider.
    static QVLayerList createLayersWithPresetDict(const QVariantMap& dict, const QVariantMap& cachedResources,
                                                  const QVLayerRef& parent, bool forThumbnail,
                                                  const QVAdjustmentLayerFactory* factory = nullptr);
};
