/*
 * Drives the presenters behind the batch export settings without any widgets, calling the entry
 * points a view would call and reading back the record and the display values. Each test hands a
 * section a record, makes edits, and checks the section's own copy, mostly together with the
 * number of change reports. A section applies edits to its copy and passes that copy to the change
 * callback, while merely showing a record reports nothing. The last test joins the sections under
 * one settings presenter, which turns edits of a shown preset into a separate amended preset.
 */
#include "export/batch/settings/QVBatchFormatPresenter.h"
#include "export/batch/settings/QVBatchNamingPresenter.h"
#include "export/batch/settings/QVBatchResizePresenter.h"
#include "export/batch/settings/QVBatchSavingPresenter.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// Counts what a section reports and remembers the record it reported.
template <class Record>
struct Reports {
    // The callback captures this, so the object must stay at the address where it was built and
    // must still exist whenever the section reports.
    explicit Reports(QVBatchSectionPresenter<Record>& section)
    {
        section.setDidChange([this](const std::shared_ptr<Record>& r) {
            ++count;
            last = r;
        });
    }
    int count = 0;
    std::shared_ptr<Record> last;
};

TEST(SectionBase, CopiesWhatItIsHandedAndReportsItsOwnCopy)
{
    QVBatchResizePresenter section;
    int refreshes = 0;
    section.setRefreshed([&] { ++refreshes; });
    Reports<QVBatchSettingsResizing> reports(section);
    auto handed = std::make_shared<QVBatchSettingsResizing>();
    section.setPresetSetting(handed);
    ASSERT_TRUE(section.presetSetting());
    EXPECT_NE(section.presetSetting(), handed);
    EXPECT_EQ(refreshes, 1);

    section.resizePopupButtonSwitched(1);
    EXPECT_EQ(handed->type(), 0u) << "the handed record is never edited";
    EXPECT_EQ(reports.last, section.presetSetting());

    // The second refresh came from the popup edit above; handing back the very object the section
    // holds adds none. The test for this is identity, not equality, as the next step shows.
    section.setPresetSetting(section.presetSetting());
    EXPECT_EQ(refreshes, 2) << "its own copy again: nothing";
    // Holding the old record keeps its memory in use, so the new copy cannot land at the same
    // address and make the inequality below fail by chance.
    const auto held = section.presetSetting();
    section.setPresetSetting(held->copy());
    EXPECT_EQ(refreshes, 3) << "an equal but distinct object is shown anew";
    EXPECT_NE(section.presetSetting(), held);

    QVBatchResizePresenter silent; // no delegate: edits stay in its copy
    silent.setPresetSetting(handed);
    silent.resizePopupButtonSwitched(2);
    EXPECT_EQ(silent.presetSetting()->type(), 2u);
}

TEST(SavingSection, FolderAndOverwrite)
{
    QVBatchSavingPresenter section;
    Reports<QVBatchSettingsSaving> reports(section);
    section.setPresetSetting(std::make_shared<QVBatchSettingsSaving>());
    EXPECT_EQ(section.pathText(), "") << "no path: empty label";

    section.chooseFilesPanelDidEnd(std::nullopt);
    section.chooseFilesPanelDidEnd(QStringList{});
    EXPECT_EQ(reports.count, 0) << "a cancelled sheet changes nothing";

    const QString folder = QDir(vantorel::test::makeTempDir("out")).absolutePath();
    section.chooseFilesPanelDidEnd(QStringList{folder, "/elsewhere"});
    EXPECT_EQ(section.pathText(), folder);
    EXPECT_EQ(section.presetSetting()->outputFolderURLBookmark(), folder.toUtf8());
    section.onSelectedNewPath(folder);
    EXPECT_EQ(reports.count, 2) << "the same folder again still counts as a change";

    // The path is taken over even though the folder does not exist, but the bookmark still names
    // the earlier one, so the two fields can point to different folders. This is report number
    // three.
    section.onSelectedNewPath(folder + "/missing");
    EXPECT_EQ(section.presetSetting()->path(), folder + "/missing");
    EXPECT_EQ(section.presetSetting()->outputFolderURLBookmark(), folder.toUtf8()) << "a failed bookmark keeps the old";

    section.shouldOverwriteSwitched(true);
    // Setting the box to the state it already has reports nothing. With three folder changes, the
    // flip to true and the flip to false, the total is 5.
    section.shouldOverwriteSwitched(true);
    EXPECT_TRUE(section.overwriteChecked());
    section.shouldOverwriteSwitched(false);
    EXPECT_EQ(reports.count, 5) << "each real flip reports once";
}

