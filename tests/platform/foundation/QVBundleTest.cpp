/*
 * These tests cover bundle lookup and what is read from a bundle: its Info.plist values, accepted
 * file extensions, resource paths, property lists and the split version number. Some use the real
 * main bundle, which the environment locates, while others build a small one in a temporary folder
 * with makeBundle() and touch(). Interfaces are the exception: they come from a shared registry
 * filled in code, not from files in the bundle.
 */
#include "foundation/QVBundle.h"

#include "foundation/QVAppVersion.h"
#include "foundation/QVInterfaceRegistry.h"
#include "foundation/QVPropertyList.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QObject>

namespace {

// The folder holds just an Info.plist with the given values; a test adds further files with
// touch().
QString makeBundle(const QVariantMap& info)
{
    const QString dir = vantorel::test::makeTempDir("bundle");
    QVPropertyList::writeFile(dir + "/Info.plist", info, QVPropertyList::Format::XML);
    return dir;
}

// Creates missing parent folders first, because opening a file for writing does not.
void touch(const QString& path, const QByteArray& content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

} // namespace

TEST(QVBundle, MainBundleIsTheResourcesFolderNamedByTheEnvironment)
{
    const QVBundle& bundle = QVBundle::mainBundle();
    EXPECT_EQ(bundle.bundlePath(), QDir::cleanPath(vantorel::test::resourcesDir()));
    EXPECT_EQ(bundle.bundleIdentifier(), "com.vntrl3.na");
    EXPECT_EQ(bundle.bundleName(), "Vantorel");
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("NSPrincipalClass").toString(), "QVApplication");
    EXPECT_FALSE(bundle.objectForInfoDictionaryKey("NSHumanReadableCopyright").toString().isEmpty());

    const QVAppVersion version;
    EXPECT_EQ(version.version(), "1.0.0");
    EXPECT_EQ(version.build(), "1");
    // Checks all three parts in one number: 1.0.0 gives 1 * 100 + 0 * 10 + 0 = 100.
    EXPECT_EQ(version.major() * 100 + version.middle() * 10 + version.minor(), 100);

    const QVBundle* vexa = QVBundle::vexaResourcesBundle();
    ASSERT_NE(vexa, nullptr);
    EXPECT_EQ(vexa->bundleIdentifier(), "com.vantorel.VEXAResources");
}

TEST(QVBundle, LocatingFollowsTheEnvironmentFirst)
{
    // The environment belongs to the whole process, so the value is kept here and put back at the
    // end for the tests that follow.
    const QByteArray saved = qgetenv("VANTOREL_RESOURCES");
    qputenv("VANTOREL_RESOURCES", "/elsewhere/resources");
    EXPECT_EQ(QVBundle::locateMainBundlePath(), "/elsewhere/resources");
    qunsetenv("VANTOREL_RESOURCES");
    // Without it the test binary (in the build tree) falls back to the bundle the build assembles.
    EXPECT_EQ(QDir::cleanPath(QVBundle::locateMainBundlePath()),
              QDir::cleanPath(vantorel::test::binaryDir() + "/resources"));
    qputenv("VANTOREL_RESOURCES", saved);
}

TEST(QVBundle, AcceptedExtensionsCoverTheImageTypesAndStyles)
{
    // A copy that can be changed, since removeDuplicates() further down edits the list in place.
    QStringList accepted = QVBundle::mainBundle().acceptedFileExtensions();
    for (const char* ext : {"jpg", "jpeg", "jpe", "png", "tif", "tiff", "heic", "heif", "webp", "dng", "cr2",
                            "cr3", "nef", "arw", "raf", "rw2", "orf", "pef", "srw", "x3f", "kdc", "vstyle"})
        EXPECT_TRUE(accepted.contains(QString::fromLatin1(ext))) << ext;
    EXPECT_FALSE(accepted.contains("exr"));
    EXPECT_FALSE(accepted.contains("txt"));
    // The call returns how many entries it removed, so 0 means that no extension was listed twice.
    EXPECT_EQ(accepted.removeDuplicates(), 0);
    for (const QString& ext : accepted)
        EXPECT_EQ(ext, ext.toLower());
}

TEST(QVBundle, AcceptedExtensionsAreLowerCasedInDeclarationOrder)
{
    // Traced through: "JPG" and "Tif" give jpg and tif, the type without extensions adds nothing,
    // the second "jpg" is already known, and "png" comes last. Duplicates are thus found after
    // lower-casing, and the first position counts.
    const QVBundle bundle(makeBundle({{"CFBundleDocumentTypes",
                                       QVariantList{
                                           QVariantMap{{"CFBundleTypeExtensions", QVariantList{"JPG", "Tif"}}},
                                           QVariantMap{{"CFBundleTypeName", "no extensions"}},
                                           QVariantMap{{"CFBundleTypeExtensions", QVariantList{"jpg", "png"}}},
                                       }}}));
    EXPECT_EQ(bundle.acceptedFileExtensions(), (QStringList{"jpg", "tif", "png"}));
}

