/*
 * Covers the choice and copying of presets for a photo, and the boost amount stored for each image
 * path. The preset manager reads preset files from two folders under a root, picks a default by
 * file extension and faces, and builds lists in which the eye value is set on copies. Small preset
 * files written to a temporary folder stand beside the shipped ones, and an eye value read back
 * from each preset shows whether an edit leaked. The settings manager is checked through its
 * amounts and the notifications it posts.
 */
#include "library/presets/QVEffectsPresetManager.h"
#include "library/presets/QVImageSettingsManager.h"
#include "library/presets/QVPresetHelpers.h"

#include "foundation/QVNotificationCenter.h"
#include "foundation/QVPropertyList.h"
#include "foundation/QVStringUtils.h"
#include "vexa/QVPreset.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// Builds the smallest preset these tests need: one layer with one face effect that holds the eye
// value. The UUID doubles as the name, so a test can tell presets apart by it.
QVariantMap presetDict(const QString& uuid, const QString& group, double eyes)
{
    const QVariantMap face{{"Identifier", "VEXAFaceEffect"},
                           {"Parameters", QVariantMap{{"Enlarge Eyes", QVariantMap{{"Value", eyes}}}}}};
    const QVariantMap layer{{"Identifier", "VEXAAutoEnhanceLayer"}, {"Effects", QVariantList{face}}};
    return {{"UUID", uuid}, {"Name", uuid}, {"GroupIdentifier", group}, {"AdjustmentLayers", QVariantList{layer}}};
}

// Returns -1 when the preset has no face effect. A face effect without the eye value reads as 0,
// because a missing entry converts to zero.
double eyesValue(const QVPreset& preset)
{
    const auto face = QVPresetHelpers::findEffectWithIdentifier("VEXAFaceEffect", preset.layersInfo());
    return face ? face->value("Parameters").toMap().value("Enlarge Eyes").toMap().value("Value").toDouble() : -1.0;
}

class Resources {
public:
    Resources() : root(vantorel::test::makeTempDir())
    {
        QDir(root).mkpath("Presets");
        QDir(root).mkpath("Extra");
    }
    void write(const QString& relative, const QVariantMap& dict)
    {
        // A failed ASSERT returns from this helper only. The test is marked as failed but goes on,
        // and later checks may fail as a result.
        ASSERT_TRUE(QVPropertyList::writeFile(root + "/" + relative, dict, QVPropertyList::Format::XML));
    }
    QString root;
};

} // namespace