class NamingSection : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto naming = std::make_shared<QVBatchSettingsNaming>();
        naming->setBase(std::make_shared<QVBatchName>(1, QString("")));
        section.setPresetSetting(naming);
    }
    QStringList popupTitles() const
    {
        QStringList t;
        for (const auto& p : section.popupItems())
            t << p.title;
        return t;
    }
    // The members are built in this order, and it matters: the presenter takes the datasource and
    // the report counter takes the presenter. The fixed clock, 24 December 2019 at 9:00, makes the
    // timestamp examples predictable.
    QVBatchNamingUIDatasource names{[] { return QDateTime(QDate(2019, 12, 24), QTime(9, 0)); }};
    QVBatchNamingPresenter section{names};
    Reports<QVBatchSettingsNaming> reports{section};
};

TEST_F(NamingSection, SegmentsOptionsAndExample)
{
    EXPECT_EQ(section.selectedSegment(), 0);
    EXPECT_EQ(popupTitles(), (QStringList{"NONE", "FILE NAME", "CUSTOM TEXT", "COUNTER", "TIMESTAMP"}));
    EXPECT_EQ(section.popupSelectedIndex(), 0) << "a missing prefix entry shows the first item";
    EXPECT_EQ(section.exampleText(), "Example: Filename.jpeg");

    section.namingPopupSelectionDidChange(2); // prefix: custom text
    EXPECT_EQ(section.visibleEditor(), 2u);
    section.batchOptionDidChangeValue(QString("Trip"));
    EXPECT_EQ(section.exampleText(), "Example: Trip_Filename.jpeg");
    EXPECT_EQ(reports.count, 2);

    section.namingSegmentDidChange(2); // suffix: counter
    section.namingPopupSelectionDidChange(3);
    EXPECT_EQ(section.presetSetting()->suffix()->value(), QString("0"));
    EXPECT_EQ(section.editorText(), "0");
    // Editor text goes through the parser first: "12" stays "12", but "twelve" is no number and
    // gives no value. The example then falls back to 0, so the name still has a counter in it.
    section.batchOptionDidChangeValue(QVBatchNamingPresenter::counterValueFromText("12"));
    EXPECT_EQ(section.presetSetting()->suffix()->value(), QString("12"));
    EXPECT_EQ(section.exampleText(), "Example: Trip_Filename_12.jpeg");
    section.batchOptionDidChangeValue(QVBatchNamingPresenter::counterValueFromText("twelve"));
    EXPECT_EQ(section.presetSetting()->suffix()->value(), std::nullopt);
    EXPECT_EQ(section.exampleText(), "Example: Trip_Filename_0.jpeg");

    section.namingPopupSelectionDidChange(3);
    EXPECT_EQ(section.presetSetting()->suffix()->value(), QString("0")) << "re-choosing resets the value";

    section.namingPopupSelectionDidChange(4); // timestamp
    EXPECT_EQ(section.presetSetting()->suffix()->value(), QString("ddMMyyyy"));
    EXPECT_EQ(section.editorDateIndex(), 0);
    // The editor offers titles while the record stores date patterns, so the title has to be
    // translated before it is passed on. With the fixed clock this pattern gives 12_24_2019.
    section.batchOptionDidChangeValue(section.timestampValueFromTitle("MM_DD_YYYY"));
    EXPECT_EQ(section.editorDateIndex(), 3);
    EXPECT_EQ(section.exampleText(), "Example: Trip_Filename_12_24_2019.jpeg");

    section.namingSegmentDidChange(3); // letters
    EXPECT_EQ(popupTitles(), (QStringList{"LEAVE AS IT IS", "UPPER CASE", "LOWER CASE"}));
    EXPECT_EQ(section.visibleEditor(), 0u);
    // The letter case covers the joined name of prefix, base and suffix, but not the extension,
    // which stays .jpeg.
    section.namingPopupSelectionDidChange(1);
    EXPECT_EQ(section.exampleText(), "Example: TRIP_FILENAME_12_24_2019.jpeg");
    EXPECT_EQ(section.visibleEditor(), 0u) << "letters never show an editor";
    EXPECT_EQ(reports.last, section.presetSetting());
}

TEST_F(NamingSection, BaseWithoutNoneAndTheSegmentSurvivesRecords)
{
    auto naming = std::make_shared<QVBatchSettingsNaming>();
    naming->setBase(std::make_shared<QVBatchName>(0, std::nullopt));
    section.namingSegmentDidChange(1);
    section.setPresetSetting(naming);
    EXPECT_EQ(section.selectedSegment(), 1);
    // The base list has no NONE entry, so type 0 matches none of its items. The popup falls back
    // to the first item for display, and the stored type stays 0.
    EXPECT_EQ(section.popupItems().first().title, "FILE NAME");
    EXPECT_EQ(section.popupSelectedIndex(), 0);
    EXPECT_EQ(section.presetSetting()->base()->type(), 0u) << "showing does not change the record";
    EXPECT_EQ(reports.count, 0);
}

