/*
 * Converts the two TIFF choices between a preset dictionary and titled values. Reading sends both
 * through readChoice, which takes a title and its number together and asks the matching isKnown
 * function about the number. Writing rebuilds the one-entry dictionaries and leaves out an absent
 * choice, which then reads back as absent.
 */
#include "export/batch/QVBatchTiffImageProperties.h"

#include "export/batch/QVBatchPlistValues.h"

namespace {

const QString kCompression = QStringLiteral("compression type");
const QString kDepth = QStringLiteral("depth");

// Readers use the entry's value only; a dictionary with several entries
// counts by its first one.
std::optional<QVBatchTitledValue> readChoice(const QVariantMap& dic, const QString& key, bool (*known)(qint64))
{
    const auto choice = QVBatchPlistValues::dictionary(dic, key);
    if (!choice || choice->isEmpty())
        return std::nullopt;
    // QVariantMap sorts by key, so "first" means the lowest title and not the first written:
    // {"None": 1, "LZW": 5} gives "LZW" with 5.
    const QString title = choice->firstKey();
    const qint64 value = QVBatchPlistValues::integer(*choice, title);
    // An unknown number drops its title as well, so a choice is either whole or absent.
    if (!known(value))
        return std::nullopt;
    return QVBatchTitledValue{title, value};
}

} // namespace

bool QVBatchTiffImageProperties::isKnownCompression(qint64 value)
{
    return value == 1 || value == 5 || value == 32773;
}

bool QVBatchTiffImageProperties::isKnownDepth(qint64 value) { return value == 8 || value == 16; }

std::shared_ptr<QVBatchTiffImageProperties> QVBatchTiffImageProperties::initWithDic(const QVariantMap& dic)
{
    auto tiff = std::make_shared<QVBatchTiffImageProperties>();
    tiff->m_compression = readChoice(dic, kCompression, &isKnownCompression);
    tiff->m_depth = readChoice(dic, kDepth, &isKnownDepth);
    return tiff;
}

QVariantMap QVBatchTiffImageProperties::serialize() const
{
    QVariantMap dic;
    if (m_compression)
        dic.insert(kCompression, QVariantMap{{m_compression->title, m_compression->value}});
    if (m_depth)
        dic.insert(kDepth, QVariantMap{{m_depth->title, m_depth->value}});
    return dic;
}

std::shared_ptr<QVBatchTiffImageProperties> QVBatchTiffImageProperties::copy() const
{
    return std::make_shared<QVBatchTiffImageProperties>(*this);
}
