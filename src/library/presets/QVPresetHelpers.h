#pragma once

#include "vexa/QVImageProcessorProtocol.h"

#include <QList>
#include <QVariantMap>

#include <memory>
#include <optional>

class QVAdjustmentLayerFactory;
class QVPreset;

// Installs a photo's presets into a processor in three fixed places — the
// lens-correction sublayer of the initial layer, the group of the automatic
// presets and the group of the style — and edits the eye value of presets.
// Stateless; call it on the thread that owns the processor.
//
// Installation is idempotent per place: a group whose layers carry the same
// preset uuids, in the same order, as the new ones is left as it is; any
// difference rebuilds it, and a place the list no longer fills is emptied.
// A group is named with the preset uuid of its first layer.
class QVPresetHelpers {
public:
    static inline const QString kLensSubLayerIdentifier = QStringLiteral("LensCorrectionAdjustmentSubLayer");
    static inline const QString kPresetsGroupIdentifier = QStringLiteral("PresetsLayersAdjustmentLayer");
    static inline const QString kStyleGroupIdentifier = QStringLiteral("StyleLayersAdjustmentLayer");
    static inline const QString kLensCorrectionGroup = QStringLiteral("LensCorrection");
    static inline const QString kSettingsGroup = QStringLiteral("Settings");
    static inline const QString kFaceEffectIdentifier = QStringLiteral("VEXAFaceEffect");
    static inline const QString kEnlargeEyesParameter = QStringLiteral("Enlarge Eyes");
    static inline const QString kEnlargeEyesSuffix = QStringLiteral("-Enlarge-Eyes");

    // factory: null for the engine's effects provider.
    static void installLayersCreatedWithPresets(const QList<std::shared_ptr<QVPreset>>& presets, bool isEyesEnlarge,
                                                QVImageProcessorProtocol& processor,
                                                const QVAdjustmentLayerFactory* factory = nullptr);
    static void installLensLayer(const QVLayerRef& layer, QVImageProcessorProtocol& processor);
    static void installLayers(const QVLayerList& layers, const QString& groupIdentifier,
                              QVImageProcessorProtocol& processor);

    static QVLayerRef layerWithIdentifier(const QString& identifier, const QVImageProcessorProtocol& processor);
    static QVLayerRef lenseLayerFromProcessor(const QVImageProcessorProtocol& processor);

    // Sets "Enlarge Eyes" of the first "VEXAFaceEffect" of the preset; the
    // preset gets a new layer dictionary in one step, also when there is none.
    static void setEyesEnlargeParam(double value, QVPreset& preset);
    // The first dictionary, depth first, whose "Identifier" is the identifier.
    static std::optional<QVariantMap> findEffectWithIdentifier(const QString& identifier, const QVariantMap& dictionary);

    // A private copy with the same identity and layer dictionary, or null.
    static std::shared_ptr<QVPreset> copyOfPreset(const std::shared_ptr<QVPreset>& preset);
};
