#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>
#include <mutex>

// A preset: an identity (uuid, name, group) and its layer information in the
// form {"AdjustmentLayers": [...], "CachedResources": {...}}.
// Preset files (".vntrl") are property lists whose root dictionary holds the
// layer information next to the keys "UUID", "Name" and "GroupIdentifier".
//
// Thread safety: setLayersInfo replaces the whole dictionary at once under a
// lock, so a reader on another thread sees either the old or the new one.
class QVPreset {
public:
    static inline const QString kUUIDKey = QStringLiteral("UUID");
    static inline const QString kNameKey = QStringLiteral("Name");
    static inline const QString kGroupKey = QStringLiteral("GroupIdentifier");
    static inline const QString kLayersKey = QStringLiteral("AdjustmentLayers");
    static inline const QString kResourcesKey = QStringLiteral("CachedResources");

    // Null for a missing, unreadable or malformed file (logged).
    static std::shared_ptr<QVPreset> initWithPath(const QString& path);
    // Null when the dictionary is not a preset: "AdjustmentLayers" present but
    // not a list of dictionaries. A preset without "UUID" gets one derived from
    // its content, so the same file always has the same uuid.
    static std::shared_ptr<QVPreset> initWithDic(const QVariantMap& dic);

    QString uuid() const { return m_uuid; }
    QString name() const { return m_name; }
    QString groupIdentifier() const { return m_group; }

    QVariantMap layersInfo() const;
    void setLayersInfo(const QVariantMap& info);

    // The layer information plus the identity keys; initWithDic of it gives an equal preset.
    QVariantMap serialize() const;

private:
    QVPreset() = default;

    QString m_uuid;
    QString m_name;
    QString m_group;
    mutable std::mutex m_mutex;
    QVariantMap m_layersInfo;
};
