/*
 * Tests the preset store against real property-list files in a temporary folder tree. A store
 * reads the default presets, the user's presets and the interim preset when it is built, and
 * writes user presets, the interim preset and the selected uuid as they change. Many tests
 * therefore act on one store and then open a second one on the same paths to see what was kept.
 * The final test uses the application's own store and the presets shipped with it.
 */
#include "core/QVApp.h"
#include "export/QVExportComponentFactory.h"
#include "export/batch/QVBatchPresetManager.h"
#include "foundation/QVPropertyList.h"
#include "foundation/QVUserDefaults.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Holds no name, because a listed preset takes its name from its file. Type 1 marks a default
// preset and type 2 a user preset.
QVariantMap presetDic(const QString& uuid, qint64 type, const QString& exportType = "public.jpeg")
{
    return {{"preset type", type},
            {"version", 1},
            {"uuid", uuid},
            {"format", QVariantMap{{"export type", exportType}, {"quality", 0.8}, {"color space", 1}}}};
}

// A failed ASSERT leaves only this helper, not the calling test, so the path is printed to show
// which file was missing afterwards.
void writePlist(const QString& path, const QVariantMap& dic, QVPropertyList::Format format = QVPropertyList::Format::XML)
{
    ASSERT_TRUE(QVPropertyList::writeFile(path, dic, format)) << qPrintable(path);
}

// A data folder of its own per test: bundle defaults, the container with the
// user folder and the interim file, and a private user-defaults file.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = vantorel::test::makeTempDir("store");
        defaults = root + "/bundle/BatchPresets";
        container = root + "/container";
        custom = container + "/BatchPresets";
        interim = container + "/InterimPreset_4BD6E957-F278-4043-BCB7-A43D506858B9.plist";
        // Only the defaults folder is made here. The container and the user folder stay absent so
        // that a test can see the store create them.
        QDir().mkpath(defaults);
        settings = std::make_unique<QVUserDefaults>(root + "/defaults.ini");
    }

    std::unique_ptr<QVBatchPresetManager> open()
    {
        // Reads the path members at the time of the call, so a test can change one before opening.
        // Files written after this call show up only in a store opened later.
        return std::make_unique<QVBatchPresetManager>(defaults, custom, interim, settings.get());
    }

    static QStringList names(const QList<std::shared_ptr<QVBatchPreset>>& list)
    {
        QStringList out;
        for (const auto& p : list)
            out << p->name();
        return out;
    }

    QString root, defaults, container, custom, interim;
    std::unique_ptr<QVUserDefaults> settings;
};

TEST_F(StoreTest, StartsWithDefaultsThenUserPresetsAndCreatesTheUserFolder)
{
    writePlist(defaults + "/Web.plist", presetDic("D1", 1));
    writePlist(defaults + "/Print.plist", presetDic("D2", 1), QVPropertyList::Format::Binary);
    // The empty uuid makes this preset unusable, so it must be missing from the lists below
    // without stopping the others from loading.
    writePlist(defaults + "/Broken.plist", presetDic("", 1));
    EXPECT_FALSE(QFileInfo::exists(custom));
    {
        auto store = open();
        EXPECT_TRUE(QFileInfo(custom).isDir());
        // Web was written first, so the order comes from the names and not from the files' age.
        // Print also shows that binary lists are read like XML ones.
        EXPECT_EQ(names(store->presetsWithType(1)), (QStringList{"Print", "Web"}));
        EXPECT_TRUE(store->presetsWithType(2).isEmpty());
        EXPECT_FALSE(store->interimPreset());
        EXPECT_FALSE(store->selectedPresetUUID());
    }

    // A text file, a user preset, a user preset overriding a default by uuid,
    // and a type-3 preset that neither list shows.
    QFile text(custom + "/notes.txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a preset");
    text.close();
    writePlist(custom + "/Mine", presetDic("U1", 2)); // no extension: still read
    // Shares the uuid D1 with the default Web, so it takes that preset's place: Web leaves the
    // type 1 list and My Web appears under type 2.
    writePlist(custom + "/My Web.plist", presetDic("D1", 2, "public.png"));
    writePlist(custom + "/Odd.plist", presetDic("X", 3));
    auto store = open();
    EXPECT_EQ(names(store->presetsWithType(1)), QStringList{"Print"});
    EXPECT_EQ(names(store->presetsWithType(2)), (QStringList{"Mine", "My Web"}));
    EXPECT_EQ(store->presetWithUUID("D1")->format()->exportType(), "public.png");
    // Print, Mine, My Web and Odd. The replaced Web, the broken file and the text file do not
    // count.
    EXPECT_EQ(store->presets().size(), 4);
    EXPECT_TRUE(store->presetWithUUID("X"));
}