TEST(FormatSection, TypesQualityProfileAndTIFF)
{
    QVBatchFormatPresenter section;
    Reports<QVBatchSettingsFormat> reports(section);
    auto jpeg = std::make_shared<QVBatchSettingsFormat>();
    jpeg->setExportType("public.jpeg");
    jpeg->setQuality(0.85);
    jpeg->setColorSpace(1);
    section.setPresetSetting(jpeg);
    EXPECT_TRUE(section.qualityVisible());
    EXPECT_FALSE(section.compressionVisible());
    EXPECT_EQ(section.qualityValue(), 85);

    section.qualitySliderChanged(60);
    EXPECT_DOUBLE_EQ(section.presetSetting()->quality(), 0.6);
    section.qualitySliderChanged(60);
    EXPECT_EQ(reports.count, 1) << "the same value reports nothing";

    // The lower-case title is accepted as well. Choosing PNG resets the quality to 1.0, so the
    // earlier 0.6 is lost and the slider stands at 100 once JPEG is back.
    section.formatButtonSelectionChanged("png");
    EXPECT_DOUBLE_EQ(section.presetSetting()->quality(), 1.0);
    EXPECT_FALSE(section.qualityVisible());
    section.formatButtonSelectionChanged("JPEG");
    EXPECT_TRUE(section.qualityVisible());
    EXPECT_EQ(section.qualityValue(), 100) << "the slider shows the record's quality";
    section.formatButtonSelectionChanged("JPEG");
    section.formatButtonSelectionChanged("GIF");
    EXPECT_EQ(reports.count, 3);

    // Popup positions and stored colour spaces differ by one: position 0 stands for the space 1
    // that is already set, and position 2 stores 3.
    section.colorProfileSelectionChanged(0);
    EXPECT_EQ(reports.count, 3) << "the colour space already set";
    section.colorProfileSelectionChanged(2);
    EXPECT_EQ(section.presetSetting()->colorSpace(), 3);

    // A TIFF record without options shows None / 8 bits and stays unchanged.
    auto tiff = std::make_shared<QVBatchSettingsFormat>();
    tiff->setExportType("public.tiff");
    const int before = reports.count;
    section.setPresetSetting(tiff);
    EXPECT_TRUE(section.compressionVisible());
    EXPECT_EQ(section.compressionIndex(), 0);
    EXPECT_EQ(section.depthIndex(), 0);
    EXPECT_FALSE(section.presetSetting()->tiffImageProperties());
    EXPECT_EQ(reports.count, before);

    // The first edit creates the missing options and fills the untouched field with its default,
    // so choosing 16 bits also stores compression NONE with value 1.
    section.depthChanged(1);
    ASSERT_TRUE(section.presetSetting()->tiffImageProperties());
    EXPECT_EQ(section.presetSetting()->tiffImageProperties()->depth(), (QVBatchTitledValue{"16 Bits", 16}));
    EXPECT_EQ(section.presetSetting()->tiffImageProperties()->compressionType(), (QVBatchTitledValue{"NONE", 1}));
    // The same choice twice gives two reports, which with the depth change makes 3.
    section.compressionTypeChanged(1);
    section.compressionTypeChanged(1);
    EXPECT_EQ(reports.count, before + 3) << "compression reports without comparing";
    EXPECT_EQ(section.compressionIndex(), 1);

    // An unknown type shows the first type without touching the record.
    auto odd = std::make_shared<QVBatchSettingsFormat>();
    odd->setExportType("com.example.raw");
    section.setPresetSetting(odd);
    EXPECT_EQ(section.formatIndex(), 0);
    EXPECT_EQ(section.presetSetting()->exportType(), "com.example.raw");

    // Switching to TIFF makes the options the area shows.
    auto png = std::make_shared<QVBatchSettingsFormat>();
    png->setExportType("public.png");
    section.setPresetSetting(png);
    section.formatButtonSelectionChanged("TIFF");
    ASSERT_TRUE(section.presetSetting()->tiffImageProperties());
    EXPECT_EQ(section.presetSetting()->tiffCompression(), 1);
    EXPECT_EQ(section.presetSetting()->tiffDepth(), 8);
}

