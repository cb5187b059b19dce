/*
 * Builds engine layers from the nested dictionaries of a preset. The overloads funnel into the
 * last createLayersWithPresetDict, which makes each layer through a factory, calls itself for
 * sublayers, sets the layer's switches and hands its effects to applyEffects. There the values
 * pass through the parameters' mappers, and resolveResource exchanges resource names for file
 * paths. The resources given to the outermost call serve all nested levels, and nothing is kept
 * between calls.
 */
#include "library/presets/QVLayerManager.h"

#include "foundation/QVLog.h"

#include "library/presets/QVAdjustmentLayerFactory.h"
#include "vexa/QVBlendMode.h"
#include "vexa/QVDCPHelper.h"
#include "vexa/QVPreset.h"

#include <QFileInfo>
#include <QHash>
#include <QVariantList>

namespace {

const QString kLayersKey = QStringLiteral("AdjustmentLayers");
const QString kResourcesKey = QStringLiteral("CachedResources");
const QString kRawPrefix = QStringLiteral("VEXARaw");
const QString kPlainPrefix = QStringLiteral("VEXA");

using MapperTable = QHash<QString, QHash<QString, QVValueMapper>>;

// Mappers of a fresh layer of the kind, by effect and parameter: a RAW
// preset's values go through them (direction 1) before the parameter's own.
MapperTable templateMappers(const QVAdjustmentLayerFactory& factory, const QString& identifier, const QVLayerRef& parent)
{
    MapperTable table;
    // This layer serves only to be read and is dropped on return. When the factory makes none, the
    // table stays empty and RAW values skip the extra mapping.
    const QVLayerRef templateLayer = factory.makeAdjustmentLayerWithIdentifier(identifier, parent);
    if (!templateLayer)
        return table;
    for (const auto& effect : templateLayer->effects()) {
        auto& parameters = table[effect->idForPreset()];
        for (const auto& parameter : effect->parameters()) {
            if (QVValueMapper mapper = parameter->valueMapper())
                parameters.insert(parameter->identifier(), std::move(mapper));
        }
    }
    return table;
}

// The optional data with its resource name replaced by the file to use. A name
// that is not a resource is never used as a path: the data loses its file.
QVariant resolveResource(const QVariant& data, int type, const QVariantMap& resources, const QVLayerRef& parent,
                         bool forThumbnail)
{
    // With type 4 the data is the name itself, with type 5 a dictionary that holds the name under
    // a key. The dictionary stays empty for type 4, so the DCP copy below then gets an empty
    // original file name.
    const QVariantMap dictionary = type == 5 ? data.toMap() : QVariantMap();
    const QString name = type == 4 ? data.toString() : dictionary.value(QVLayerManager::kOptionalDataPathKey).toString();
    // Without a name there is no file to resolve, and the data passes through as it came.
    if (name.isEmpty())
        return data;

    QString path;
    const QString thumbName = name + QStringLiteral("_thumb");
    // For a resource "lut", a thumbnail prefers the entry "lut_thumb" and takes its path as it is,
    // with no copy and no registration. Without that entry it falls back to "lut".
    if (forThumbnail && resources.contains(thumbName)) {
        path = resources.value(thumbName).toString();
    } else {
        path = resources.value(name).toString();
        if (!forThumbnail && !path.isEmpty() && QFileInfo(path).suffix().toLower() == QLatin1String("dcp")) {
            const QString originalName = dictionary.value(QVLayerManager::kOptionalDataOrigFileNameKey).toString();
            const QString copied = QVDCPHelper::copyDcpAtPath(path, originalName);
            // When the copy yields no path, the resource's own path stays in use.
            if (!copied.isEmpty())
                path = copied;
        }
        if (!path.isEmpty() && parent) {
            // The path the history manager answers with is the one the effect gets; an empty
            // answer is treated below like a missing file.
            if (const auto history = parent->historyManager())
                path = history->updateCacheTextureWithPath(path);
        }
    }
    if (path.isEmpty()) {
        QVLogWarning("An effect names a file that is not one of its preset's resources: %s", qPrintable(name));
        if (type == 4)
            return QVariant();
        // Only the path entry goes; the other entries of the dictionary still reach the parameter.
        QVariantMap withoutFile = dictionary;
        withoutFile.remove(QVLayerManager::kOptionalDataPathKey);
        return withoutFile;
    }
    if (type == 4)
        return path;
    QVariantMap resolved = dictionary;
    resolved.insert(QVLayerManager::kOptionalDataPathKey, path);
    return resolved;
}

void applyEffects(const QVLayerRef& layer, const QVariantList& effectDicts, const MapperTable& mappers,
                  const QVariantMap& resources, const QVLayerRef& parent, bool forThumbnail)
{
    for (const QVariant& effectValue : effectDicts) {
        const QVariantMap effectDict = effectValue.toMap();
        QString identifier = effectDict.value(QStringLiteral("Identifier")).toString();
        const bool raw = identifier.contains(kRawPrefix);
        // "VEXARawTone" becomes "VEXATone", because both the layer's effects and the mapper table
        // are looked up by the plain name. The flag taken above remembers where the values came
        // from.
        if (raw)
            identifier.replace(kRawPrefix, kPlainPrefix);
        const QVariantMap parameterDicts = effectDict.value(QStringLiteral("Parameters")).toMap();
        const QHash<QString, QVValueMapper> effectMappers = mappers.value(identifier);

        for (const auto& effect : layer->effects()) {
            if (effect->idForPreset() != identifier)
                continue;
            const auto parameters = effect->parameters();
            // Marks all parameters of the effect, including those the preset does not mention.
            for (const auto& parameter : parameters)
                parameter->setFillFromPreset(true);
            for (auto it = parameterDicts.cbegin(); it != parameterDicts.cend(); ++it) {
                const QVariantMap parameterDict = it.value().toMap();
                for (const auto& parameter : parameters) {
                    if (parameter->identifier() != it.key())
                        continue;
                    double value = parameterDict.value(QStringLiteral("Value")).toDouble();
                    // The order matters: a RAW value goes through the template's mapper with 1
                    // first and then, like a plain one, through the parameter's own with 0. So a
                    // RAW 0.5 ends as own(0, mapper(1, 0.5)) and a plain 0.5 as own(0, 0.5).
                    if (raw) {
                        if (const QVValueMapper mapper = effectMappers.value(it.key()))
                            value = mapper(1, value);
                    }
                    if (const QVValueMapper own = parameter->valueMapper())
                        value = own(0, value);
                    parameter->setValue(value);

                    const int type = parameterDict.value(QStringLiteral("OptionalDataType")).toInt();
                    QVariant data = parameterDict.value(QStringLiteral("OptionalData"));
                    if (type == 4 || type == 5)
                        data = resolveResource(data, type, resources, parent, forThumbnail);
                    parameter->setOptionalData(data, type);
                }
            }
        }
    }
}

} // namespace