TEST_F(StoreTest, TwoDefaultFilesWithOneUUIDLeaveTheLaterOne)
{
    writePlist(defaults + "/A.plist", presetDic("SAME", 1, "public.png"));
    writePlist(defaults + "/B.plist", presetDic("SAME", 1, "public.tiff"));
    auto store = open();
    ASSERT_EQ(store->presetsWithType(1).size(), 1);
    // The files are taken in name order and a later one replaces an earlier one with the same
    // uuid, so B wins over A.
    EXPECT_EQ(store->presetWithUUID("SAME")->name(), "B");
}

TEST_F(StoreTest, SavesAndRemovesUserPresetFiles)
{
    writePlist(defaults + "/Web.plist", presetDic("D1", 1));
    auto store = open();
    // copy() gives the new preset a uuid of its own, so saving it adds a user preset and leaves D1
    // alone.
    auto portrait = store->presetWithUUID("D1")->copy();
    portrait->setName("Portrait");
    ASSERT_EQ(store->savePreset(portrait), std::nullopt);
    const QString file = custom + "/Portrait.plist";
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(QVBatchPreset::initWithDic(*QVPropertyList::readDictionaryFile(file))->serialize(), portrait->serialize());

    // The store keeps its own copy: edits after saving stay out of it.
    portrait->format()->setQuality(0.1);
    EXPECT_DOUBLE_EQ(store->presetWithUUID(portrait->uuid())->format()->quality(), 0.8);
    // This store lives only for the one expression and reads the folder afresh, so the name can
    // only come from the file.
    EXPECT_EQ(open()->presetWithUUID(portrait->uuid())->name(), "Portrait") << "listed again at the next start";

    auto other = portrait->copy();
    other->setName("Portrait");
    // The name decides the file, so a second preset called Portrait would overwrite the first. The
    // save is refused and the new uuid is not listed.
    const auto taken = store->savePreset(other);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->code, QVBatchPresetManager::ErrorNameTaken);
    EXPECT_FALSE(store->presetWithUUID(other->uuid()));
    // The uuid names the preset that is asking. A name held by another preset gets a number, here
    // "Portrait 2", while a preset's own name does not count as taken.
    EXPECT_EQ(store->uniquePresetName("Portrait", other->uuid()), "Portrait 2");
    EXPECT_EQ(store->uniquePresetName("Portrait", portrait->uuid()), "Portrait") << "its own name is free";
    other->setName(store->uniquePresetName("Portrait", other->uuid()));
    ASSERT_EQ(store->savePreset(other), std::nullopt);

    ASSERT_EQ(store->removePreset(store->presetWithUUID(portrait->uuid())), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo::exists(custom + "/Portrait 2.plist")) << "another preset's file stays";
    EXPECT_FALSE(store->presetWithUUID(portrait->uuid()));

    // A preset whose display name now matches another's file deletes only its own.
    auto renamed = store->presetWithUUID(other->uuid())->deepCopy();
    renamed->setName("Portrait");
    ASSERT_EQ(store->savePreset(renamed), std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(custom + "/Portrait 2.plist")) << "renaming leaves no old file";

    // D1 is a default preset, so removal returns an error and the preset stays listed.
    const auto fixed = store->removePreset(store->presetWithUUID("D1"));
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->code, QVBatchPresetManager::ErrorNotAUserPreset);
    EXPECT_TRUE(store->presetWithUUID("D1"));
}