TEST(ResizeSection, TypesValuesAndEnlarge)
{
    QVBatchResizePresenter section;
    Reports<QVBatchSettingsResizing> reports(section);
    auto original = std::make_shared<QVBatchSettingsResizing>();
    original->setValue(QString("kept"));
    section.setPresetSetting(original);
    EXPECT_EQ(section.visibleEditor(), 0u);
    EXPECT_TRUE(section.dontEnlargeChecked());
    EXPECT_EQ(section.presetSetting()->value(), QString("kept"));

    section.resizePopupButtonSwitched(0);
    EXPECT_EQ(reports.count, 0);
    section.resizePopupButtonSwitched(1);
    EXPECT_EQ(section.presetSetting()->value(), QString(""));
    EXPECT_EQ(section.field1Text(), "");
    section.fieldsDidChange("2000", "");
    EXPECT_EQ(section.presetSetting()->value(), QString("2000"));
    section.fieldsDidChange("2000", "");
    EXPECT_EQ(reports.count, 2) << "the same value reports nothing";
    section.fieldsDidChange("big", "");
    EXPECT_EQ(section.presetSetting()->value(), QString(""));

    // With two fields, an empty value is shown as 0 in both, but the zeros are display only and
    // the record keeps the empty text.
    section.resizePopupButtonSwitched(3);
    EXPECT_EQ(section.field1Text(), "0");
    EXPECT_EQ(section.field2Text(), "0") << "whole numbers, not 0.000000";
    EXPECT_EQ(section.presetSetting()->value(), QString(""));
    // Both numbers are stored in one text joined by x. An empty field leaves its side blank, so
    // "1920" alone becomes "1920x" and the separator still tells which side is set.
    section.fieldsDidChange("1920", "1080");
    EXPECT_EQ(section.presetSetting()->value(), QString("1920x1080"));
    EXPECT_EQ(section.field1Text(), "1920");
    section.fieldsDidChange("1920", "");
    EXPECT_EQ(section.presetSetting()->value(), QString("1920x"));

    section.dontEnlargeCheckboxClicked(false);
    EXPECT_TRUE(section.presetSetting()->shouldEnlarge());
    section.dontEnlargeCheckboxClicked(false);
    // Taken after the repeated click, so the check below counts only the flip back and does not
    // depend on whether the repeat reported.
    const int n = reports.count;
    section.dontEnlargeCheckboxClicked(true);
    EXPECT_FALSE(section.presetSetting()->shouldEnlarge());
    EXPECT_EQ(reports.count, n + 1);

    auto unknown = std::make_shared<QVBatchSettingsResizing>();
    unknown->setType(9);
    section.setPresetSetting(unknown);
    EXPECT_EQ(section.resizeIndex(), -1);
    EXPECT_EQ(section.visibleEditor(), 0u);
}

} // namespace

#include "export/batch/settings/QVBatchPresetSettingsPresenter.h"

namespace {

TEST(SettingsView, ReportsPresetChangesAmendsOnceAndRoutesRecords)
{
    QVBatchPresetSettingsPresenter settings;
    int changedPreset = 0, created = 0;
    QList<std::shared_ptr<QVBatchPreset>> interim;
    settings.setDelegate({[&] { ++changedPreset; }, [&] { ++created; },
                          [&](const std::shared_ptr<QVBatchPreset>& p) { interim << p; }});
    auto shown = std::make_shared<QVBatchPreset>();
    shown->setType(1);
    shown->setVersion(1);
    shown->setUuid("D");
    shown->format()->setExportType("public.jpeg");
    shown->format()->setQuality(0.8);
    settings.setPreset(shown);
    settings.setPreset(shown);
    EXPECT_EQ(changedPreset, 1) << "the preset already held reports nothing";

    // The first edit makes the amended preset and the second goes on in the same one, so there are
    // two change reports but only one creation.
    settings.naming().namingPopupSelectionDidChange(2);
    settings.naming().batchOptionDidChangeValue(QString("Trip"));
    ASSERT_EQ(interim.size(), 2);
    EXPECT_EQ(interim[0], interim[1]) << "one amended preset for both changes";
    EXPECT_EQ(created, 1);
    const auto amended = interim[0];
    EXPECT_EQ(amended->type(), 2);
    EXPECT_EQ(amended->version(), 1);
    EXPECT_EQ(amended->name(), "Unknown");
    EXPECT_NE(amended->uuid(), "D");
    // The naming record is the very object the section edits, so the amended preset shows what was
    // typed without a further copy.
    EXPECT_EQ(amended->naming(), settings.naming().presetSetting());
    EXPECT_NE(amended->format(), shown->format()) << "the other records are copies";
    EXPECT_EQ(amended->format()->serialize(), shown->format()->serialize());
    EXPECT_FALSE(shown->naming()->prefix()) << "the shown preset never changes";
    // Once amended, the presenter no longer holds a listed preset. That is why showing the same
    // one again below counts as a change, although the same call was ignored earlier.
    EXPECT_FALSE(settings.preset());

    settings.setPreset(shown);
    EXPECT_EQ(changedPreset, 2) << "the same listed preset again is a change";
    EXPECT_EQ(settings.naming().exampleText(), "Example: .jpeg") << "its empty naming is shown again";

    QVBatchPresetSettingsPresenter empty;
    int emptyCreated = 0;
    empty.setDelegate({nullptr, [&] { ++emptyCreated; }, nullptr});
    EXPECT_FALSE(empty.amendedPreset());
    EXPECT_EQ(emptyCreated, 1);
}

} // namespace
