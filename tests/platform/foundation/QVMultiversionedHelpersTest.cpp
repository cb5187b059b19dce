/*
 * Checks that a locale is reduced to its bare language code, without the territory, and that the C
 * locale counts as English.
 */
#include "foundation/QVMultiversionedHelpers.h"

#include <gtest/gtest.h>

TEST(QVMultiversionedHelpers, LanguageCodeIsTheIsoLanguageOfTheLocale)
{
    const struct {
        QLocale locale;
        const char* expected;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "de"},
        {QLocale(QLocale::Portuguese, QLocale::Brazil), "pt"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "en"},
        {QLocale::c(), "en"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVMultiversionedHelpers::languageCodeForLocale(c.locale), c.expected) << c.expected;
    // The locale of the machine running the test varies, so only a non-empty code can be expected.
    EXPECT_FALSE(QVMultiversionedHelpers::localeLanguageCode().isEmpty());
}
