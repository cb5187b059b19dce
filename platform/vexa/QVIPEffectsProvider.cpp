/*
 * Turns an identifier into an adjustment layer by finding the operations it stands for and making
 * one effect for each. The table of layer kinds is searched first, then the single operations; an
 * identifier found in neither gives a layer without effects. A superlayer only lends its history
 * manager: the new layer is not added to it.
 */
#include "vexa/QVIPEffectsProvider.h"

#include "foundation/QVLog.h"
#include "vexa/ops/QVEffectOp.h"
#include "vexa/QVAdjustmentLayer.h"

#include <array>
#include <utility>

namespace {

struct LayerKind {
    const char* identifier;
    // A view of a backing array that lives as long as the static table; copying a LayerKind copies
    // the view, not the entries.
    std::initializer_list<const char*> effects;
};

const std::array<LayerKind, 4>& layerKindTable()
{
    static const std::array<LayerKind, 4> kinds{{
        // White balance first, so exposure judges clipping on corrected colour. The face effect is last and
        // changes nothing unless a preset gives it values and the photo has faces.
        {"VEXAAutoEnhanceLayer",
         {"VEXAWhiteBalanceEffect", "VEXAExposureEffect", "VEXAToneEffect", "VEXALocalContrastEffect", "VEXAVibranceEffect",
          "VEXAFaceEffect"}},
        {"VEXAColorTemperatureLayer", {"VEXAWhiteBalanceEffect"}},
        {"LensCorrectionAdjustmentSubLayer", {"VEXALensCorrectionEffect"}},
        // Everything a style may hold; effects a style does not name keep defaults that change nothing.
        {"VEXAStyleLayer",
         {"VEXACameraProfileEffect", "VEXAToneCurveEffect", "VEXALUTEffect", "VEXASplitToneEffect", "VEXATextureEffect",
          "VEXAVignetteEffect", "VEXAGrainEffect"}},
    }};
    return kinds;
}

} // namespace

QVIPEffectsProvider& QVIPEffectsProvider::sharedEffectsProvider()
{
    // Created on first use and not deleted, so it stays usable while other static objects are
    // destroyed at exit.
    static QVIPEffectsProvider* provider = new QVIPEffectsProvider();
    return *provider;
}

QStringList QVIPEffectsProvider::effectIdentifiersForLayer(const QString& identifier) const
{
    for (const LayerKind& kind : layerKindTable()) {
        // Exact, case-sensitive match. As the table comes first, a layer kind wins over an
        // operation with the same name.
        if (identifier == QLatin1String(kind.identifier)) {
            QStringList list;
            for (const char* effect : kind.effects)
                list.append(QString::fromLatin1(effect));
            return list;
        }
    }
    if (QVFindEffectOp(identifier))
        return {identifier};
    return {};
}

QStringList QVIPEffectsProvider::layerKinds() const
{
    QStringList list;
    for (const LayerKind& kind : layerKindTable())
        list.append(QString::fromLatin1(kind.identifier));
    return list;
}

QVLayerRef QVIPEffectsProvider::makeAdjustmentLayerWithIdentifier(const QString& identifier,
                                                                  const QVLayerRef& superlayer) const
{
    QList<std::shared_ptr<QVImageEffect>> effects;
    const QStringList ids = effectIdentifiersForLayer(identifier);
    for (const QString& id : ids) {
        // An operation that cannot be found is left out and the rest are kept: one unknown name
        // among the six of VEXAAutoEnhanceLayer gives a layer with five effects.
        if (const QVEffectOp* op = QVFindEffectOp(id))
            effects.append(std::make_shared<QVImageEffect>(*op));
    }
    if (ids.isEmpty())
        QVLogDebug("Layer kind \"%s\" has no operations; it passes its input through", qUtf8Printable(identifier));
    // Without a superlayer the new layer has no history manager.
    auto layer = std::make_shared<QVAdjustmentLayer>(identifier, effects,
                                                     superlayer ? superlayer->historyManager() : nullptr);
    return layer;
}

QVLayerRef QVIPEffectsProvider::makeAdjustmentLayerWithIdentifier(const QString& identifier, const QVLayerList& subLayers,
                                                                  const QVLayerRef& superlayer) const
{
    QVLayerRef layer = makeAdjustmentLayerWithIdentifier(identifier, superlayer);
    layer->addLayers(subLayers);
    return layer;
}
