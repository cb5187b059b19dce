/*
 * Turns a locale into its language code, with "en" standing in for locales that name no particular
 * language.
 */
#include "foundation/QVMultiversionedHelpers.h"

QString QVMultiversionedHelpers::localeLanguageCode()
{
    return languageCodeForLocale(QLocale());
}

QString QVMultiversionedHelpers::languageCodeForLocale(const QLocale& locale)
{
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return QStringLiteral("en");
    return QLocale::languageToCode(locale.language());
}