QVLayerList QVLayerManager::createLayersWithPreset(const QVPreset& preset, const QVLayerRef& parent)
{
    return createLayersWithPreset(preset, parent, false);
}

QVLayerList QVLayerManager::createLayersWithPreset(const QVPreset& preset, const QVLayerRef& parent, bool forThumbnail)
{
    return createLayersWithPresetDict(preset.serialize(), parent, forThumbnail);
}

QVLayerList QVLayerManager::createLayersWithPresetDict(const QVariantMap& dict, const QVLayerRef& parent,
                                                       bool forThumbnail)
{
    return createLayersWithPresetDict(dict, dict.value(kResourcesKey).toMap(), parent, forThumbnail);
}

// An entry the factory can make no layer for is left out, so the result can be shorter than the
// list in the dictionary.
QVLayerList QVLayerManager::createLayersWithPresetDict(const QVariantMap& dict, const QVariantMap& cachedResources,
                                                       const QVLayerRef& parent, bool forThumbnail,
                                                       const QVAdjustmentLayerFactory* factory)
{
    const QVAdjustmentLayerFactory& maker = factory ? *factory : QVAdjustmentLayerFactory::engine();
    QVLayerList layers;
    const QVariantList layerDicts = dict.value(kLayersKey).toList();
    for (const QVariant& layerValue : layerDicts) {
        const QVariantMap layerDict = layerValue.toMap();
        const QString identifier = layerDict.value(QStringLiteral("Identifier")).toString();

        QVLayerRef layer;
        const auto sublayers = layerDict.constFind(QStringLiteral("Sublayers"));
        if (sublayers != layerDict.constEnd()) {
            // The children come first because the factory takes them as an argument. They get the
            // outer resources, parent and factory; a resource dictionary inside "Sublayers" is not
            // read.
            const QVLayerList children =
                createLayersWithPresetDict(sublayers->toMap(), cachedResources, parent, forThumbnail, &maker);
            layer = maker.makeAdjustmentLayerWithIdentifier(identifier, children, parent);
        }
        // Also reached when the factory returned nothing for the children: a plain layer is tried
        // instead, and the children are dropped.
        if (!layer)
            layer = maker.makeAdjustmentLayerWithIdentifier(identifier, parent);
        if (!layer)
            continue;

        // Absent keys are skipped here and below, not read as false or 0, so the layer keeps the
        // values the factory gave it.
        if (layerDict.contains(QStringLiteral("Enabled")))
            layer->setEnabled(layerDict.value(QStringLiteral("Enabled")).toBool());
        if (layerDict.contains(QStringLiteral("Amount")))
            layer->setAmount(layerDict.value(QStringLiteral("Amount")).toFloat());
        if (layerDict.contains(QStringLiteral("BlendModeIdentifier")))
            layer->setBlendMode(
                QVBlendMode::blendModeWithIdentifier(layerDict.value(QStringLiteral("BlendModeIdentifier")).toString()));

        const MapperTable mappers = templateMappers(maker, identifier, parent);
        applyEffects(layer, layerDict.value(QStringLiteral("Effects")).toList(), mappers, cachedResources, parent,
                     forThumbnail);
        layers.append(layer);
    }
    return layers;
}
