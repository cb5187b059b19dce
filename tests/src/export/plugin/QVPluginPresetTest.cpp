// The recorded-choices file a host keeps in its actions: round trip, files of
// other versions, and damaged files.

#include "export/plugin/QVPluginPreset.h"
#include "foundation/QVPropertyList.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {
// Writes raw bytes, so a test can make files that are not valid property lists. The file is closed
// when f goes out of scope, and its contents are on disk before the caller reads the path.
QString writeText(const QString& name, const QByteArray& bytes)
{
    const QString path = vantorel::test::makeTempDir("preset") + "/" + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}
} // namespace

TEST(PluginPreset, RoundTripCarriesTheVersion)
{
    QVPluginPreset p;
    // 0.42 and the style differ from what a missing key gives, 1.0 and an empty string, so a value
    // lost on the way would show.
    p.boostAmount = 0.42;
    p.styleUUID = "6D1C-STYLE";
    p.faceEnhancer = false;
    p.lensCorrection = true;
    const QString path = vantorel::test::makeTempDir("preset") + "/p.plist";
    ASSERT_TRUE(p.writeToFile(path));
    EXPECT_EQ(QVPluginPreset::readFromFile(path), p);
    const auto map = QVPropertyList::readDictionaryFile(path);
    ASSERT_TRUE(map);
    // The test never sets a version; writeToFile adds it.
    EXPECT_EQ(map->value("Version").toLongLong(), QVPluginPreset::kVersion);
    EXPECT_FALSE(map->contains("EyesEnlarge")); // not recorded: the user's setting stays
}

TEST(PluginPreset, OtherVersionsAndDamagedFiles)
{
    // The expected values tell three cases apart: an integer 0 is accepted as 0.0, 7.5 is clamped
    // to 1.0, and "loud" is ignored, which leaves the default 1.0.
    struct Row {
        const char* name;
        QVariantMap contents;
        double boost;
        QString style;
    } rows[] = {
        {"no version key (older)", {{"BoostAmount", 0.5}}, 0.5, ""},
        {"newer version with keys we do not know", {{"Version", 9}, {"BoostAmount", 0.25}, {"Tone", 3}, {"StyleUUID", "S"}}, 0.25, "S"},
        {"integer boost", {{"Version", 1}, {"BoostAmount", 0}}, 0.0, ""},
        {"out of range clamped", {{"BoostAmount", 7.5}}, 1.0, ""},
        {"wrong types ignored", {{"BoostAmount", "loud"}, {"StyleUUID", 5}, {"FaceEnhancer", "yes"}}, 1.0, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString path = vantorel::test::makeTempDir("preset") + "/p.plist";
        ASSERT_TRUE(QVPropertyList::writeFile(path, r.contents, QVPropertyList::Format::XML));
        const auto p = QVPluginPreset::readFromFile(path);
        ASSERT_TRUE(p);
        EXPECT_DOUBLE_EQ(p->boostAmount, r.boost);
        EXPECT_EQ(p->styleUUID, r.style);
        // False is the default, and the text "yes" must not be taken for true.
        EXPECT_FALSE(p->faceEnhancer);
    }
    // One error object serves both calls, so the empty file comes first, while the domain is still
    // untouched.
    QVError error;
    EXPECT_FALSE(QVPluginPreset::readFromFile(writeText("empty.plist", ""), &error));
    EXPECT_TRUE(error.domain.isEmpty()); // the filter's first run hands an empty file: not an error
    EXPECT_FALSE(QVPluginPreset::readFromFile(writeText("junk.plist", "<plist><dict><key>"), &error));
    EXPECT_FALSE(error.domain.isEmpty());
    // Well formed, but the root is an array and not a dictionary. The error argument may be left
    // out.
    EXPECT_FALSE(QVPluginPreset::readFromFile(writeText("array.plist", "<plist><array/></plist>")));
    EXPECT_FALSE(QVPluginPreset::readFromFile("/nonexistent/p.plist"));
}
