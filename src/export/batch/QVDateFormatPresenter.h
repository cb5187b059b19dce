#pragma once

#include <QString>

// A timestamp choice: the title shown and the date pattern it formats with.
class QVDateFormatPresenter {
public:
    static QVDateFormatPresenter dateFormatPresenterWithTitle(const QString& title, const QString& format)
    {
        return {title, format};
    }
    QString title;
    QString format;
    bool operator==(const QVDateFormatPresenter&) const = default;
};