TEST(QVBundle, ResourceLookupStaysInsideTheBundle)
{
    const QString root = makeBundle({{"CFBundleIdentifier", "t"}});
    touch(root + "/QVVexaConfig.json");
    touch(root + "/Samples/sample.jpg");
    // A real file next to the bundle. Without it, the lookups that step outside would come back
    // empty simply because nothing is there.
    touch(QFileInfo(root).absolutePath() + "/outside.txt");
    const QVBundle bundle(root);
    // The type may come with or without its dot, or be part of the name. An empty name finds
    // nothing, and a parent step is refused both in the name and in the subfolder.
    const struct {
        QString name, type, subdir, expected;
    } cases[] = {
        {"QVVexaConfig", "json", "", root + "/QVVexaConfig.json"},
        {"QVVexaConfig.json", "", "", root + "/QVVexaConfig.json"},
        {"QVVexaConfig", ".json", "", root + "/QVVexaConfig.json"},
        {"sample", "jpg", "Samples", root + "/Samples/sample.jpg"},
        {"missing", "json", "", ""},
        {"../outside", "txt", "", ""},
        {"outside", "txt", "..", ""},
        {"", "json", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bundle.pathForResource(c.name, c.type, c.subdir), c.expected)
            << c.name.toStdString() << " / " << c.subdir.toStdString();
}

TEST(QVBundle, DictionaryFromPlistAnswersNothingForMissingOrBrokenFiles)
{
    const QString root = makeBundle({{"CFBundleIdentifier", "t"}});
    // Written in binary while Info.plist is XML, so reading has to cope with both formats without
    // being told which one it gets.
    QVPropertyList::writeFile(root + "/Styles.plist", QVariantMap{{"a", 1}}, QVPropertyList::Format::Binary);
    // The XML breaks off inside a key, so the file exists but cannot be parsed.
    touch(root + "/Broken.plist", "<plist><dict><key>");
    const QVBundle bundle(root);
    // The number was stored as an int and is expected back as a 64-bit integer.
    EXPECT_EQ(bundle.dictionaryFromPlistNamed("Styles"), (QVariantMap{{"a", qint64(1)}}));
    EXPECT_FALSE(bundle.dictionaryFromPlistNamed("Broken"));
    EXPECT_FALSE(bundle.dictionaryFromPlistNamed("Missing"));

    // A folder without Info.plist can still be made into a bundle object; it reports itself as
    // invalid and its identifier is empty.
    const QVBundle noInfo(vantorel::test::makeTempDir("empty"));
    EXPECT_FALSE(noInfo.isValid());
    EXPECT_TRUE(noInfo.bundleIdentifier().isEmpty());
}

TEST(QVBundle, InterfacesAreFoundByRegisteredName)
{
    const QVBundle& bundle = QVBundle::mainBundle();
    // Asked before the registration below, to show that the later yes comes from the registry.
    EXPECT_FALSE(bundle.containsNibWithName("QVBundleTestWindow"));
    QVInterfaceRegistry::shared().registerInterface("QVBundleTestWindow", [] { return new QObject(); });
    EXPECT_TRUE(bundle.containsNibWithName("QVBundleTestWindow"));
    // The factory returns a new object without a parent, so the caller has to own it.
    std::unique_ptr<QObject> built(QVInterfaceRegistry::shared().build("QVBundleTestWindow"));
    EXPECT_NE(built, nullptr);
    EXPECT_EQ(QVInterfaceRegistry::shared().build("Unregistered"), nullptr);
}

TEST(QVAppVersion, SplitsOnlyThreePartVersions)
{
    // Two or four parts leave all three numbers at 0, while the version text itself is kept as
    // given. With exactly three parts, one that is no number counts as 0 and the others stay:
    // "1.x.3" gives 1, 0 and 3.
    const struct {
        const char* shortVersion;
        qint64 major, middle, minor;
    } cases[] = {
        {"3.1", 0, 0, 0}, {"2.4.11", 2, 4, 11}, {"1.2.3.4", 0, 0, 0}, {"", 0, 0, 0}, {"1.x.3", 1, 0, 3},
    };
    for (const auto& c : cases) {
        const QVAppVersion v(QVariantMap{{"CFBundleShortVersionString", c.shortVersion}, {"CFBundleVersion", "77"}});
        EXPECT_EQ(v.version(), c.shortVersion);
        EXPECT_EQ(v.build(), "77");
        EXPECT_EQ(v.major(), c.major) << c.shortVersion;
        EXPECT_EQ(v.middle(), c.middle) << c.shortVersion;
        EXPECT_EQ(v.minor(), c.minor) << c.shortVersion;
    }
}
