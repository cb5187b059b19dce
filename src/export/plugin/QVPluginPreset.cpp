/*
 * Converts a run's recorded choices to and from a property list dictionary. Reading checks each
 * key's type by itself, so one bad value costs only that choice; writing leaves out whatever was
 * not chosen, which reading then turns back into the default.
 */
#include "export/plugin/QVPluginPreset.h"

#include "foundation/QVPropertyList.h"

#include <QFileInfo>
#include <QVariantMap>

#include <algorithm>

namespace {
const QString kVersionKey = QStringLiteral("Version");
const QString kBoostKey = QStringLiteral("BoostAmount");
const QString kStyleKey = QStringLiteral("StyleUUID");
const QString kFaceKey = QStringLiteral("FaceEnhancer");
const QString kEyesKey = QStringLiteral("EyesEnlarge");
const QString kLensKey = QStringLiteral("LensCorrection");

// Bool is not among the types, so a boolean stored under the boost key is ignored instead of being
// read as 0 or 1.
bool isNumber(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::Double || t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::Float;
}

std::optional<bool> readSwitch(const QVariantMap& map, const QString& key)
{
    const QVariant v = map.value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // An absent or mistyped switch stays apart from a recorded false: the first leaves the user's
    // setting alone, the second turns it off.
    return std::nullopt;
}
} // namespace

std::optional<QVPluginPreset> QVPluginPreset::readFromFile(const QString& path, QVError* error)
{
    const QFileInfo info(path);
    // The filter writes no file before an action was ever recorded.
    if (path.isEmpty() || !info.isFile() || info.size() == 0)
        return std::nullopt;
    const std::optional<QVariantMap> map = QVPropertyList::readDictionaryFile(path, error);
    if (!map)
        return std::nullopt;
    QVPluginPreset preset;
    const QVariant boost = map->value(kBoostKey);
    // A stored 1.7 becomes 1.0 and -0.2 becomes 0.0; without a number the default of 1.0 stays.
    if (isNumber(boost))
        preset.boostAmount = std::clamp(boost.toDouble(), 0.0, 1.0);
    if (map->value(kStyleKey).typeId() == QMetaType::QString)
        preset.styleUUID = map->value(kStyleKey).toString();
    preset.faceEnhancer = readSwitch(*map, kFaceKey);
    preset.eyesEnlarge = readSwitch(*map, kEyesKey);
    preset.lensCorrection = readSwitch(*map, kLensKey);
    return preset;
}

bool QVPluginPreset::writeToFile(const QString& path, QVError* error) const
{
    QVariantMap map{{kVersionKey, qint64(kVersion)}, {kBoostKey, boostAmount}};
    if (!styleUUID.isEmpty())
        map.insert(kStyleKey, styleUUID);
    // Tests whether the optional is set, not its value, so a recorded false is written too.
    if (faceEnhancer)
        map.insert(kFaceKey, *faceEnhancer);
    if (eyesEnlarge)
        map.insert(kEyesKey, *eyesEnlarge);
    if (lensCorrection)
        map.insert(kLensKey, *lensCorrection);
    return QVPropertyList::writeFile(path, map, QVPropertyList::Format::XML, error);
}
