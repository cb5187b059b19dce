/*
 * Sorts the layers of a photo's presets by preset group, then brings each of three places in the
 * processor in line with them. The group layers are found among the processor's own layers, the
 * lens layer among the sublayers of its initial layer. Preset uuids stamped on the layers tell a
 * later call whether a group can stay. Separately, a recursive search over nested dictionaries
 * serves both the eye edit, which changes the match, and findEffectWithIdentifier, which only
 * copies it.
 */
#include "library/presets/QVPresetHelpers.h"

#include "foundation/QVMutableDeepCopy.h"
#include "library/presets/QVLayerManager.h"
#include "vexa/QVPreset.h"

#include <QStringList>
#include <QVariantList>

#include <functional>

namespace {

const QString kIdentifierKey = QStringLiteral("Identifier");

using DictionaryEditor = std::function<void(QVariantMap&)>;

bool editFirstMatch(QVariant& node, const QString& identifier, const DictionaryEditor& edit);

// Depth first: the dictionary itself, then each value in turn.
bool editFirstMatchInMap(QVariantMap& map, const QString& identifier, const DictionaryEditor& edit)
{
    // A match ends the search, so a dictionary nested inside it is not looked at, even if it has
    // the same identifier.
    if (map.value(kIdentifierKey).toString() == identifier) {
        edit(map);
        return true;
    }
    // QVariantMap iterates in key order, so "first" means first by sorted key: "AdjustmentLayers"
    // is searched before "CachedResources", however the map was filled.
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (editFirstMatch(it.value(), identifier, edit))
            return true;
    }
    return false;
}

bool editFirstMatch(QVariant& node, const QString& identifier, const DictionaryEditor& edit)
{
    if (node.typeId() == QMetaType::QVariantMap) {
        QVariantMap map = node.toMap();
        if (!editFirstMatchInMap(map, identifier, edit))
            return false;
        // toMap() gave a copy, so the edited map has to be stored back. Each level of the
        // recursion does this on the way up; without a match the node stays untouched.
        node = map;
        return true;
    }
    if (node.typeId() == QMetaType::QVariantList) {
        QVariantList list = node.toList();
        for (QVariant& element : list) {
            // Only dictionaries inside a list are entered; a list directly within a list is passed
            // over.
            if (element.typeId() == QMetaType::QVariantMap && editFirstMatch(element, identifier, edit)) {
                node = list;
                return true;
            }
        }
    }
    return false;
}

QStringList presetUUIDs(const QVLayerList& layers)
{
    QStringList uuids;
    // A null layer still takes a place, so two lists are compared position by position.
    for (const auto& layer : layers)
        uuids.append(layer ? layer->presetUUID() : QString());
    return uuids;
}

} // namespace

void QVPresetHelpers::installLayersCreatedWithPresets(const QList<std::shared_ptr<QVPreset>>& presets,
                                                      bool isEyesEnlarge, QVImageProcessorProtocol& processor,
                                                      const QVAdjustmentLayerFactory* factory)
{
    const QVLayerRef parent = processor.initialLayer();
    QVLayerRef lensLayer;
    QVLayerList presetLayers;
    QVLayerList styleLayers;
    for (const auto& preset : presets) {
        if (!preset)
            continue;
        const QVariantMap dict = preset->serialize();
        const QVLayerList layers = QVLayerManager::createLayersWithPresetDict(
            dict, dict.value(QVPreset::kResourcesKey).toMap(), parent, false, factory);
        const QString group = preset->groupIdentifier();
        if (group == kLensCorrectionGroup) {
            // A lens preset contributes its first layer only, and a later lens preset that yields
            // layers replaces an earlier one.
            if (!layers.isEmpty())
                lensLayer = layers.first();
        } else if (group == kSettingsGroup) {
            // The suffix makes the eye switch part of the identity: layers stamped "A" and
            // "A-Enlarge-Eyes" differ, so installLayers rebuilds the group when the switch flips,
            // though the preset is the same.
            const QString uuid = isEyesEnlarge ? preset->uuid() + kEnlargeEyesSuffix : preset->uuid();
            for (const auto& layer : layers)
                layer->setPresetUUID(uuid);
            presetLayers.append(layers);
        } else {
            for (const auto& layer : layers)
                layer->setPresetUUID(preset->uuid());
            styleLayers.append(layers);
        }
    }
    // All three run even with nothing to install, because a null layer or an empty list is what
    // clears a place.
    installLensLayer(lensLayer, processor);
    installLayers(presetLayers, kPresetsGroupIdentifier, processor);
    installLayers(styleLayers, kStyleGroupIdentifier, processor);
}

