/*
 * Reads, writes and copies the four naming entries, each independent of the others. An absent
 * entry stays null on each of these paths, so a missing entry is never turned into an empty one.
 */
#include "export/batch/QVBatchSettingsNaming.h"

#include "export/batch/QVBatchPlistValues.h"

namespace {

const QString kPrefix = QStringLiteral("prefix");
const QString kBase = QStringLiteral("base");
const QString kSuffix = QStringLiteral("suffix");
const QString kCapitalization = QStringLiteral("capitalization");

// Null for a missing key or a value that is not a dictionary. This differs from the preset's own
// records, which are read from an empty map in that case.
std::shared_ptr<QVBatchName> readEntry(const QVariantMap& dic, const QString& key)
{
    const auto entry = QVBatchPlistValues::dictionary(dic, key);
    return entry ? QVBatchName::initWithDic(*entry) : nullptr;
}

std::shared_ptr<QVBatchName> copyEntry(const std::shared_ptr<QVBatchName>& entry)
{
    return entry ? entry->copy() : nullptr;
}

} // namespace

std::shared_ptr<QVBatchSettingsNaming> QVBatchSettingsNaming::initWithDic(const QVariantMap& dic)
{
    auto naming = std::make_shared<QVBatchSettingsNaming>();
    naming->m_prefix = readEntry(dic, kPrefix);
    naming->m_base = readEntry(dic, kBase);
    naming->m_suffix = readEntry(dic, kSuffix);
    naming->m_capitalization = readEntry(dic, kCapitalization);
    return naming;
}

QVariantMap QVBatchSettingsNaming::serialize() const
{
    QVariantMap dic;
    // Null entries get no key at all, which is what lets readEntry() report them as missing again.
    if (m_prefix)
        dic.insert(kPrefix, m_prefix->serialize());
    if (m_base)
        dic.insert(kBase, m_base->serialize());
    if (m_suffix)
        dic.insert(kSuffix, m_suffix->serialize());
    if (m_capitalization)
        dic.insert(kCapitalization, m_capitalization->serialize());
    return dic;
}

std::shared_ptr<QVBatchSettingsNaming> QVBatchSettingsNaming::copy() const
{
    // Each entry is copied rather than shared, because an edit through a shared pointer would show
    // in both presets.
    auto naming = std::make_shared<QVBatchSettingsNaming>();
    naming->m_prefix = copyEntry(m_prefix);
    naming->m_base = copyEntry(m_base);
    naming->m_suffix = copyEntry(m_suffix);
    naming->m_capitalization = copyEntry(m_capitalization);
    return naming;
}
