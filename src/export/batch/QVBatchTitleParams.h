#pragma once

#include <QString>

// A tagged title of a choice list: the tag is the number stored in a record.
class QVBatchTitleParams {
public:
    static QVBatchTitleParams paramsWithTag(qint64 tag, const QString& title) { return {tag, title}; }
    qint64 tag = 0;
    QString title;
    bool operator==(const QVBatchTitleParams&) const = default;
};
