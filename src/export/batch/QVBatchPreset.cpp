/*
 * Converts a preset to and from its property-list dictionary and makes copies of it. Reading
 * checks type, version and uuid first, and only then hands each nested dictionary to the class of
 * its record; writing asks each record present to serialize itself under the same key. copy()
 * builds on deepCopy() and then replaces the identity. The engine's calls pass straight to the
 * resizing or format record, with a neutral answer when that record is null.
 */
#include "export/batch/QVBatchPreset.h"

#include "export/batch/QVBatchPlistValues.h"

#include <QUuid>

namespace {

const QString kSaving = QStringLiteral("saving");
const QString kNaming = QStringLiteral("naming");
const QString kFormat = QStringLiteral("format");
const QString kResizing = QStringLiteral("resizing");
const QString kType = QStringLiteral("preset type");
const QString kVersion = QStringLiteral("version");
const QString kUUID = QStringLiteral("uuid");

// A missing key, or a value that is not a dictionary, becomes an empty map, so the record's own
// reader decides the defaults.
template <class Record>
std::shared_ptr<Record> readRecord(const QVariantMap& dic, const QString& key)
{
    return Record::initWithDic(QVBatchPlistValues::dictionary(dic, key).value_or(QVariantMap()));
}

template <class Record>
std::shared_ptr<Record> copyRecord(const std::shared_ptr<Record>& record)
{
    return record ? record->copy() : nullptr;
}

} // namespace

QVBatchPreset::QVBatchPreset()
    : m_saving(std::make_shared<QVBatchSettingsSaving>()), m_naming(std::make_shared<QVBatchSettingsNaming>()),
      m_format(std::make_shared<QVBatchSettingsFormat>()), m_resizing(std::make_shared<QVBatchSettingsResizing>())
{
}

// The manager looks uuids up by exact string, so the upper case is part of the identity.
QString QVBatchPreset::newUUID() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

std::shared_ptr<QVBatchPreset> QVBatchPreset::initWithDic(const QVariantMap& dic)
{
    const qint64 type = QVBatchPlistValues::integer(dic, kType);
    const qint64 version = QVBatchPlistValues::integer(dic, kVersion);
    const QString uuid = QVBatchPlistValues::string(dic, kUUID).value_or(QString());
    // integer() gives 0 for a missing or unconvertible number, so one test covers both absent and
    // zero. Type 2 with version 1 but no uuid is still refused.
    if (type == 0 || version == 0 || uuid.isEmpty())
        return nullptr;
    auto preset = std::make_shared<QVBatchPreset>();
    preset->m_saving = readRecord<QVBatchSettingsSaving>(dic, kSaving);
    preset->m_naming = readRecord<QVBatchSettingsNaming>(dic, kNaming);
    preset->m_format = readRecord<QVBatchSettingsFormat>(dic, kFormat);
    preset->m_resizing = readRecord<QVBatchSettingsResizing>(dic, kResizing);
    preset->m_type = type;
    preset->m_version = version;
    preset->m_uuid = uuid;
    return preset;
}

QVariantMap QVBatchPreset::serialize() const
{
    QVariantMap dic;
    // A null record gets no key, and therefore reads back as an empty record, not as null.
    if (m_saving)
        dic.insert(kSaving, m_saving->serialize());
    if (m_naming)
        dic.insert(kNaming, m_naming->serialize());
    if (m_format)
        dic.insert(kFormat, m_format->serialize());
    if (m_resizing)
        dic.insert(kResizing, m_resizing->serialize());
    dic.insert(kType, m_type);
    dic.insert(kVersion, m_version);
    if (!m_uuid.isEmpty())
        dic.insert(kUUID, m_uuid);
    return dic;
}

std::shared_ptr<QVBatchPreset> QVBatchPreset::deepCopy() const
{
    auto preset = std::make_shared<QVBatchPreset>();
    preset->m_name = m_name;
    preset->m_saving = copyRecord(m_saving);
    preset->m_naming = copyRecord(m_naming);
    preset->m_format = copyRecord(m_format);
    preset->m_resizing = copyRecord(m_resizing);
    preset->m_type = m_type;
    preset->m_version = m_version;
    preset->m_uuid = m_uuid;
    return preset;
}

std::shared_ptr<QVBatchPreset> QVBatchPreset::copy() const
{
    // The identity must be overwritten after deepCopy(), which brings the source's along. With the
    // old uuid, saving the new preset would replace the source in the manager.
    auto preset = deepCopy();
    preset->m_type = kTypeUser;
    preset->m_uuid = newUUID();
    preset->m_version = 1;
    preset->m_name = QStringLiteral("Unknown");
    return preset;
}

std::optional<QString> QVBatchPreset::resizingValue() const
{
    return m_resizing ? m_resizing->value() : std::nullopt;
}

QSizeF QVBatchPreset::evaluateFitSize(const QSizeF& imageSize) const
{
    return m_resizing ? m_resizing->evaluateFitSize(imageSize) : QSizeF(0, 0);
}

int QVBatchPreset::colorSpace() const { return m_format ? int(m_format->colorSpace()) : 0; }
