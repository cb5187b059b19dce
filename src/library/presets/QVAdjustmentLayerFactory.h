#pragma once

#include "vexa/QVLayerProtocol.h"

// Where layers come from when presets are turned into layers: the engine's
// effects provider, or a stand-in in tests.
class QVAdjustmentLayerFactory {
public:
    virtual ~QVAdjustmentLayerFactory() = default;
    virtual QVLayerRef makeAdjustmentLayerWithIdentifier(const QString& identifier, const QVLayerRef& superlayer) const = 0;
    virtual QVLayerRef makeAdjustmentLayerWithIdentifier(const QString& identifier, const QVLayerList& subLayers,
                                                         const QVLayerRef& superlayer) const = 0;

    // The engine's shared effects provider.
    static const QVAdjustmentLayerFactory& engine();
};