void QVPresetHelpers::installLensLayer(const QVLayerRef& layer, QVImageProcessorProtocol& processor)
{
    const QVLayerRef installed = lenseLayerFromProcessor(processor);
    const QVLayerRef initial = processor.initialLayer();
    if (layer) {
        // The identifier alone decides here, unlike the uuid comparison for groups, so an
        // installed lens layer survives a later pass that brings the same correction again.
        if (installed && installed->identifier() == layer->identifier())
            return;
        processor.applyPresetWithLayers({layer}, layer->presetUUID(), initial);
    } else if (installed && initial) {
        initial->removeLayer(installed);
    }
}

void QVPresetHelpers::installLayers(const QVLayerList& layers, const QString& groupIdentifier,
                                    QVImageProcessorProtocol& processor)
{
    const QVLayerRef group = layerWithIdentifier(groupIdentifier, processor);
    if (layers.isEmpty()) {
        if (group)
            processor.removeLayer(group);
        return;
    }
    const QString name = layers.first()->presetUUID();
    // Every preset of the group counts, not only the first: a kept preview
    // processor must not render an old second preset under a current name.
    if (group && group->name() == name && presetUUIDs(group->subLayers()) == presetUUIDs(layers))
        return;
    // The old group goes first, so two groups never share the identifier that layerWithIdentifier
    // searches by.
    if (group)
        processor.removeLayer(group);
    const QVLayerRef newGroup = processor.createLayer();
    newGroup->setName(name);
    newGroup->setIdentifier(groupIdentifier);
    newGroup->addLayers(layers);
}

QVLayerRef QVPresetHelpers::layerWithIdentifier(const QString& identifier, const QVImageProcessorProtocol& processor)
{
    for (const auto& layer : processor.layers()) {
        if (layer && layer->identifier() == identifier)
            return layer;
    }
    return nullptr;
}

QVLayerRef QVPresetHelpers::lenseLayerFromProcessor(const QVImageProcessorProtocol& processor)
{
    const QVLayerRef initial = processor.initialLayer();
    if (!initial)
        return nullptr;
    for (const auto& layer : initial->subLayers()) {
        if (layer && layer->identifier() == kLensSubLayerIdentifier)
            return layer;
    }
    return nullptr;
}

void QVPresetHelpers::setEyesEnlargeParam(double value, QVPreset& preset)
{
    QVariant info = QVMutableDeepCopy(preset.layersInfo());
    editFirstMatch(info, kFaceEffectIdentifier, [&](QVariantMap& effect) {
        QVariantMap parameters = effect.value(QStringLiteral("Parameters")).toMap();
        // The search stops at this effect even when it lacks the parameter; a missing parameter is
        // not added.
        if (!parameters.contains(kEnlargeEyesParameter))
            return;
        // Value, parameter and parameter map are copies, so each is inserted back into the one
        // that contains it.
        QVariantMap parameter = parameters.value(kEnlargeEyesParameter).toMap();
        parameter.insert(QStringLiteral("Value"), value);
        parameters.insert(kEnlargeEyesParameter, parameter);
        effect.insert(QStringLiteral("Parameters"), parameters);
    });
    preset.setLayersInfo(info.toMap());
}

std::optional<QVariantMap> QVPresetHelpers::findEffectWithIdentifier(const QString& identifier,
                                                                     const QVariantMap& dictionary)
{
    std::optional<QVariantMap> found;
    QVariant copy = dictionary;
    // The search needs a mutable node, hence the copy; the callback only reads, and the caller's
    // dictionary is left alone.
    editFirstMatch(copy, identifier, [&](QVariantMap& match) { found = match; });
    return found;
}

std::shared_ptr<QVPreset> QVPresetHelpers::copyOfPreset(const std::shared_ptr<QVPreset>& preset)
{
    if (!preset)
        return nullptr;
    return QVPreset::initWithDic(QVMutableDeepCopy(preset->serialize()));
}
