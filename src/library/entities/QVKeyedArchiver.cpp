/*
 * Turns the collected values into a binary property list and empties the archiver; failure yields
 * empty bytes.
 */
#include "library/entities/QVKeyedArchiver.h"

#include "foundation/QVPropertyList.h"

QByteArray QVKeyedArchiver::finishEncoding()
{
    const std::optional<QByteArray> data = QVPropertyList::toData(m_values, QVPropertyList::Format::Binary);
    m_values.clear();
    return data.value_or(QByteArray());
}
