/*
 * Converts a naming entry to and from a map; an absent value is left out of the map and reads back
 * as absent.
 */
#include "export/batch/QVBatchName.h"

#include "export/batch/QVBatchPlistValues.h"

std::shared_ptr<QVBatchName> QVBatchName::initWithDic(const QVariantMap& dic)
{
    return std::make_shared<QVBatchName>(QVBatchPlistValues::unsignedInteger(dic, QStringLiteral("type")),
                                         QVBatchPlistValues::string(dic, QStringLiteral("value")));
}

QVariantMap QVBatchName::serialize() const
{
    QVariantMap dic;
    // Stored signed; unsignedInteger() casts it back to the same number.
    dic.insert(QStringLiteral("type"), qint64(m_type));
    if (m_value)
        dic.insert(QStringLiteral("value"), *m_value);
    return dic;
}

std::shared_ptr<QVBatchName> QVBatchName::copy() const { return std::make_shared<QVBatchName>(*this); }
