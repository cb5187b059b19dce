/*
 * Checks that edits to the stored language list reach the defaults at once, while a
 * QVCustomLanguages object keeps reporting the language it read when it was created. The fixture
 * tests build their objects through make() on a defaults file in a temporary directory. The last
 * test works on the process-wide defaults instead, and writes the list before it asks for the
 * shared instance.
 */
#include "core/QVCustomLanguages.h"
#include "ui/text/QVLocalizationFontFactory.h"

#include "TestSupport.h"
#include "foundation/QVUserDefaults.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

namespace {

class CustomLanguagesTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, so path has to stay above defaults, which is
    // constructed from it.
    QString path = QDir(vantorel::test::makeTempDir()).filePath(QStringLiteral("defaults.ini"));
    QVUserDefaults defaults{path};
    // The lambda in make() reads this list through the fixture, so a test can change it before
    // creating an object.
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
    // The steps share one session, so each expected list builds on the one before. Activation
    // prepends without looking for duplicates and deactivation removes one head entry, so two
    // activations need two deactivations to get back to en, de.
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
    // A second object on the same defaults plays the part of the next run: it finds the list that
    // the first one wrote.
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
    // The key check shows that an empty list was really written, even though there was no head
    // entry to remove.
    EXPECT_TRUE(defaults.hasKey(QVCustomLanguages::kAppleLanguagesKey));
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_FALSE(make().langCodeOfCurrentSession().has_value());
}

// The fonts follow the session language the shared switch read at start-up,
// and a choice made during the run changes neither.
TEST(CustomLanguagesShared, TellsTheFontFactoryTheSessionLanguage)
{
    QVUserDefaults::standard().setObject(QStringList{"klingon", "en"}, QVCustomLanguages::kAppleLanguagesKey);
    QVCustomLanguages& languages = QVCustomLanguages::shared();
    EXPECT_TRUE(languages.anyCustomLanguageIsActive());
    EXPECT_TRUE(QVLocalizationFontFactory::substitutionActive());
    languages.deactivateCustomLanguage();
    EXPECT_TRUE(QVLocalizationFontFactory::substitutionActive());
    EXPECT_EQ(QVLocalizationFontFactory::localizedFontName("SF Pro Display"), "klingon font");
}

} // namespace
