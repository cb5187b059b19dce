/*
 * Drives the preset selector over a real store on disk: choosing, editing, saving, deleting and
 * handing back presets. The fixture writes two default presets and one user preset, then builds
 * store and selector over them; reopen() rebuilds both to show what survives in the files and the
 * user defaults. Tests call viewWillAppear() themselves, so they can prepare input before the
 * selector decides what to show. Callbacks record naming requests, delete questions and errors in
 * fixture members. Table 1 lists the default presets and table 2 the user's.
 */
#include "export/batch/settings/QVBatchPresetSelectorPresenter.h"
#include "foundation/QVPropertyList.h"
#include "foundation/QVUserDefaults.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

// The dictionary holds no name; the tests expect the file's base name, such as "Print" for
// Print.plist. The quality differs between the presets, so a check can tell which one is on show.
QVariantMap presetDic(const QString& uuid, qint64 type, double quality)
{
    return {{"preset type", type},
            {"version", 1},
            {"uuid", uuid},
            {"naming", QVariantMap{{"base", QVariantMap{{"type", 1}}}}},
            {"format", QVariantMap{{"export type", "public.jpeg"}, {"quality", quality}, {"color space", 1}}},
            {"resizing", QVariantMap{{"type", 1}, {"value", "2048"}}}};
}

// A store in a folder of its own, reopened at will, and a selector over it
// with a recording environment.
class SelectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = vantorel::test::makeTempDir("selector");
        QDir().mkpath(root + "/defaults");
        QDir().mkpath(root + "/user");
        QVPropertyList::writeFile(root + "/defaults/Web.plist", presetDic("D-WEB", 1, 0.8), QVPropertyList::Format::XML);
        QVPropertyList::writeFile(root + "/defaults/Print.plist", presetDic("D-PRINT", 1, 0.95),
                                  QVPropertyList::Format::XML);
        QVPropertyList::writeFile(root + "/user/Mine.plist", presetDic("U-MINE", 2, 0.5), QVPropertyList::Format::XML);
        settings = std::make_unique<QVUserDefaults>(root + "/defaults.ini");
        reopen();
    }

    // The selector works on *store, so it is destroyed before the store is replaced. The user
    // defaults object, the preset folders and interim.plist stay, which is how a selection or an
    // edit can come back.
    void reopen()
    {
        selector.reset();
        store = std::make_unique<QVBatchPresetManager>(root + "/defaults", root + "/user", root + "/interim.plist",
                                                       settings.get());
        QVBatchPresetSelectorPresenter::Environment env;
        // The callbacks capture this and read panelFolder and answer when they are called, so a
        // test can change either one after the selector is built.
        env.savePanelDirectory = [this] { return panelFolder; };
        env.confirmDelete = [this](const QString& name) {
            asked << name;
            return answer;
        };
        env.showError = [this](const QVError& e) { errors << e.localizedDescription(); };
        selector = std::make_unique<QVBatchPresetSelectorPresenter>(*store, env);
        selector->setBeginNaming([this](qint64 row) { namingRows << row; });
        selector->viewDidLoad();
    }

    QVBatchPresetSelectorPresenter& s() { return *selector; }
    using Sel = QVBatchPresetSelectorPresenter::Selection;

    QString root;
    // Members are destroyed in reverse order: the selector first, then the store it works on, then
    // the settings the store was given. Keep this order when adding members.
    std::unique_ptr<QVUserDefaults> settings;
    std::unique_ptr<QVBatchPresetManager> store;
    std::unique_ptr<QVBatchPresetSelectorPresenter> selector;
    std::optional<QString> panelFolder;
    QStringList asked, errors;
    QList<qint64> namingRows;
    bool answer = true;
};

TEST_F(SelectorTest, FirstOpeningSelectsTheFirstDefaultPreset)
{
    s().viewWillAppear();
    // Print.plist was written after Web.plist and is still row 0, so the list does not follow the
    // order of creation.
    EXPECT_EQ(s().selection(), (Sel{1, 0}));
    EXPECT_EQ(s().settings().preset()->name(), "Print");
    EXPECT_FALSE(s().saveButtonVisible());
    EXPECT_EQ(store->selectedPresetUUID(), QString("D-PRINT"));
}

