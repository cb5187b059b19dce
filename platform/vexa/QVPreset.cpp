/*
 * Turns a property list dictionary into a preset and back. Loading from a path ends in
 * initWithDic, which checks the shape and splits the identity keys from the layer information;
 * serialize joins them again. The identity is set there once, so only the layer information needs
 * the mutex.
 */
#include "vexa/QVPreset.h"

#include "foundation/QVLog.h"
#include "foundation/QVPropertyList.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QUuid>

namespace {

// QVariantMap iterates in key order, so equal dictionaries give the same JSON, and the 16 bytes of
// an MD5 digest fill a UUID exactly. Name and group count too: changing either in the file changes
// the derived uuid.
QString contentUuid(const QVariantMap& dic)
{
    const QByteArray json = QJsonDocument::fromVariant(dic).toJson(QJsonDocument::Compact);
    const QByteArray md5 = QCryptographicHash::hash(json, QCryptographicHash::Md5);
    return QUuid::fromRfc4122(md5).toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

std::shared_ptr<QVPreset> QVPreset::initWithPath(const QString& path)
{
    QVError error;
    const std::optional<QVariantMap> dic = QVPropertyList::readDictionaryFile(path, &error);
    if (!dic) {
        QVLogWarning("Preset not loaded: %s", qUtf8Printable(error.localizedDescription()));
        return nullptr;
    }
    auto preset = initWithDic(*dic);
    if (!preset)
        QVLogWarning("Preset not loaded: %s is not a preset", qUtf8Printable(path));
    return preset;
}

std::shared_ptr<QVPreset> QVPreset::initWithDic(const QVariantMap& dic)
{
    if (dic.contains(kLayersKey)) {
        const QVariant layers = dic.value(kLayersKey);
        if (layers.typeId() != QMetaType::QVariantList)
            return nullptr;
        for (const QVariant& layer : layers.toList()) {
            if (layer.typeId() != QMetaType::QVariantMap)
                return nullptr;
        }
    }
    if (dic.contains(kResourcesKey) && dic.value(kResourcesKey).typeId() != QMetaType::QVariantMap)
        return nullptr;

    std::shared_ptr<QVPreset> preset(new QVPreset());
    QVariantMap info = dic;
    info.remove(kUUIDKey);
    info.remove(kNameKey);
    info.remove(kGroupKey);
    const QString uuid = dic.value(kUUIDKey).toString();
    preset->m_uuid = uuid.isEmpty() ? contentUuid(dic) : uuid;
    preset->m_name = dic.value(kNameKey).toString();
    preset->m_group = dic.value(kGroupKey).toString();
    preset->m_layersInfo = info;
    return preset;
}

QVariantMap QVPreset::layersInfo() const
{
    std::lock_guard lock(m_mutex);
    return m_layersInfo;
}

void QVPreset::setLayersInfo(const QVariantMap& info)
{
    // The old dictionary ends up in copy, which is declared before the lock and so is destroyed
    // after the mutex is released.
    QVariantMap copy = info;
    copy.remove(kUUIDKey);
    copy.remove(kNameKey);
    copy.remove(kGroupKey);
    std::lock_guard lock(m_mutex);
    m_layersInfo.swap(copy);
}

QVariantMap QVPreset::serialize() const
{
    // A derived uuid is written out too, so a reloaded preset keeps it even after its layers were
    // changed.
    QVariantMap dic = layersInfo();
    dic.insert(kUUIDKey, m_uuid);
    if (!m_name.isEmpty())
        dic.insert(kNameKey, m_name);
    if (!m_group.isEmpty())
        dic.insert(kGroupKey, m_group);
    return dic;
}
