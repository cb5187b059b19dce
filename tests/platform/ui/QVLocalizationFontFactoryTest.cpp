/*
 * Checks font substitution tied to the session language: while it is active, lookups give the
 * bundled custom font, otherwise the ordinary named or system font. The state is static and can be
 * set through the session language or forced by a testing override, so the fixture clears both
 * after each test. The last case joins the font to the localized string table and checks that it
 * can draw the texts found there.
 */
#include "foundation/QVBundle.h"
#include "services/QVSLocalization.h"
#include "ui/text/QVFontFactory.h"
#include "ui/text/QVLocalizationFontFactory.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QRawFont>
#include <QSet>

namespace {

class LocalizationFontFactoryTest : public ::testing::Test {
protected:
    // Static state outlives the fixture, so an override left on would give later tests the custom
    // font whatever their language.
    void TearDown() override
    {
        QVLocalizationFontFactory::setSubstitutionActiveForTesting(std::nullopt);
        QVLocalizationFontFactory::setSessionLanguage(std::nullopt);
    }
};

TEST_F(LocalizationFontFactoryTest, FollowsTheSessionLanguageExactly)
{
    struct Row {
        const char* name;
        std::optional<QString> session;
        bool active;
    };
    // The match is exact: "klingon" switches substitution on, while "Klingon", another language or
    // none leaves the asked name unchanged.
    for (const Row& row : {Row{"none", std::nullopt, false}, Row{"custom", QStringLiteral("klingon"), true},
                           Row{"other", QStringLiteral("de"), false}, Row{"case", QStringLiteral("Klingon"), false}}) {
        SCOPED_TRACE(row.name);
        QVLocalizationFontFactory::setSessionLanguage(row.session);
        EXPECT_EQ(QVLocalizationFontFactory::substitutionActive(), row.active);
        EXPECT_EQ(QVLocalizationFontFactory::localizedFontName("SF Pro Display"),
                  row.active ? QStringLiteral("klingon font") : QStringLiteral("SF Pro Display"));
    }
}

TEST_F(LocalizationFontFactoryTest, GivesTheNamedFontOrNothingWhileInactive)
{
    QVLocalizationFontFactory::setSubstitutionActiveForTesting(false);
    const std::optional<QFont> font = QVLocalizationFontFactory::localizedFont("SF UI Display Heavy", 15);
    ASSERT_TRUE(font);
    EXPECT_EQ(*font, *QVFontFactory::fontWithName("SF UI Display Heavy", 15));
    // An unknown family gives an empty result, not some similar font that Qt would pick.
    EXPECT_FALSE(QVLocalizationFontFactory::localizedFont("No Such Family 123", 13));
    EXPECT_EQ(QVLocalizationFontFactory::localizedSystemFont(), QVFontFactory::systemFontOfSize(13));
    const QFont platform = QApplication::font();
    EXPECT_EQ(QVLocalizationFontFactory::localizedFont(platform), platform);
}

TEST_F(LocalizationFontFactoryTest, GivesTheCustomFontAtTheAskedSizeWhileActive)
{
    QVLocalizationFontFactory::setSubstitutionActiveForTesting(true);
    // An assertion, since the family checks below mean nothing if the font is not loaded.
    ASSERT_TRUE(QVLocalizationFontFactory::ensureCustomFontLoaded()) << "the bundle carries Fonts/KlingonFont.ttf";
    // Any name, known or not; the size stays.
    for (const char* name : {"SF UI Display Heavy", ".SystemUIFont", "No Such Family 123"}) {
        SCOPED_TRACE(name);
        const std::optional<QFont> font = QVLocalizationFontFactory::localizedFont(name, 13);
        ASSERT_TRUE(font);
        // QFontInfo reports the font Qt really resolved, while QFont::family() would just repeat
        // the requested name.
        EXPECT_EQ(QFontInfo(*font).family(), "klingon font");
        EXPECT_EQ(font->pixelSize(), 13);
    }
    EXPECT_EQ(QFontInfo(QVLocalizationFontFactory::localizedSystemFont()).family(), "klingon font");
    // Platform widgets keep their size and its unit.
    QFont points = QApplication::font();
    // A fractional point size exposes both rounding and a change of unit, since pointSizeF()
    // returns -1 for a font sized in pixels.
    points.setPointSizeF(11.5);
    const QFont menu = QVLocalizationFontFactory::localizedFont(points);
    EXPECT_EQ(QFontInfo(menu).family(), "klingon font");
    EXPECT_DOUBLE_EQ(menu.pointSizeF(), 11.5);
}

// Every letter, digit and mark the custom language's table shows has a glyph
// of its own in the font; only names kept in Latin letters fall back.
TEST_F(LocalizationFontFactoryTest, TheCustomFontDrawsEveryCharacterOfTheCustomTable)
{
    const QVSLocalization klingon(QVBundle::mainBundle(), {QStringLiteral("klingon")});
    // Without the custom table the texts below would prove nothing about its characters.
    ASSERT_EQ(klingon.language(), "klingon");
    QVLocalizationFontFactory::setSubstitutionActiveForTesting(true);
    // A raw font stands for one physical font without fallback, so supportsCharacter answers for
    // this font alone.
    const QRawFont raw = QRawFont::fromFont(*QVLocalizationFontFactory::localizedFont("any", 20));
    ASSERT_TRUE(raw.isValid());
    EXPECT_EQ(raw.familyName(), "klingon font");

    const QString keys[] = {"Drag photos here", "Open More Images...", "1 photo could not be saved",
                            "Are you sure you want to quit?", "Advanced Settings…", "Compression:",
                            "Oh my, this picture is too small to apply my algorithms to.",
                            "The language will be changed after you restart the application."};
    // Collects the characters met in the texts, so the test can show afterwards that the samples
    // really contained letters, a digit and punctuation.
    QSet<char16_t> seen;
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        const QString text = klingon.localizedString(key);
        EXPECT_NE(text, key) << "the table translates it";
        // Going one QChar at a time is enough here, because the private use characters checked
        // below fit in a single UTF-16 unit.
        for (const QChar c : text) {
            seen.insert(c.unicode());
            EXPECT_TRUE(raw.supportsCharacter(c)) << "U+" << QString::number(c.unicode(), 16).toStdString();
        }
    }
    // Letters, a digit, the comma and full stop of the block, kept punctuation.
    for (char16_t c : {char16_t(0xF8DA), char16_t(0xF8F1), char16_t(0xF8FD), char16_t(0xF8FE), char16_t('?'),
                       char16_t(':'), char16_t(0x2026)})
        EXPECT_TRUE(seen.contains(c)) << "U+" << QString::number(c, 16).toStdString();
    // No stray Latin: those would be missing glyphs drawn by another font.
    EXPECT_FALSE(raw.supportsCharacter(QChar('a')));
}

} // namespace