TEST_F(SelectorTest, AUserPresetChosenWithContinueIsSelectedAgain)
{
    s().viewWillAppear();
    s().selectRow(2, 0);
    // The preset handed out is a copy with a new uuid, which keeps later changes to it away from
    // the listed one. Its settings, quality 0.5 and value 2048, are carried over.
    const auto handed = s().okClicked();
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->type(), 2);
    EXPECT_EQ(handed->version(), 1);
    EXPECT_EQ(handed->name(), "Unknown");
    EXPECT_NE(handed->uuid(), "U-MINE");
    EXPECT_DOUBLE_EQ(handed->format()->quality(), 0.5);
    EXPECT_EQ(handed->resizing()->value(), QString("2048"));
    EXPECT_TRUE(s().editingMode()) << "asking for the preset amends it";

    reopen();
    s().viewWillAppear();
    // Continue turns on editing mode but keeps the remembered choice, unlike an edit, which clears
    // selectedPresetUUID() in the next test.
    EXPECT_EQ(s().selection(), (Sel{2, 0}));
    EXPECT_EQ(s().settings().preset()->uuid(), "U-MINE");
}

TEST_F(SelectorTest, AnEditAmendsOnceAndComesBackAsTheInterimPreset)
{
    s().viewWillAppear();
    const auto listed = s().settings().preset();
    auto& format = s().settings().format();
    // The first change creates the amended preset, a copy with its own uuid that is also written
    // to interim.plist. The listed preset stays as it was loaded.
    format.qualitySliderChanged(40);
    EXPECT_TRUE(s().editingMode());
    EXPECT_TRUE(s().saveButtonVisible());
    EXPECT_EQ(s().selection(), Sel{}) << "both lists lose their selection";
    EXPECT_FALSE(store->selectedPresetUUID());
    const auto amended = s().settings().amendedPreset();
    ASSERT_TRUE(amended);
    EXPECT_NE(amended->uuid(), listed->uuid());
    EXPECT_EQ(amended->format(), format.presetSetting()) << "the amended preset shares the section's record";
    EXPECT_EQ(amended->naming()->serialize(), listed->naming()->serialize());

    s().settings().naming().namingSegmentDidChange(2);
    s().settings().naming().namingPopupSelectionDidChange(3);
    EXPECT_EQ(s().settings().amendedPreset(), amended) << "a second change makes no second copy";
    EXPECT_DOUBLE_EQ(listed->format()->quality(), 0.95) << "the listed preset is untouched";
    ASSERT_TRUE(QFileInfo::exists(root + "/interim.plist"));

    // Selecting the same listed preset discards the edits.
    s().selectRow(1, 0);
    // The listed quality of 0.95 shows as 95 again, not as the 40 set above.
    EXPECT_EQ(format.qualityValue(), 95);
    EXPECT_FALSE(s().editingMode());

    format.qualitySliderChanged(30);
    reopen();
    // Set after reopening but before the view appears, which is when the folder is taken into the
    // interim preset.
    panelFolder = root;
    s().viewWillAppear();
    EXPECT_TRUE(s().editingMode());
    EXPECT_TRUE(s().saveButtonVisible());
    EXPECT_EQ(s().selection(), Sel{});
    EXPECT_EQ(s().settings().format().qualityValue(), 30);
    EXPECT_EQ(s().settings().saving().pathText(), root) << "the save panel's folder";
    EXPECT_EQ(store->interimPreset()->saving()->outputFolderURLBookmark(), QDir(root).absolutePath().toUtf8())
        << "path and bookmark change together";
}

