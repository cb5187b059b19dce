#include "core/QVCustomLanguages.h"
#include "core/QVLocalizationFontFactory.h"

#include "TestSupport.h"
#include "foundation/QVUserDefaults.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

namespace {

class CustomLanguagesTest : public ::testing::Test {
protected:
    QString path = QDir(vantorel::test::makeTempDir()).filePath(QStringLiteral("defaults.ini"));
    QVUserDefaults defaults{path};
    QStringList system{"en", "de"};
    QVCustomLanguages make() { return QVCustomLanguages(defaults, [this] { return system; }); }
    QStringList stored() const { return defaults.stringArrayForKey(QVCustomLanguages::kAppleLanguagesKey); }
    const QVCustomLanguageItem klingon = QVCustomLanguagesDataSource::languageItems().first();
};

TEST_F(CustomLanguagesTest, ListEditsTakeEffectAtTheNextSession)
{
    struct Step {
        const char* name;
        std::function<void(QVCustomLanguages&)> edit;
        QStringList expected;
    };
    QVCustomLanguages session = make();
    const Step steps[] = {
        {"activate on en, de", [&](auto& l) { l.activateCustomLanguage(klingon); }, {"klingon", "en", "de"}},
        {"activate again in the same run", [&](auto& l) { l.activateCustomLanguage(klingon); },
         {"klingon", "klingon", "en", "de"}},
        {"deactivate", [](auto& l) { l.deactivateCustomLanguage(); }, {"klingon", "en", "de"}},
        {"deactivate again", [](auto& l) { l.deactivateCustomLanguage(); }, {"en", "de"}},
    };
    for (const Step& step : steps) {
        step.edit(session);
        EXPECT_EQ(stored(), step.expected) << step.name;
        EXPECT_FALSE(session.anyCustomLanguageIsActive()) << "the running session never changes: " << step.name;
    }
}

TEST_F(CustomLanguagesTest, SessionLanguageIsTheHeadReadAtCreation)
{
    QVCustomLanguages first = make();
    first.activateCustomLanguage(klingon);
    QVCustomLanguages next = make();
    EXPECT_TRUE(next.anyCustomLanguageIsActive());
    EXPECT_TRUE(next.customLanguageIsActive(klingon));
    EXPECT_TRUE(next.languageIsActive("klingon"));
    EXPECT_FALSE(next.languageIsActive("Klingon")) << "codes compare exactly";
    EXPECT_EQ(next.langCodeOfCurrentSession(), QString("klingon"));
}

TEST_F(CustomLanguagesTest, DeactivatingAnEmptyListStoresAnEmptyList)
{
    system.clear();
    QVCustomLanguages languages = make();
    languages.deactivateCustomLanguage();
    EXPECT_TRUE(defaults.hasKey(QVCustomLanguages::kAppleLanguagesKey));
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_FALSE(make().langCodeOfCurrentSession().has_value());
}

TEST(LocalizationFontFactory, SubstitutesWhileActiveAndFallsBackWhenTheFontIsMissing)
{
    QVLocalizationFontFactory::setSubstitutionActiveForTesting(false);
    const QString family = QApplication::font().family();
    ASSERT_TRUE(QVLocalizationFontFactory::isKnownFamily(family));
    EXPECT_EQ(QVLocalizationFontFactory::localizedFontName("Inter"), "Inter");
    EXPECT_FALSE(QVLocalizationFontFactory::localizedFont("No Such Family 123", 13).has_value());

    QVLocalizationFontFactory::setSubstitutionActiveForTesting(true);
    EXPECT_EQ(QVLocalizationFontFactory::localizedFontName("Inter"), "klingon font");
    // This bundle ships no "klingon font": the requested font is used instead.
    ASSERT_FALSE(QVLocalizationFontFactory::isKnownFamily("klingon font"));
    const std::optional<QFont> font = QVLocalizationFontFactory::localizedFont(family, 13);
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->family(), family);
    EXPECT_DOUBLE_EQ(font->pointSizeF(), 13.0);
    EXPECT_EQ(QVLocalizationFontFactory::localizedSystemFont().family(), QApplication::font().family());
    QVLocalizationFontFactory::setSubstitutionActiveForTesting(std::nullopt);
}

} // namespace