TEST_F(StoreTest, UnsafeNamesAreRefusedAndTouchNothingOutside)
{
    auto store = open();
    // Lies one level above the user folder, exactly where the name "../victim" would lead once
    // ".plist" is added.
    QFile outside(container + "/victim.plist");
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("keep");
    outside.close();
    // Covers an empty name, blanks only, the two dot names, a path upwards, a slash inside, an
    // embedded null character and a name of 300 characters, longer than common file systems allow.
    for (const QString& name : {QString(""), QString("   "), QString("."), QString(".."), QString("../victim"),
                                QString("a/b"), QString("nul") + QChar(0) + "x", QString(300, QChar('n'))}) {
        auto preset = std::make_shared<QVBatchPreset>();
        preset->setType(2);
        preset->setVersion(1);
        // Each round has a new uuid, so the lookup after the refusal cannot find a preset from an
        // earlier round.
        preset->setUuid(QVBatchPreset::newUUID());
        preset->setName(name);
        const auto refused = store->savePreset(preset);
        ASSERT_TRUE(refused) << qPrintable(name);
        EXPECT_EQ(refused->code, QVBatchPresetManager::ErrorInvalidName);
        EXPECT_FALSE(store->presetWithUUID(preset->uuid()));
        EXPECT_FALSE(QVBatchPresetManager::isValidPresetName(name));
        // A name that could not be saved is not numbered but replaced by a usable one.
        EXPECT_EQ(store->uniquePresetName(name), "Unknown");
    }
    EXPECT_TRUE(QFileInfo::exists(container + "/victim.plist"));
    EXPECT_EQ(QDir(custom).entryList(QDir::Files), QStringList());
}

TEST_F(StoreTest, AFailedWriteIsReportedAndNotListed)
{
    // A plain file where the folders should be makes every write fail (the
    // tests may run as root, so permissions would not).
    QDir().mkpath(container);
    QFile blocker(custom);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Placed below the blocking file, so the interim write fails for the same reason. It has to be
    // set before open(), which hands the path to the store.
    interim = custom + "/Interim.plist";
    auto store = open();
    auto preset = std::make_shared<QVBatchPreset>();
    preset->setType(2);
    preset->setVersion(1);
    preset->setUuid("W");
    preset->setName("Blocked");
    const auto failed = store->savePreset(preset);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->code, QVBatchPresetManager::ErrorWriteFailed);
    EXPECT_FALSE(failed->localizedDescription().isEmpty());
    // A preset is listed only once its file is written, so a failed save leaves the lists as they
    // were.
    EXPECT_FALSE(store->presetWithUUID("W"));
    EXPECT_TRUE(store->presetsWithType(2).isEmpty());

    const auto interimFailed = store->setInterimPreset(preset);
    ASSERT_TRUE(interimFailed);
    EXPECT_EQ(interimFailed->code, QVBatchPresetManager::ErrorWriteFailed);
}

