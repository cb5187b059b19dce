#pragma once

#include "export/batch/QVSerializable.h"

#include <QString>

#include <memory>
#include <optional>

// One naming entry: which option fills a part of the file name, and its text
// (custom text, counter start, date format). For prefix, base and suffix the
// type is 0 none, 1 file name, 2 custom text, 3 counter, 4 timestamp; for the
// capitalization entry 0 unchanged, 1 upper case, 2 lower case.
class QVBatchName : public QVSerializable {
public:
    QVBatchName() = default;
    QVBatchName(quint64 type, std::optional<QString> value) : m_type(type), m_value(std::move(value)) {}

    static std::shared_ptr<QVBatchName> initWithDic(const QVariantMap& dic);
    QVariantMap serialize() const override;
    std::shared_ptr<QVBatchName> copy() const;

    quint64 type() const { return m_type; }
    void setType(quint64 type) { m_type = type; }
    const std::optional<QString>& value() const { return m_value; }
    void setValue(std::optional<QString> value) { m_value = std::move(value); }

private:
    quint64 m_type = 0;
    std::optional<QString> m_value;
};
