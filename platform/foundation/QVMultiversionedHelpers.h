#pragma once

#include <QLocale>
#include <QString>

// Answers that differ between system versions, in one place.
class QVMultiversionedHelpers {
public:
    // The current locale's ISO 639 language code ("de" for de_DE). The C/POSIX
    // locale answers "en", the language its texts are in.
    static QString localeLanguageCode();
    static QString languageCodeForLocale(const QLocale& locale);
};
