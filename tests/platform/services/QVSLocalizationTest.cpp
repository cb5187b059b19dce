/*
 * Checks how a language is chosen from a list of preferences and how keys are turned into text.
 * Most cases run on a small bundle written to a temporary folder, with good, damaged and
 * unreadable tables side by side. The last two go through the process-wide user defaults, and the
 * final one uses the shared instance, whose language stays fixed after first use.
 */
#include "services/QVSLocalization.h"

#include "foundation/QVPropertyList.h"
#include "foundation/QVUserDefaults.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

QString makeBundle()
{
    const QString dir = vantorel::test::makeTempDir("loc");
    QVPropertyList::writeFile(dir + "/Info.plist", QVariantMap{{"CFBundleName", "Vantorel"}},
                              QVPropertyList::Format::XML);
    QDir().mkpath(dir + "/Localization");
    QVPropertyList::writeFile(dir + "/Localization/de.plist",
                              QVariantMap{{"Cancel", "Abbrechen"},
                                          {"Quit <AppName>", "<AppName> beenden"},
                                          // Damaged entries: each would show as an empty text.
                                          {"Open", QVariantMap{{"x", 1}}},
                                          {"Save", QVariantList{}},
                                          {"Close", ""}},
                              QVPropertyList::Format::XML);
    // One table is binary and the German one XML, so both formats have to load.
    QVPropertyList::writeFile(dir + "/Localization/klingon.plist", QVariantMap{{"Cancel", "qIl"}},
                              QVPropertyList::Format::Binary);
    // The XML stops in the middle, so the file exists but cannot be parsed. Its bytes are on disk
    // once the QFile is destroyed on return.
    QFile broken(dir + "/Localization/fr.plist");
    broken.open(QIODevice::WriteOnly);
    broken.write("<plist><dict>");
    return dir;
}

} // namespace

TEST(QVSLocalization, ChoosesTheFirstLanguageThatHasATable)
{
    const QVBundle bundle(makeBundle());
    // A regional code falls back to its base language: "de-AT" has no table of its own and finds
    // de.plist before "en_US" is considered. English needs no table, as makeBundle writes none:
    // the language is "en" and the key itself is the text.
    const struct {
        QStringList preferred;
        const char* language;
        const char* cancel;
    } cases[] = {
        {{"de"}, "de", "Abbrechen"},
        {{"de-AT", "en_US"}, "de", "Abbrechen"},
        {{"klingon", "de_DE"}, "klingon", "qIl"},
        {{"fr", "de_DE"}, "de", "Abbrechen"}, // an unreadable table is skipped
        {{"es", "en_US"}, "en", "Cancel"},
        {{}, "en", "Cancel"},
        {{"../Localization/de"}, "en", "Cancel"}, // a code never walks out of the folder
    };
    for (const auto& c : cases) {
        const QVSLocalization localization(bundle, c.preferred);
        EXPECT_EQ(localization.language().toStdString(), c.language) << c.preferred.join(',').toStdString();
        EXPECT_EQ(localization.localizedString("Cancel").toStdString(), c.cancel);
    }
}

TEST(QVSLocalization, UntranslatedKeysComeBackAndAppNameIsReplaced)
{
    const QVBundle bundle(makeBundle());
    // The app name goes in after the lookup: "Quit <AppName>" finds "<AppName> beenden", then
    // CFBundleName gives "Vantorel beenden". A key without an entry gets the same replacement.
    const QVSLocalization german(bundle, {"de"});
    EXPECT_EQ(german.localizedString("Quit <AppName>", "LocalizedMenuItem").toStdString(), "Vantorel beenden");
    EXPECT_EQ(german.localizedString("About <AppName>").toStdString(), "About Vantorel");
    EXPECT_EQ(german.localizedString("No translation").toStdString(), "No translation");
    EXPECT_EQ(german.localizedString("").toStdString(), "");
    for (const char* damaged : {"Open", "Save", "Close"})
        EXPECT_EQ(german.localizedString(damaged).toStdString(), damaged);
}

TEST(QVSLocalization, WithoutAppleLanguagesTheSystemLanguagesApply)
{
    // Removed first because the defaults are shared by the whole process and may hold a value from
    // another test.
    QVUserDefaults::standard().removeObjectForKey("AppleLanguages");
    EXPECT_EQ(QVSLocalization::preferredLanguages(), QLocale::system().uiLanguages());
}

TEST(QVSLocalization, SharedUsesTheFirstAppleLanguagesEntryAndTheShippedTables)
{
    // This must come before the first call of shared() in the process, which fixes the language;
    // the other tests here build their own instances.
    QVUserDefaults::standard().setObject(QStringList{"de-DE", "en"}, "AppleLanguages");
    EXPECT_EQ(QVSLocalization::preferredLanguages().value(0).toStdString(), "de-DE");
    EXPECT_EQ(QVSLocalization::shared().language().toStdString(), "de");
    EXPECT_EQ(QVSLocalization::localizedStringForKey("Cancel").toStdString(), "Abbrechen");
    EXPECT_EQ(QVSLocalization::localizedStringForKey("Quit <AppName>").toStdString(), "Vantorel beenden");
    // The language is chosen once per run.
    QVUserDefaults::standard().setObject(QStringList{"en"}, "AppleLanguages");
    EXPECT_EQ(QVSLocalization::localizedStringForKey("Cancel").toStdString(), "Abbrechen");
}