TEST_F(SelectorTest, TheInterimPresetTakesTheSavePanelsOptions)
{
    // The starting point has a path and a bookmark but no depth or compression, so the values
    // checked below can be traced to the options or to the absent save panel.
    auto interim = store->presetWithUUID("D-WEB")->copy();
    interim->format()->setExportType("public.tiff");
    interim->format()->setTiffImageProperties(std::make_shared<QVBatchTiffImageProperties>());
    interim->saving()->setPath(root);
    interim->saving()->setOutputFolderURLBookmark(root.toUtf8());
    store->setInterimPreset(interim);
    reopen();
    s().setExportOptionProperties(QVariantMap{
        {"kQVExportImageType", "public.tiff"},
        {QVImageProperty::LossyCompressionQuality, 0.7},
        {"Depth", 16},
        {"{TIFF}", QVariantMap{{"Compression", 32773}}},
    });
    s().viewWillAppear();
    const auto& shown = store->interimPreset();
    EXPECT_FALSE(shown->saving()->path()) << "no save panel shown yet";
    EXPECT_FALSE(shown->saving()->outputFolderURLBookmark()) << "and no stale bookmark";
    // 0.7 as a float widens to about 0.69999999, outside the tolerance of EXPECT_DOUBLE_EQ around
    // 0.7, hence double(0.7f). Choosing TIFF puts the quality at 1.0, so the type has to be
    // applied first or the given quality would be lost.
    EXPECT_DOUBLE_EQ(shown->format()->quality(), double(0.7f)) << "read as single precision, after the type";
    EXPECT_EQ(shown->format()->tiffImageProperties()->depth(), (QVBatchTitledValue{"16 Bits", 16}));
    EXPECT_EQ(shown->format()->tiffImageProperties()->compressionType(), (QVBatchTitledValue{"PackBits", 32773}));
    EXPECT_EQ(s().settings().format().compressionIndex(), 2);

    // Unknown values leave the options as they were; no type re-applies the rule.
    reopen();
    s().setExportOptionProperties(QVariantMap{{"Depth", 12}, {"{TIFF}", QVariantMap{{"Compression", 2}}}});
    s().viewWillAppear();
    // The 16 applied before reopening must not come back, and 12 is not a known depth, so the
    // option stays unset.
    EXPECT_FALSE(store->interimPreset()->format()->tiffImageProperties()->depth());
    EXPECT_DOUBLE_EQ(store->interimPreset()->format()->quality(), 1.0);
}