TEST(EffectsPresetManager, DefaultPresetNamePerPhotoKind)
{
    struct Row {
        const char* path;
        bool faces;
        const char* name;
    };
    // Extensions are compared without regard to case: TIFF and raw files give Settings3 with faces
    // and Settings4 without, the others Settings1 and Settings2. The last row is a file named
    // "tif" with no extension, so it counts as an ordinary photo.
    const Row rows[] = {
        {"/p/a.jpg", true, "Settings1"},  {"/p/a.jpg", false, "Settings2"}, {"/p/a.PNG", true, "Settings1"},
        {"/p/a.TIF", true, "Settings3"},  {"/p/a.tif", false, "Settings4"}, {"/p/a.Tiff", true, "Settings3"},
        {"/p/a.tiff", false, "Settings4"}, {"/p/a.dng", true, "Settings3"}, {"/p/a.CR2", false, "Settings4"},
        {"/p/a.nef", false, "Settings4"}, {"/p/tif", true, "Settings1"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(QVEffectsPresetManager::defaultPresetNameForImagePath(row.path, row.faces), row.name)
            << row.path << " faces " << row.faces;
}

TEST(EffectsPresetManager, ReadsTheShippedPresets)
{
    const QVEffectsPresetManager manager("Presets", "AdditionalPresets", vantorel::test::resourcesDir());
    // A TIFF with faces maps to Settings3, so this file is the one the manager has to return
    // below.
    const auto shipped = QVPreset::initWithPath(vantorel::test::resourcesDir() + "/Presets/Settings3.vntrl");
    ASSERT_TRUE(shipped);
    const auto first = manager.defaultPresetForImagePath("/p/scan.TIF", true);
    const auto second = manager.defaultPresetForImagePath("/p/scan.TIF", true);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->uuid(), shipped->uuid());
    EXPECT_NE(first.get(), second.get()) << "a new preset per request";
    ASSERT_TRUE(manager.autoColorTemperaturePreset());
    EXPECT_EQ(manager.autoColorTemperaturePreset()->groupIdentifier(), QStringLiteral("Settings"));
    // The bundle's additional presets may grow: every preset file shipped is
    // read, and the lens preset is there exactly when its file is.
    const QDir additional(vantorel::test::resourcesDir() + "/AdditionalPresets");
    const QStringList files = additional.entryList({"*.vntrl"}, QDir::Files);
    // Compares with the folder's own listing, so adding a preset file needs no change here.
    EXPECT_EQ(manager.additionalPresets().size(), files.size());
    EXPECT_EQ(manager.lensCorrectionPreset() != nullptr, files.contains("LensCorrection.vntrl"));
    if (const auto lens = manager.lensCorrectionPreset()) {
        EXPECT_EQ(lens->groupIdentifier(), QStringLiteral("LensCorrection"));
    }
}

TEST(EffectsPresetManager, PresetExtensionIsCaseSensitiveAndMissingFoldersLoadNothing)
{
    Resources resources;
    // This is the only Settings2 file, so its upper-case extension leaves the manager without a
    // preset for a photo with no faces.
    resources.write("Presets/Settings2.VNTRL", presetDict("UPPER", "Settings", 0));
    resources.write("Presets/Settings1.vntrl", presetDict("ONE", "Settings", 0));
    resources.write("Presets/Settings1.vntrl.bak", presetDict("BAK", "Settings", 0));
    resources.write("Extra/LensCorrection.vntrl", presetDict("LENS", "LensCorrection", 0));
    resources.write("Extra/AutoColorTemperature.Vntrl", presetDict("ACT", "Settings", 0));

    const QVEffectsPresetManager manager("Presets", "Extra", resources.root);
    // A JPEG without faces asks for Settings2. The answer is null and not Settings1, so callers
    // have to allow for a missing default.
    EXPECT_EQ(manager.defaultPresetForImagePath("/p/a.jpg", false), nullptr);
    ASSERT_TRUE(manager.defaultPresetForImagePath("/p/a.jpg", true));
    EXPECT_EQ(manager.defaultPresetForImagePath("/p/a.jpg", true)->uuid(), QStringLiteral("ONE"));
    ASSERT_TRUE(manager.lensCorrectionPreset());
    EXPECT_EQ(manager.lensCorrectionPreset()->uuid(), QStringLiteral("LENS"));
    EXPECT_EQ(manager.autoColorTemperaturePreset(), nullptr);

    const QVEffectsPresetManager empty("Nothing", "Missing", resources.root);
    EXPECT_TRUE(empty.additionalPresets().isEmpty());
    EXPECT_EQ(empty.defaultPresetForImagePath("/p/a.jpg", true), nullptr);
    const QVEffectsPresetManager outside("../Presets", "/etc", resources.root);
    EXPECT_EQ(outside.defaultPresetForImagePath("/p/a.jpg", true), nullptr);
}

// The eye value of one list must never reach another list or the shared presets.
TEST(EffectsPresetManager, PresetListsAreCopiesWithTheEyeValueSetEachTime)
{
    Resources resources;
    resources.write("Presets/Settings1.vntrl", presetDict("ONE", "Settings", 0));
    resources.write("Presets/Settings2.vntrl", presetDict("TWO", "Settings", 0));
    resources.write("Extra/AutoColorTemperature.vntrl", presetDict("ACT", "Settings", 0));
    const QVEffectsPresetManager manager("Presets", "Extra", resources.root);
    // The style's 7 differs from both 0 and 40, so it shows whether the style was left alone or
    // overwritten.
    const auto style = QVPreset::initWithDic(presetDict("STYLE", "Style", 7));
    const QVEffectsPresetOptions allOn{true, true, true};

    const auto withFaces = manager.effectsPresetsForImagePath("/p/a.jpg", true, allOn, style);
    // The order is fixed: color temperature first, then the default for the photo, then the style.
    ASSERT_EQ(withFaces.size(), 3);
    EXPECT_EQ(withFaces[0]->uuid(), QStringLiteral("ACT"));
    EXPECT_EQ(withFaces[1]->uuid(), QStringLiteral("ONE"));
    EXPECT_EQ(withFaces[2]->uuid(), QStringLiteral("STYLE"));
    // The files hold 0, so 40 can only come from the manager, which sets it in its own two presets
    // when the photo has faces.
    EXPECT_EQ(eyesValue(*withFaces[0]), 40.0);
    EXPECT_EQ(eyesValue(*withFaces[1]), 40.0);
    EXPECT_EQ(eyesValue(*withFaces[2]), 7.0) << "the style keeps its own value";
    EXPECT_NE(withFaces[0].get(), manager.autoColorTemperaturePreset().get());
    EXPECT_NE(withFaces[2].get(), style.get());
    // The list's first preset was made from this shared one, so a copy that still shared its
    // layers would show 40 here.
    EXPECT_EQ(eyesValue(*manager.autoColorTemperaturePreset()), 0.0) << "shared preset edited";

    // Asked for after the list with faces on purpose: a 40 written into shared data would turn up
    // here. The eye option is still on, so it is the lack of faces that keeps the value at 0.
    const auto withoutFaces = manager.effectsPresetsForImagePath("/p/a.jpg", false, allOn, style);
    ASSERT_EQ(withoutFaces.size(), 3);
    EXPECT_EQ(withoutFaces[1]->uuid(), QStringLiteral("TWO"));
    EXPECT_EQ(eyesValue(*withoutFaces[0]), 0.0) << "the earlier list's eye value leaked";
    // The later request must not reach back and reset a list already handed out.
    EXPECT_EQ(eyesValue(*withFaces[0]), 40.0);

    // With just the second option on and no style, the list shrinks to the default preset, and its
    // eye value stays as the file has it.
    const auto eyesOff = manager.effectsPresetsForImagePath("/p/a.jpg", true, {false, true, false}, nullptr);
    ASSERT_EQ(eyesOff.size(), 1);
    EXPECT_EQ(eyesOff[0]->uuid(), QStringLiteral("ONE"));
    EXPECT_EQ(eyesValue(*eyesOff[0]), 0.0);
}

TEST(ImageSettingsManager, BoostAmountsKeyedByTheLowerCasedPath)
{
    QVNotificationCenter center;
    QList<double> posted;
    const auto token = center.addObserver("QVBoostValueDidChang", {},
                                          [&](const QVNotification& n) { posted.append(n.object.toDouble()); });
    QVImageSettingsManager manager(&center);

    // Reading an unknown path gives 1.0 and also stores a setting for it, as the lookup two lines
    // down shows, but posts nothing.
    EXPECT_EQ(manager.amountAtImagePath("/Photos/IMG_1.JPG"), 1.0);
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_NE(manager.objectForKeyedSubscript(QVStringMD5("/photos/img_1.jpg")), nullptr);
    // The key is the MD5 of the lower-cased path, so a hash of the path as typed finds nothing.
    EXPECT_EQ(manager.objectForKeyedSubscript(QVStringMD5("/Photos/IMG_1.JPG")), nullptr);

    manager.updateAmount(0.25, "/photos/img_1.jpg");
    EXPECT_EQ(manager.amountAtImagePath("/Photos/IMG_1.JPG"), 0.25);
    // Different casing leads to the same setting, which already holds 0.25.
    manager.updateAmount(0.25, "/PHOTOS/img_1.jpg");
    EXPECT_EQ(posted, QList<double>({0.25})) << "an unchanged amount is not announced again";

    // With no targets, nothing is posted, but the source still gets a setting of its own.
    manager.applaySettingsAtImagePath("/new/source.jpg", {});
    EXPECT_EQ(posted.size(), 1);
    EXPECT_NE(manager.objectForKeyedSubscript(QVImageSettingsManager::settingKeyForImagePath("/new/source.jpg")), nullptr);
    // The first two targets go from 1.0 to 0.25 and post once each. The third is the source itself
    // in other casing, already at 0.25, so the total is three and not four.
    manager.applaySettingsAtImagePath("/photos/img_1.jpg", {"/a.jpg", "/b.jpg", "/PHOTOS/IMG_1.jpg"});
    EXPECT_EQ(posted, QList<double>({0.25, 0.25, 0.25})) << "one notice per photo whose amount changed";
    EXPECT_EQ(manager.amountAtImagePath("/B.JPG"), 0.25);

    manager.setImageLoadsCount(3);
    manager.clean();
    EXPECT_EQ(manager.amountAtImagePath("/a.jpg"), 1.0);
    EXPECT_EQ(manager.amountAtImagePath("/photos/img_1.jpg"), 1.0);
    // clean() drops the stored amounts, which then read as 1.0 again, but leaves the load count
    // alone.
    EXPECT_EQ(manager.imageLoadsCount(), 3u);

    auto setting = std::make_shared<QVImageSetting>();
    setting->setAmount(0.5);
    manager.setObjectForKeyedSubscript(setting, "key");
    EXPECT_EQ(manager.objectForKeyedSubscript("key"), setting);
    // Storing null under a key clears it, so a later lookup finds nothing.
    manager.setObjectForKeyedSubscript(nullptr, "key");
    EXPECT_EQ(manager.objectForKeyedSubscript("key"), nullptr);
}