TEST_F(StoreTest, RemembersTheSelectionAndTheInterimPreset)
{
    // B is written before A, so the index 1 found below can only come from sorting by name.
    writePlist(defaults + "/B.plist", presetDic("D2", 1));
    writePlist(defaults + "/A.plist", presetDic("D1", 1));
    {
        auto store = open();
        const auto selection = store->selectionForPresetWithUUID(QString("D2"));
        EXPECT_EQ(selection.type, 1);
        EXPECT_EQ(selection.index, 1) << "B after A";
        // An unknown uuid gives the largest qint64 as its index, not -1, so callers have to ask
        // found() before they use the index as a row.
        EXPECT_EQ(store->selectionForPresetWithUUID(QString("nope")).index, 9223372036854775807LL);
        EXPECT_FALSE(store->selectionForPresetWithUUID(std::nullopt).found());

        store->setSelectedPresetUUID(QString("D2"));
        EXPECT_EQ(settings->stringForKey("QVLastPresetSelectedUUIDKey"), "D2");
        // A second identical set writes nothing: a changed file would show it.
        settings->setObject("sentinel", "QVLastPresetSelectedUUIDKey");
        store->setSelectedPresetUUID(QString("D2"));
        EXPECT_EQ(settings->stringForKey("QVLastPresetSelectedUUIDKey"), "sentinel");
        // A different uuid is written, which replaces the sentinel and is what the reopened store
        // finds below.
        store->setSelectedPresetUUID(QString("D1"));

        auto edited = store->presetWithUUID("D1")->copy();
        edited->format()->setQuality(0.3);
        ASSERT_EQ(store->setInterimPreset(edited), std::nullopt);
        // The store took its own copy, so this later edit must not show: 0.3 stays both in memory
        // and in the file.
        edited->format()->setQuality(0.9);
        EXPECT_DOUBLE_EQ(store->interimPreset()->format()->quality(), 0.3);
        EXPECT_TRUE(QFileInfo::exists(interim));
        EXPECT_FALSE(QFileInfo::exists(custom + "/Unknown.plist")) << "the interim file is beside the user folder";
    }
    // The first store is gone by now, so the selection comes from the defaults file and the
    // quality from the interim file.
    auto store = open();
    EXPECT_EQ(store->selectedPresetUUID(), QString("D1"));
    ASSERT_TRUE(store->interimPreset());
    EXPECT_DOUBLE_EQ(store->interimPreset()->format()->quality(), 0.3);
    EXPECT_EQ(store->interimPreset()->name(), QString()) << "the interim preset has no display name";
    EXPECT_FALSE(store->presetWithUUID(store->interimPreset()->uuid())) << "and is not listed";
    store->setSelectedPresetUUID(std::nullopt);
    // Clearing the selection removes the key instead of storing an empty string, so a later start
    // sees no selection.
    EXPECT_FALSE(settings->hasKey("QVLastPresetSelectedUUIDKey"));
    store->setInterimPreset(nullptr);
    EXPECT_FALSE(store->interimPreset());
    EXPECT_TRUE(QFileInfo::exists(interim)) << "clearing leaves the file";
}

TEST(BatchPresetFacade, TheFacadeHoldsTheRealStoreWithTheBundlePresets)
{
    auto factory = std::make_unique<QVExportComponentFactory>();
    // The pointer is taken before the factory is moved away, because the test needs it later to
    // compare the two stores. The application owns the factory from then on.
    QVExportComponentFactory* made = factory.get();
    // The factory has to be in place before shared() is called, so that the application works with
    // this one.
    QVApp::setSharedFactory(std::move(factory));
    QVApp::shared();
    QVBatchPresetManager* store = QVBatchPresetManager::appManager();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store, made->batchPresetManager());
    EXPECT_TRUE(QFileInfo(store->customPresetsPath()).isDir());
    // The application picks this path itself, so the test makes sure it lies inside the test's own
    // home folder.
    EXPECT_TRUE(store->customPresetsPath().startsWith(vantorel::test::homeDir()));

    const auto defaults = store->presetsWithType(1);
    ASSERT_EQ(defaults.size(), 3);
    QStringList summary;
    for (const auto& p : defaults) {
        EXPECT_FALSE(p->saving()->path()) << "defaults use the export's fallback folder";
        // Joins name, export type, colour space, TIFF depth and fitted width into one line per
        // preset, so one comparison covers all three and their order. For a photo of 6000 by 4000
        // the Web preset gives a width of 2048, while the other two give 0.
        summary << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(p->name(), p->format()->exportType())
                       .arg(p->format()->colorSpace())
                       .arg(p->format()->tiffDepth())
                       .arg(p->evaluateFitSize(QSizeF(6000, 4000)).width());
    }
    // A zero fit size keeps the photo's own size.
    EXPECT_EQ(summary.join(" | ").toStdString(),
              "Full Size JPEG public.jpeg 1 8 0 | TIFF 16-bit ProPhoto public.tiff 3 16 0 | Web 2048 sRGB public.jpeg 1 8 2048");
}

} // namespace
