/*
 * Checks how a batch file name is put together from prefix, base and suffix entries, a letter-case
 * entry, the photo's own name and its position in the export. Each entry pairs an option number
 * with an optional value; the parts that apply are joined with underscores. The clock is passed in
 * as a function, so timestamps are predictable. The last test covers the lists behind the pop-ups,
 * where row numbers and option numbers differ for the base segment.
 */
#include "export/batch/QVBatchNamingUIDatasource.h"

#include <gtest/gtest.h>

namespace {

using Name = std::optional<std::pair<quint64, std::optional<QString>>>;

// Two levels of absence are kept apart: an empty Name gives a null entry, while {1, {}} gives an
// entry that has an option but no value.
std::shared_ptr<QVBatchName> entry(const Name& n)
{
    return n ? std::make_shared<QVBatchName>(n->first, n->second) : nullptr;
}

// The letter case may be left out, which gives a null entry and leaves the letters as they are.
QVBatchSettingsNaming naming(Name prefix, Name base, Name suffix, Name caps = std::nullopt)
{
    QVBatchSettingsNaming naming;
    naming.setPrefix(entry(prefix));
    naming.setBase(entry(base));
    naming.setSuffix(entry(suffix));
    naming.setCapitalization(entry(caps));
    return naming;
}

// A day above 12 exposes swapped fields: ddMMyyyy gives 24122019, MMddyyyy gives 12242019.
const QDateTime christmasEve(QDate(2019, 12, 24), QTime(18, 30, 5));

class NamingTest : public ::testing::Test {
protected:
    QVBatchNamingUIDatasource names{[] { return christmasEve; }};
};

TEST_F(NamingTest, ComposesFileNames)
{
    const Name none = std::nullopt;
    // The number is the photo's zero-based position and is added to the counter's start: start 1
    // at position 4 gives 5. Option 0, an unknown option and a null entry drop out together with
    // their underscore, but custom text without a value stays as an empty part, hence "_24122019".
    // A sum beyond the largest quint64 stops there instead of wrapping to a small number.
    const struct {
        const char* name;
        QVBatchSettingsNaming naming;
        QString file;
        quint64 number;
        QString expected;
    } cases[] = {
        {"trip, first photo", naming({{2, "Trip"}}, {{1, {}}}, {{3, "1"}}), "IMG_0042", 0, "Trip_IMG_0042_1"},
        {"trip, fifth photo", naming({{2, "Trip"}}, {{1, {}}}, {{3, "1"}}), "IMG_0042", 4, "Trip_IMG_0042_5"},
        {"counter from 0, photo 1", naming({{0, {}}}, {{3, "0"}}, {{0, {}}}), "a", 0, "0"},
        {"counter from 0, photo 2", naming({{0, {}}}, {{3, "0"}}, {{0, {}}}), "b", 1, "1"},
        {"counter from 0, photo 3", naming({{0, {}}}, {{3, "0"}}, {{0, {}}}), "c", 2, "2"},
        {"empty base keeps the separator", naming(none, {{2, {}}}, {{4, "ddMMyyyy"}}), "x", 0, "_24122019"},
        {"upper case", naming(none, {{2, "Trip_img"}}, none, {{1, {}}}), "x", 0, "TRIP_IMG"},
        {"lower case", naming(none, {{2, "Trip_img"}}, none, {{2, {}}}), "x", 0, "trip_img"},
        {"counter without value", naming(none, {{3, {}}}, none), "x", 7, "0"},
        {"negative counter start counts as 0", naming(none, {{3, "-5"}}, none), "x", 2, "2"},
        {"counter start with trailing text", naming(none, {{3, "12abc"}}, none), "x", 1, "13"},
        {"counter start that is no number", naming(none, {{3, "abc"}}, none), "x", 1, "1"},
        {"huge counter saturates", naming(none, {{3, "18446744073709551615"}}, none), "x", 3, "18446744073709551615"},
        {"other dated formats", naming({{4, "dd_MM_yyyy"}}, {{1, {}}}, {{4, "MMddyyyy"}}), "f", 0,
         "24_12_2019_f_12242019"},
        {"unknown option gives nothing", naming({{9, "x"}}, {{1, {}}}, {{7, {}}}), "f", 0, "f"},
        {"no entries at all", naming(none, none, none), "f", 0, ""},
        {"path separators never reach the name", naming({{2, "../up"}}, {{1, {}}}, {{4, "dd/MM"}}), "f", 0,
         "..up_f_2412"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names.formatFilename(c.file, &c.naming, c.number), c.expected) << c.name;
    const auto trip = naming({{2, "Trip"}}, {{1, {}}}, {{3, "1"}});
    // Without a position the counter shows its start value, as for the first photo.
    EXPECT_EQ(names.formatFilename("Filename", &trip), "Trip_Filename_1");
    EXPECT_EQ(names.formatFilename("x", nullptr, 0), "");
}

TEST_F(NamingTest, TimestampIsReadAtTheCall)
{
    QDateTime now = christmasEve;
    // The lambda captures by reference, so the change to now below reaches the datasource. Eight
    // days after 24 December also crosses into the next year.
    QVBatchNamingUIDatasource ticking([&now] { return now; });
    const auto stamp = naming(std::nullopt, {{4, "ddMMyyyy"}}, std::nullopt);
    EXPECT_EQ(ticking.formatFilename("x", &stamp), "24122019");
    now = now.addDays(8);
    EXPECT_EQ(ticking.formatFilename("x", &stamp), "01012020");
}

TEST_F(NamingTest, RepeatsInOneExportAreNumbered)
{
    QSet<QString> taken;
    QStringList out;
    // Each result joins the taken set, so generated names block later ones too. The second IMG
    // becomes IMG_1, the real IMG_1 must then become IMG_1_1, and the last IMG skips to IMG_2.
    for (const char* n : {"IMG", "IMG", "IMG_1", "IMG", "Other"})
        out << QVBatchNamingUIDatasource::uniqueFilename(n, taken);
    EXPECT_EQ(out, (QStringList{"IMG", "IMG_1", "IMG_1_1", "IMG_2", "Other"}));
}

TEST_F(NamingTest, ChoiceLists)
{
    EXPECT_EQ(names.segmentTitles(), (QStringList{"PREFIX", "BASE", "SUFFIX", "LETTERS"}));
    EXPECT_EQ(names.popupTitlesWithNameOption(0),
              (QStringList{"NONE", "FILE NAME", "CUSTOM TEXT", "COUNTER", "TIMESTAMP"}));
    EXPECT_EQ(names.popupTitlesWithNameOption(2), names.popupTitlesWithNameOption(0));
    // The base segment has no NONE row, so its rows sit one below the option numbers.
    EXPECT_EQ(names.popupTitlesWithNameOption(1), (QStringList{"FILE NAME", "CUSTOM TEXT", "COUNTER", "TIMESTAMP"}));
    EXPECT_EQ(names.popupTitlesWithNameOption(3), (QStringList{"LEAVE AS IT IS", "UPPER CASE", "LOWER CASE"}));
    EXPECT_TRUE(names.popupParamsFromOption(4).isEmpty());
    EXPECT_TRUE(names.popupParamsFromOption(-1).isEmpty());

    // TIMESTAMP is option 4 but row 3 in the base segment. Option 0 has no row there and falls to
    // row 0, as does the unknown option 9 in the prefix.
    const struct {
        quint64 type;
        qint64 segment;
        qint64 index;
    } positions[] = {{0, 1, 0}, {1, 1, 0}, {4, 1, 3}, {0, 0, 0}, {4, 0, 4}, {2, 3, 2}, {9, 0, 0}};
    for (const auto& p : positions) {
        EXPECT_EQ(names.selectedIndexForBatchNameType(p.type, p.segment), p.index) << p.type << "/" << p.segment;
    }
    // The way back adds the shift again: row 0 of the base is option 1, row 0 of the prefix is
    // option 0.
    EXPECT_EQ(names.batchNameTypeForSelectedIndex(0, 1), 1u);
    EXPECT_EQ(names.batchNameTypeForSelectedIndex(0, 0), 0u);
    EXPECT_EQ(names.batchNameTypeForSelectedIndex(3, 0), 3u);

    EXPECT_EQ(names.dateTitles(), (QStringList{"DDMMYYYY", "MMDDYYYY", "DD_MM_YYYY", "MM_DD_YYYY"}));
    EXPECT_EQ(names.dateFormats(), (QStringList{"ddMMyyyy", "MMddyyyy", "dd_MM_yyyy", "MM_dd_yyyy"}));
    EXPECT_EQ(names.dateFormatFromTitle("MM_DD_YYYY"), QString("MM_dd_yyyy"));
    // Titles are matched with their case, and an unknown title gives no format.
    EXPECT_EQ(names.dateFormatFromTitle("mm_dd_yyyy"), std::nullopt);
    EXPECT_EQ(names.indexOfDateFormat("dd_MM_yyyy"), 2);
    // An unknown format gives the first row, so 0 alone does not tell that the format was found.
    EXPECT_EQ(names.indexOfDateFormat("yyyy"), 0);

    EXPECT_EQ(names.defaultValueForBatchNameType(1), QString(""));
    EXPECT_EQ(names.defaultValueForBatchNameType(2), QString(""));
    EXPECT_EQ(names.defaultValueForBatchNameType(3), QString("0"));
    EXPECT_EQ(names.defaultValueForBatchNameType(4), QString("ddMMyyyy"));
    // No default at all differs from the empty default of options 1 and 2: these options take no
    // value or do not exist.
    EXPECT_EQ(names.defaultValueForBatchNameType(0), std::nullopt);
    EXPECT_EQ(names.defaultValueForBatchNameType(5), std::nullopt);
}

} // namespace
