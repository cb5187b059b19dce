/*
 * Forwards layer creation to the engine's shared effects provider behind an interface, so code
 * that builds layers depends on the interface alone. Both overloads look the provider up at each
 * call and keep no state.
 */
#include "library/presets/QVAdjustmentLayerFactory.h"

#include "vexa/QVIPEffectsProvider.h"

namespace {

class EngineLayerFactory final : public QVAdjustmentLayerFactory {
public:
    QVLayerRef makeAdjustmentLayerWithIdentifier(const QString& identifier, const QVLayerRef& superlayer) const override
    {
        return QVIPEffectsProvider::sharedEffectsProvider().makeAdjustmentLayerWithIdentifier(identifier, superlayer);
    }
    QVLayerRef makeAdjustmentLayerWithIdentifier(const QString& identifier, const QVLayerList& subLayers,
                                                 const QVLayerRef& superlayer) const override
    {
        return QVIPEffectsProvider::sharedEffectsProvider().makeAdjustmentLayerWithIdentifier(identifier, subLayers,
                                                                                              superlayer);
    }
};

} // namespace

const QVAdjustmentLayerFactory& QVAdjustmentLayerFactory::engine()
{
    // Created once, on first use, and never deleted, so the returned reference stays valid even
    // while other static objects are destroyed.
    static const EngineLayerFactory* factory = new EngineLayerFactory();
    return *factory;
}
