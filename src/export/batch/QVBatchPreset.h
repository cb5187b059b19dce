#pragma once

#include "export/batch/QVBatchSettingsFormat.h"
#include "export/batch/QVBatchSettingsNaming.h"
#include "export/batch/QVBatchSettingsResizing.h"
#include "export/batch/QVBatchSettingsSaving.h"
#include "export/batch/QVSerializable.h"
#include "library/processing/QVProcessingBatchPreset.h"

#include <QString>

#include <memory>

// The recipe of a preset-driven export: saving, naming, format and resizing
// records, a type (1 default, 2 user), a format version (never 0) and a uuid.
// The display name is not part of the file; the store sets it from the file
// name.
//
// Presets and records are shared objects: whoever edits one must own it.
// Hand-overs copy (copy(), deepCopy()), so an export's preset is not edited
// while the engine reads it on its queues. Main thread otherwise.
class QVBatchPreset : public QVSerializable, public QVProcessingBatchPreset {
public:
    static constexpr qint64 kTypeDefault = 1;
    static constexpr qint64 kTypeUser = 2;

    // Four empty records, type and version 0, no uuid.
    QVBatchPreset();

    // Null for a dictionary without a non-zero "preset type" and "version"
    // and a "uuid"; missing records read as empty ones.
    static std::shared_ptr<QVBatchPreset> initWithDic(const QVariantMap& dic);
    QVariantMap serialize() const override;

    // A new user preset with copies of the four records: type 2, a fresh
    // uuid, version 1, name "Unknown".
    std::shared_ptr<QVBatchPreset> copy() const;
    // The same preset (uuid, type, version, name) with copies of the records.
    std::shared_ptr<QVBatchPreset> deepCopy() const;

    static QString newUUID();

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    const std::shared_ptr<QVBatchSettingsSaving>& saving() const { return m_saving; }
    void setSaving(std::shared_ptr<QVBatchSettingsSaving> saving) { m_saving = std::move(saving); }
    const std::shared_ptr<QVBatchSettingsNaming>& naming() const { return m_naming; }
    void setNaming(std::shared_ptr<QVBatchSettingsNaming> naming) { m_naming = std::move(naming); }
    const std::shared_ptr<QVBatchSettingsFormat>& format() const { return m_format; }
    void setFormat(std::shared_ptr<QVBatchSettingsFormat> format) { m_format = std::move(format); }
    const std::shared_ptr<QVBatchSettingsResizing>& resizing() const { return m_resizing; }
    void setResizing(std::shared_ptr<QVBatchSettingsResizing> resizing) { m_resizing = std::move(resizing); }
    qint64 type() const { return m_type; }
    void setType(qint64 type) { m_type = type; }
    qint64 version() const { return m_version; }
    void setVersion(qint64 version) { m_version = version; }
    const QString& uuid() const { return m_uuid; }
    void setUuid(const QString& uuid) { m_uuid = uuid; }

    // What the processing engine reads.
    std::optional<QString> resizingValue() const override;
    QSizeF evaluateFitSize(const QSizeF& imageSize) const override;
    int colorSpace() const override;

private:
    QString m_name;
    std::shared_ptr<QVBatchSettingsSaving> m_saving;
    std::shared_ptr<QVBatchSettingsNaming> m_naming;
    std::shared_ptr<QVBatchSettingsFormat> m_format;
    std::shared_ptr<QVBatchSettingsResizing> m_resizing;
    qint64 m_type = 0;
    qint64 m_version = 0;
    QString m_uuid;
};
