/*
 * Checks QVAppSettings against a real defaults store in a temporary ini file: toggles, first-start
 * defaults, clamped export quality, session ids and the bounded map of image processors. Several
 * tests build a second settings object over the same store or file to act as the next launch,
 * which separates what is persisted from what lives in one object. The processor map is checked
 * through CountingProcessor's list of clean-up calls.
 */
#include "core/QVAppSettings.h"

#include "TestSupport.h"
#include "foundation/QVUserDefaults.h"
#include "FakeProcessor.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Members are initialised in declaration order: defaults needs path and settings needs defaults,
// so they must stay in this sequence. The lambda answers the plugin-mode question with no.
class AppSettingsTest : public ::testing::Test {
protected:
    QString path = QDir(vantorel::test::makeTempDir()).filePath(QStringLiteral("settings.ini"));
    QVUserDefaults defaults{path};
    QVAppSettings settings{&defaults, [] { return false; }};
};

TEST_F(AppSettingsTest, TogglesDefaultOffPersistAndSkipEqualWrites)
{
    EXPECT_FALSE(settings.autoLensCorrectionEnabled());
    EXPECT_FALSE(settings.faceEnhancerEnabled());

    // Setting the current value writes nothing at all.
    settings.setFaceEnhancerEnabled(false);
    EXPECT_FALSE(defaults.hasKey(QVAppSettings::kFaceEnhancerKey));

    settings.setFaceEnhancerEnabled(true);
    settings.setEyesEnlargeEnabled(true);
    settings.setAutoColorTemperatureEnabled(true);

    // A second store opened on the same path, so the values must be readable beyond the object
    // that wrote them.
    QVUserDefaults reread(path);
    QVAppSettings next(&reread, [] { return false; });
    EXPECT_TRUE(next.faceEnhancerEnabled());
    EXPECT_TRUE(next.eyesEnlargeEnabled());
    EXPECT_TRUE(next.autoColorTemperatureEnabled());
    EXPECT_FALSE(next.autoLensCorrectionEnabled());
}

// A stored false counts as present, so the later default of true does not replace it. The same
// holds for a value of another type: the text stays and the call returns false.
TEST_F(AppSettingsTest, FirstStartDefaultsOnlyFillAbsentKeys)
{
    settings.saveDefaultLensCorrectionEnabledIfNeeded(true);
    EXPECT_TRUE(settings.autoLensCorrectionEnabled());
    EXPECT_TRUE(defaults.boolForKey(QVAppSettings::kLensCorrectionKey));

    // The user's later choice survives the next start's default.
    settings.setAutoLensCorrectionEnabled(false);
    QVAppSettings next(&defaults, [] { return false; });
    next.saveDefaultLensCorrectionEnabledIfNeeded(true);
    EXPECT_FALSE(next.autoLensCorrectionEnabled());

    defaults.setObject(QStringLiteral("text"), QStringLiteral("SomeKey"));
    EXPECT_FALSE(settings.saveDefaultBoolIfAbsent(true, QStringLiteral("SomeKey")));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("SomeKey")), QStringLiteral("text"));
}

// Both objects share one store and still differ, so the id belongs to the object and is not read
// back from the defaults.
TEST_F(AppSettingsTest, SessionIdsAre32LowerHexAndDifferPerLaunch)
{
    QVAppSettings other(&defaults, [] { return false; });
    const QRegularExpression form(QStringLiteral("^[0-9a-f]{32}$"));
    EXPECT_TRUE(form.match(settings.sessionID()).hasMatch()) << settings.sessionID().toStdString();
    EXPECT_TRUE(form.match(other.sessionID()).hasMatch());
    EXPECT_NE(settings.sessionID(), other.sessionID());
}

// Numbers are limited to 0.2 to 1.0: a stored 0.01 reads as 0.2 and 7.0 as 1.0. Text or an absent
// value gives no result instead of a limit. Saving 3.0 stores 1.0, so the limit applies before the
// write too.
TEST_F(AppSettingsTest, ExportQualityIsClampedOnReadAndWrite)
{
    struct Case {
        const char* name;
        QVariant stored;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"inside", 0.85, 0.85},
        {"below", 0.01, 0.2},
        {"above", 7.0, 1.0},
        {"negative", -1.0, 0.2},
        {"not a number", QStringLiteral("high"), std::nullopt},
        {"absent", QVariant(), std::nullopt},
    };
    for (const Case& c : cases) {
        defaults.setObject(c.stored, QStringLiteral("public.jpeg"));
        EXPECT_EQ(settings.exportCompressionQualityForImageType(QStringLiteral("public.jpeg")), c.expected) << c.name;
    }
    settings.saveExportImageCompressionQuality(3.0, QStringLiteral("public.tiff"));
    EXPECT_DOUBLE_EQ(defaults.doubleForKey(QStringLiteral("public.tiff")), 1.0);
}

TEST_F(AppSettingsTest, ProcessorMapKeepsEntriesCleansOnceAndIsBounded)
{
    auto first = std::make_shared<CountingProcessor>();
    settings.setImageProcessor(first, QStringLiteral("/a.jpg"));
    // A null processor must not replace the kept one, and an empty path must not create an entry.
    settings.setImageProcessor(nullptr, QStringLiteral("/a.jpg"));
    settings.setImageProcessor(first, QString());
    EXPECT_EQ(settings.imageProcessorForPath(QStringLiteral("/a.jpg")), first);
    EXPECT_EQ(settings.imageProcessorForPath(QString()), nullptr);

    settings.cleanImageProcessors();
    EXPECT_EQ(settings.imageProcessorForPath(QStringLiteral("/a.jpg")), nullptr);
    EXPECT_EQ(first->calls, (QStringList{"cancel", "cleanMemory", "clearMemory", "clearVexaCache"}));

    // The loop includes its upper limit and so inserts one entry too many, which pushes out
    // /0.jpg.
    for (int i = 0; i <= QVAppSettings::kMaxKeptProcessors; ++i)
        settings.setImageProcessor(std::make_shared<CountingProcessor>(), QStringLiteral("/%1.jpg").arg(i));
    EXPECT_EQ(settings.processors().size(), QVAppSettings::kMaxKeptProcessors);
    EXPECT_EQ(settings.imageProcessorForPath(QStringLiteral("/0.jpg")), nullptr) << "the oldest goes first";

    settings.removeImageProcessorForPath(QStringLiteral("/3.jpg"));
    EXPECT_EQ(settings.imageProcessorForPath(QStringLiteral("/3.jpg")), nullptr);
}

// The answer comes from the lambda alone: both objects use the same store, yet give 1 in plugin
// mode and 0 outside it.
TEST_F(AppSettingsTest, LocationTypeFollowsPluginMode)
{
    QVAppSettings plugin(&defaults, [] { return true; });
    EXPECT_EQ(plugin.appLocationType(), 1u);
    EXPECT_EQ(settings.appLocationType(), 0u);
}

} // namespace