TEST_F(SelectorTest, SaveNamesThePresetInPlace)
{
    s().viewWillAppear();
    s().settings().resize().fieldsDidChange("1200", "");
    // Saving has two phases. The new preset first appears in row 1, after "Mine", under the name
    // "Unknown", and the naming callback receives that row. Mode 1 lasts until namingDidEnd()
    // gives the name and the file is written.
    s().saveClicked();
    EXPECT_EQ(s().currentBatchOptionsMode(), 1u);
    ASSERT_EQ(namingRows, QList<qint64>{1});
    EXPECT_EQ(s().selection(), (Sel{2, 1}));
    EXPECT_FALSE(s().saveButtonVisible());
    EXPECT_EQ(s().rows(2)[1]->name(), "Unknown");

    s().namingDidEnd("Portrait");
    EXPECT_EQ(s().currentBatchOptionsMode(), 0u);
    EXPECT_TRUE(QFileInfo::exists(root + "/user/Portrait.plist"));
    ASSERT_EQ(s().rows(2).size(), 2);
    // The row is looked up through the selection, because naming may move the preset within the
    // list.
    EXPECT_EQ(s().rows(2)[s().selection().row]->name(), "Portrait");
    EXPECT_EQ(s().selection().table, 2);
    const QString portrait = s().rows(2)[s().selection().row]->uuid();

    // Edits after saving never reach the saved preset.
    s().settings().resize().fieldsDidChange("640", "");
    // An edit could leak into the store's object or into the file, so both are checked: 1200 must
    // remain after the field went to 640.
    EXPECT_EQ(store->presetWithUUID(portrait)->resizing()->value(), QString("1200"));
    EXPECT_EQ(QVBatchPresetManager::loadBatchPresetAtPath(root + "/user/Portrait.plist")->resizing()->value(),
              QString("1200"));

    // A taken name is made unique; an empty one becomes "Unknown"; a slash is dropped.
    s().saveClicked();
    s().namingDidEnd("Portrait");
    EXPECT_TRUE(QFileInfo::exists(root + "/user/Portrait 2.plist"));
    s().settings().resize().fieldsDidChange("320", "");
    s().saveClicked();
    s().namingDidEnd("   ");
    EXPECT_TRUE(QFileInfo::exists(root + "/user/Unknown.plist"));
    s().settings().resize().fieldsDidChange("160", "");
    s().saveClicked();
    s().namingDidEnd("../up");
    EXPECT_TRUE(QFileInfo::exists(root + "/user/..up.plist"));
    // With its slash kept, "../up" would lead out of the user folder to this path.
    EXPECT_FALSE(QFileInfo::exists(root + "/up.plist"));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(SelectorTest, AFailedSaveIsReportedAndNotListed)
{
    s().viewWillAppear();
    QDir(root + "/user").removeRecursively();
    // A plain file takes the place of the user folder, so Lost.plist cannot be created inside it
    // and the save fails.
    QFile blocker(root + "/user");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    s().settings().format().qualitySliderChanged(50);
    s().saveClicked();
    s().namingDidEnd("Lost");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(s().rows(2).size(), 1) << "only the preset loaded at start";
    EXPECT_TRUE(s().saveButtonVisible()) << "the settings can be saved again";
}

TEST_F(SelectorTest, TheDeleteKeyAsksTheCellButtonDoesNot)
{
    s().viewWillAppear();
    s().deleteKeyPressed();
    EXPECT_TRUE(asked.isEmpty()) << "a default preset is selected";

    s().selectRow(2, 0);
    // Answering no leaves the list as it was. The second press asks again and then deletes, so two
    // questions are on record.
    answer = false;
    s().deleteKeyPressed();
    EXPECT_EQ(asked, QStringList{"Mine"});
    EXPECT_EQ(s().rows(2).size(), 1);
    answer = true;
    s().deleteKeyPressed();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(s().rows(2).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(root + "/user/Mine.plist"));
    EXPECT_FALSE(store->selectedPresetUUID());
    EXPECT_EQ(s().settings().preset()->uuid(), "U-MINE") << "the settings stay on show";

    // The row button: no question, the remembered uuid stays.
    s().settings().format().qualitySliderChanged(50);
    s().saveClicked();
    s().namingDidEnd("Keep");
    s().settings().format().qualitySliderChanged(60);
    s().saveClicked();
    s().namingDidEnd("Gone");
    // The rows are now Gone at 0 and Keep at 1. Deleting Gone moves Keep up, and the selection has
    // to follow it from row 1 to row 0; an unchanged index would point past the end of the list.
    s().selectRow(2, 1); // Keep
    // A copy of the pointer keeps the preset alive while its row is removed.
    const auto gone = s().rows(2)[0];
    ASSERT_EQ(gone->name(), "Gone");
    s().cellDidDelete(gone);
    EXPECT_EQ(asked.size(), 2);
    ASSERT_EQ(s().rows(2).size(), 1);
    EXPECT_EQ(s().rows(2)[0]->name(), "Keep");
    EXPECT_EQ(s().selection(), (Sel{2, 0})) << "the selection follows its row";
    EXPECT_EQ(store->selectedPresetUUID(), s().rows(2)[0]->uuid());
    EXPECT_TRUE(QFileInfo::exists(root + "/user/Keep.plist"));
    EXPECT_FALSE(QFileInfo::exists(root + "/user/Gone.plist"));

    s().cellDidDelete(store->presetWithUUID("D-WEB"));
    EXPECT_TRUE(store->presetWithUUID("D-WEB")) << "default presets have no delete";
}

TEST_F(SelectorTest, EmptyClicksKeepTheOnlySelection)
{
    s().viewWillAppear();
    // The flag tells whether the click hit a row. Table 1 holds the only selection, so an empty
    // click there is refused. While editing, neither list has a selection to protect.
    EXPECT_FALSE(s().selectionShouldChange(1, false));
    EXPECT_TRUE(s().selectionShouldChange(2, false)) << "the other list may let go";
    EXPECT_TRUE(s().selectionShouldChange(1, true));
    s().settings().format().qualitySliderChanged(50);
    EXPECT_TRUE(s().selectionShouldChange(1, false)) << "while editing";
}

TEST_F(SelectorTest, NoPresetAnywhereHandsBackNone)
{
    QDir(root + "/defaults").removeRecursively();
    QDir(root + "/user").removeRecursively();
    // Reopening makes the store read the folders again; presets that are already loaded stay
    // listed after their files are gone, as the failed save test shows.
    reopen();
    s().viewWillAppear();
    EXPECT_EQ(s().selection(), Sel{});
    EXPECT_FALSE(s().settings().preset());
    EXPECT_FALSE(s().okClicked());
}

} // namespace
