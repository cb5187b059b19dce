/*
 * Checks how a batch preset and its setting records are read from dictionaries, written back,
 * copied and applied to an image size. The table test starts from validDic(), changes one part at
 * a time and sends the result through a real property list file with throughFile() before
 * inspecting it. The random test skips the file and feeds noise straight to the reader. Later
 * tests drive the saving, format and resizing records directly, and the last two look at the whole
 * preset: its two kinds of copy, and what the processing engine sees through its base class.
 */
#include "export/batch/QVBatchPreset.h"
#include "foundation/QVPropertyList.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <random>

namespace {

using Format = QVPropertyList::Format;

// Baseline dictionary that the reader must accept. The output path, prefix, suffix and TIFF
// properties are left out, so the first table row can check that absent entries come back unset.
// Rows that expect a refusal change a single key, which ties the null result to that key.
QVariantMap validDic()
{
    return {
        {"preset type", 2},
        {"version", 1},
        {"uuid", "A1B2"},
        {"saving", QVariantMap{{"overwrite", true}}},
        {"naming", QVariantMap{{"base", QVariantMap{{"type", 1}}}}},
        {"format", QVariantMap{{"export type", "public.jpeg"}, {"quality", 0.7}, {"color space", 2}}},
        {"resizing", QVariantMap{{"type", 1}, {"value", "1200"}, {"enlarge", false}}},
    };
}

// Writes the dictionary as a real file in the given encoding and reads it
// back the way the store does.
std::shared_ptr<QVBatchPreset> throughFile(const QVariantMap& dic, Format format)
{
    const QString path = QDir(vantorel::test::makeTempDir("plist")).filePath("p.plist");
    // EXPECT_TRUE rather than ASSERT_TRUE, because the fatal macros return without a value and do
    // not compile in a function with a return type. A failed write is thus on record even for rows
    // that expect null.
    EXPECT_TRUE(QVPropertyList::writeFile(path, dic, format));
    const auto read = QVPropertyList::readDictionaryFile(path);
    return read ? QVBatchPreset::initWithDic(*read) : nullptr;
}

// One table row. The dictionary comes from a function, so both encodings start from a freshly
// built map. The check returns void, which lets it use the ASSERT_ macros: a fatal failure leaves
// only that lambda, and the remaining rows still run.
struct FileRow {
    const char* name;
    std::function<QVariantMap()> dic;
    std::function<void(const std::shared_ptr<QVBatchPreset>&)> check;
};

TEST(QVBatchPresetFile, EveryRowReadsTheSameFromXMLAndBinary)
{
    const FileRow rows[] = {
        {"valid", validDic,
         [](const auto& p) {
             ASSERT_TRUE(p);
             EXPECT_EQ(p->type(), 2);
             EXPECT_EQ(p->version(), 1);
             EXPECT_EQ(p->uuid(), "A1B2");
             EXPECT_TRUE(p->saving()->shouldOverwriteWithoutWarning());
             // An absent path stays unset instead of turning into some default text; the prefix
             // and the TIFF properties below follow the same rule.
             EXPECT_FALSE(p->saving()->path());
             ASSERT_TRUE(p->naming()->base());
             EXPECT_EQ(p->naming()->base()->type(), 1u);
             EXPECT_FALSE(p->naming()->prefix());
             EXPECT_EQ(p->format()->exportType(), "public.jpeg");
             EXPECT_DOUBLE_EQ(p->format()->quality(), 0.7);
             EXPECT_EQ(p->format()->colorSpace(), 2);
             EXPECT_FALSE(p->format()->tiffImageProperties());
             EXPECT_EQ(p->resizing()->value(), QString("1200"));
             EXPECT_EQ(p->name(), QString()) << "the name is never read from the file";
         }},
        {"type 3 is kept", [] { auto d = validDic(); d["preset type"] = 3; return d; },
         [](const auto& p) { ASSERT_TRUE(p); EXPECT_EQ(p->type(), 3); }},
        {"version 0", [] { auto d = validDic(); d["version"] = 0; return d; },
         [](const auto& p) { EXPECT_FALSE(p); }},
        {"no version", [] { auto d = validDic(); d.remove("version"); return d; },
         [](const auto& p) { EXPECT_FALSE(p); }},
        {"type 0", [] { auto d = validDic(); d["preset type"] = 0; return d; },
         [](const auto& p) { EXPECT_FALSE(p); }},
        {"no uuid", [] { auto d = validDic(); d.remove("uuid"); return d; },
         [](const auto& p) { EXPECT_FALSE(p); }},
        {"no sub-dictionaries",
         [] { return QVariantMap{{"preset type", 2}, {"version", 1}, {"uuid", "U"}}; },
         [](const auto& p) {
             ASSERT_TRUE(p);
             // The three identity keys are enough for acceptance. Missing sub-dictionaries still
             // yield records, so code holding a freshly read preset can go through all four
             // without a null check. That no longer holds after a call such as setFormat(nullptr),
             // which the last test makes.
             ASSERT_TRUE(p->saving() && p->naming() && p->format() && p->resizing());
             EXPECT_FALSE(p->saving()->path());
             EXPECT_FALSE(p->saving()->shouldOverwriteWithoutWarning());
             EXPECT_FALSE(p->naming()->base());
             EXPECT_EQ(p->format()->exportType(), QString());
             EXPECT_EQ(p->format()->quality(), 0);
             EXPECT_EQ(p->format()->colorSpace(), 0);
             EXPECT_EQ(p->resizing()->type(), 0u);
             EXPECT_FALSE(p->resizing()->value());
         }},
        {"PNG at 0.5 reads as 1.0",
         [] { auto d = validDic(); d["format"] = QVariantMap{{"export type", "public.png"}, {"quality", 0.5}}; return d; },
         [](const auto& p) { ASSERT_TRUE(p); EXPECT_DOUBLE_EQ(p->format()->quality(), 1.0); }},
        {"public.JPEG keeps 0.5",
         [] { auto d = validDic(); d["format"] = QVariantMap{{"export type", "public.JPEG"}, {"quality", 0.5}}; return d; },
         [](const auto& p) { ASSERT_TRUE(p); EXPECT_DOUBLE_EQ(p->format()->quality(), 0.5); }},
        {"TIFF with properties",
         [] {
             auto d = validDic();
             // Each TIFF option is stored as a one-entry dictionary from title to number: LZW with
             // 5 becomes QVBatchTitledValue{"LZW", 5}, and tiffCompression() then returns the 5
             // alone. Depth works the same way and gives 16.
             d["format"] = QVariantMap{{"export type", "public.tiff"}, {"color space", 3},
                                       {"tiff properties", QVariantMap{{"compression type", QVariantMap{{"LZW", 5}}},
                                                                       {"depth", QVariantMap{{"16 Bits", 16}}}}}};
             return d;
         },
         [](const auto& p) {
             ASSERT_TRUE(p);
             const auto& tiff = p->format()->tiffImageProperties();
             ASSERT_TRUE(tiff);
             EXPECT_EQ(tiff->compressionType(), (QVBatchTitledValue{"LZW", 5}));
             EXPECT_EQ(tiff->depth(), (QVBatchTitledValue{"16 Bits", 16}));
             EXPECT_EQ(p->format()->tiffCompression(), 5);
             EXPECT_EQ(p->format()->tiffDepth(), 16);
         }},
        {"TIFF without properties",
         [] { auto d = validDic(); d["format"] = QVariantMap{{"export type", "public.tiff"}}; return d; },
         [](const auto& p) {
             ASSERT_TRUE(p);
             EXPECT_FALSE(p->format()->tiffImageProperties()) << "reading never invents options";
             // The two number getters have fallbacks of their own, 1 and 8, so they answer
             // although the properties pointer is null.
             EXPECT_EQ(p->format()->tiffCompression(), 1);
             EXPECT_EQ(p->format()->tiffDepth(), 8);
         }},
        {"TIFF with unknown compression and depth",
         [] {
             auto d = validDic();
             // Both pairs are well formed but hold values the reader does not know. The properties
             // object is still expected, with its two options unset, so code must test the options
             // and not just the pointer.
             d["format"] = QVariantMap{{"export type", "public.tiff"},
                                       {"tiff properties", QVariantMap{{"compression type", QVariantMap{{"JPEG", 7}}},
                                                                       {"depth", QVariantMap{{"12 Bits", 12}}}}}};
             return d;
         },
         [](const auto& p) {
             ASSERT_TRUE(p);
             ASSERT_TRUE(p->format()->tiffImageProperties());
             EXPECT_FALSE(p->format()->tiffImageProperties()->compressionType());
             EXPECT_FALSE(p->format()->tiffImageProperties()->depth());
             EXPECT_FALSE(p->serialize()["format"].toMap()["tiff properties"].toMap().contains("depth"))
                 << "an unknown value is not written back";
         }},
        {"numbers as text and a missing number",
         [] {
             auto d = validDic();
             // Text holding a number is converted: "2" passes the type check as 2, and "0.25"
             // becomes 0.25. The replaced format dictionary has no color space, which reads as 0.
             d["preset type"] = "2";
             d["format"] = QVariantMap{{"export type", "public.jpeg"}, {"quality", "0.25"}};
             return d;
         },
         [](const auto& p) {
             ASSERT_TRUE(p);
             EXPECT_EQ(p->type(), 2);
             EXPECT_DOUBLE_EQ(p->format()->quality(), 0.25);
             EXPECT_EQ(p->format()->colorSpace(), 0);
         }},
        {"a number where a string belongs is converted",
         [] {
             auto d = validDic();
             // Conversion also goes the other way, 42 to "42" and 800 to "800". It stops at
             // structure: a string in place of the base dictionary yields no entry, while the
             // preset as a whole is still accepted.
             d["uuid"] = 42;
             d["resizing"] = QVariantMap{{"type", 1}, {"value", 800}};
             d["naming"] = QVariantMap{{"base", "not a dictionary"}};
             return d;
         },
         [](const auto& p) {
             ASSERT_TRUE(p);
             EXPECT_EQ(p->uuid(), "42");
             EXPECT_EQ(p->resizing()->value(), QString("800"));
             EXPECT_FALSE(p->naming()->base()) << "a string is no entry";
         }},
    };
    for (const FileRow& row : rows)
        for (Format format : {Format::XML, Format::Binary}) {
            // The checks are shared by both encodings, so without this trace a failure would not
            // tell which row and encoding it came from.
            SCOPED_TRACE(std::string(row.name) + (format == Format::XML ? " (XML)" : " (binary)"));
            row.check(throughFile(row.dic(), format));
        }
}

// Whatever a file holds, reading never crashes and writing gives back a
// dictionary that reads the same.
TEST(QVBatchPresetFile, RandomDictionariesReadSafely)
{
    // A fixed seed gives the same rounds on each run of a build, so a failing round can be
    // reproduced.
    std::mt19937 random(20191224);
    // Order matters: the first seven keys are the top-level ones, and the loop below draws from
    // them with % 7. The rest occur inside the sub-dictionaries. A new top-level key has to go in
    // front, and the 7 has to grow with it.
    const QStringList keys{"saving", "naming", "format", "resizing", "preset type", "version", "uuid", "path",
                           "overwrite", "batchOutputFolderURLBookmark", "prefix", "base", "suffix",
                           "capitalization", "type", "value", "export type", "quality", "color space",
                           "tiff properties", "compression type", "depth", "enlarge"};
    std::function<QVariant(int)> value = [&](int depth) -> QVariant {
        // Down to depth 3, two of eight outcomes are dictionaries; deeper calls draw only from
        // cases 0 to 5, which do not recurse. That bounds the nesting: a call at depth 3 can still
        // build a map, but its entries, made at depth 4, cannot.
        switch (random() % (depth > 3 ? 6 : 8)) {
        // The remainder is unsigned, so it is cast to int before 5000 is subtracted; otherwise a
        // draw of 100 would wrap instead of giving -4900. Results lie between -5000 and 64999.
        case 0: return qint64(int(random() % 70000) - 5000);
        case 1: return double(random() % 1000) / 100.0;
        case 2: return bool(random() % 2);
        case 3: return QStringLiteral("v%1").arg(random() % 100);
        case 4: return QByteArray(int(random() % 8), 'x');
        case 5: return QVariantList{qint64(1), QStringLiteral("a")};
        default: {
            QVariantMap map;
            for (int i = 0, n = int(random() % 6); i < n; ++i)
                map.insert(keys[random() % keys.size()], value(depth + 1));
            return map;
        }
        }
    };
    int accepted = 0;
    for (int round = 0; round < 2000; ++round) {
        QVariantMap dic = value(6).toMap();
        // Six draws from seven keys, where a repeated key overwrites the earlier value, so a round
        // sets between one and six different entries.
        for (int i = 0; i < 6; ++i)
            dic.insert(keys[random() % 7], value(0));
        // The identity goes in after the noise, since insert() replaces whatever a random draw
        // left under these keys.
        if (round % 2) {
            // Half the rounds get an identity, so the records' readers see the noise.
            dic.insert("preset type", 2);
            dic.insert("version", 1);
            dic.insert("uuid", "U");
        }
        const auto preset = QVBatchPreset::initWithDic(dic);
        if (!preset)
            continue;
        ++accepted;
        // Two written forms are compared, not the noise itself. Reading may drop or convert what
        // it does not understand, so dic and the first serialize() can differ, but a second pass
        // must change nothing more.
        const auto again = QVBatchPreset::initWithDic(preset->serialize());
        ASSERT_TRUE(again);
        EXPECT_EQ(again->serialize(), preset->serialize());
        // The result is ignored; the call only has to survive a random resizing type and value.
        preset->evaluateFitSize(QSizeF(4000, 3000));
    }
    // Of 2000 rounds, 1000 carry the identity, so passing 900 takes acceptance of most of them,
    // whatever noise sits in their sub-dictionaries.
    EXPECT_GT(accepted, 900) << "the table must reach the record readers";
}

TEST(QVBatchPresetFile, ATextFileIsNoPropertyList)
{
    const QString path = QDir(vantorel::test::makeTempDir("text")).filePath("notes.plist");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("preset type = 2\nversion = 1\n");
    file.close();
    EXPECT_FALSE(QVPropertyList::readDictionaryFile(path));
}

// Covers the writing side: optional entries that are unset must be absent from the dictionary,
// while plain numbers and flags are written even at their initial value.
TEST(QVBatchPresetFile, WritesOnlyWhatIsSetAndRoundTrips)
{
    QVBatchName bare(3, std::nullopt);
    // Comparing the whole map also proves that no "value" key is written for the missing optional.
    EXPECT_EQ(bare.serialize(), (QVariantMap{{"type", qint64(3)}}));
    QVBatchSettingsFormat format;
    format.setExportType("public.png");
    EXPECT_FALSE(format.serialize().contains("tiff properties"));
    EXPECT_EQ(format.serialize().value("quality"), 1.0);
    QVBatchSettingsSaving saving;
    EXPECT_EQ(saving.serialize(), (QVariantMap{{"overwrite", false}}));
    QVBatchSettingsResizing resizing;
    EXPECT_EQ(resizing.serialize(), (QVariantMap{{"type", qint64(0)}, {"enlarge", false}}));
    QVBatchPreset empty;
    const QVariantMap dic = empty.serialize();
    EXPECT_FALSE(dic.contains("uuid"));
    // Type and version are written even at 0. The reader refuses such a dictionary, as the "type
    // 0" and "version 0" rows show, so an empty preset needs an identity before it can be stored
    // and read back.
    EXPECT_EQ(dic.value("preset type"), qint64(0));
    EXPECT_EQ(dic.value("version"), qint64(0));

    auto full = QVBatchPreset::initWithDic(validDic());
    ASSERT_TRUE(full);
    full->naming()->setPrefix(std::make_shared<QVBatchName>(2, QString("Trip")));
    auto tiff = std::make_shared<QVBatchTiffImageProperties>();
    tiff->setDepth(QVBatchTitledValue{"8 Bits", 8});
    full->format()->setTiffImageProperties(tiff);
    for (Format f : {Format::XML, Format::Binary}) {
        const auto again = throughFile(full->serialize(), f);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->serialize(), full->serialize());
    }
}

// A path is kept if its folder is usable or if the bookmark beside it leads to a live folder;
// otherwise both are dropped. In the third row the path stays that of the missing folder: the
// bookmark rescues it but does not replace it, so a path that was kept may still not exist.
TEST(QVBatchSettingsSaving, AFolderThatCannotBeReachedIsDropped)
{
    const QString folder = vantorel::test::makeTempDir("out");
    const QString gone = folder + "/gone";
    // Dereferencing the optional directly relies on the folder having just been created; for a
    // missing folder bookmarkForFolder() returns nothing, as checked at the end.
    const QByteArray folderBookmark = *QVBatchSettingsSaving::bookmarkForFolder(folder);
    const struct {
        const char* name;
        QVariantMap dic;
        std::optional<QString> path;
        bool keepsBookmark;
    } cases[] = {
        {"writable folder", {{"path", folder}, {"batchOutputFolderURLBookmark", folderBookmark}}, folder, true},
        {"missing folder, no bookmark", {{"path", gone}}, std::nullopt, false},
        {"missing folder, bookmark of a live folder",
         {{"path", gone}, {"batchOutputFolderURLBookmark", folderBookmark}}, gone, true},
        {"missing folder, useless bookmark",
         {{"path", gone}, {"batchOutputFolderURLBookmark", QByteArray("relative/path")}}, std::nullopt, false},
        {"a bookmark without a path is not read", {{"batchOutputFolderURLBookmark", folderBookmark}}, std::nullopt,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto saving = QVBatchSettingsSaving::initWithDic(c.dic);
        EXPECT_EQ(saving->path(), c.path);
        EXPECT_EQ(saving->outputFolderURLBookmark().has_value(), c.keepsBookmark);
    }
    EXPECT_FALSE(QVBatchSettingsSaving::bookmarkForFolder(gone));
    EXPECT_EQ(QVBatchSettingsSaving::resolveBookmark(folderBookmark), QDir(folder).absolutePath());
}

TEST(QVBatchSettingsFormat, QualityRule)
{
    const struct {
        const char* type;
        double quality;
    } cases[] = {{"public.jpeg", 0.6}, {"PUBLIC.JPEG-2000", 0.6}, {"public.png", 1.0}, {"public.tiff", 1.0},
                 {"", 0.6}};
    for (const auto& c : cases) {
        QVBatchSettingsFormat format;
        // Quality goes first because the rule acts when the type is set: the JPEG types keep 0.6
        // whatever their letter case, while PNG and TIFF end at 1.0. In the other order the given
        // quality would stay, as the PNG at 0.4 below shows.
        format.setQuality(0.6);
        format.setExportType(c.type);
        EXPECT_DOUBLE_EQ(format.quality(), c.quality) << c.type;
    }
    QVBatchSettingsFormat png;
    png.setExportType("public.png");
    png.setQuality(0.4); // set after the type, as an editor may
    EXPECT_DOUBLE_EQ(png.copy()->quality(), 0.4) << "a copy keeps the copied record's quality";
}

// Type 1 fits the longer side, type 2 the shorter, type 3 a box. For 4000x3000 and 1200, type 1
// scales by 0.3 to 1200x900 and type 2 by 0.4 to 1600x1200. The box 1920x1080 allows factors of
// 0.48 and 0.36; the smaller one wins and gives 1440x1080. Without the enlarge flag a smaller
// image keeps its size; with it, 1000x800 grows by 1.2 to 1200x960.
TEST(QVBatchSettingsResizing, FitSizes)
{
    const struct {
        quint64 type;
        // Unset is not the same as text without meaning: type 0 ignores the text and returns the
        // original size, yet with no value at all it answers 0x0.
        std::optional<QString> value;
        bool enlarge;
        QSizeF original;
        QSizeF expected;
    } cases[] = {
        {1, "1200", false, {4000, 3000}, {1200, 900}},
        {1, "1200", false, {3000, 4000}, {900, 1200}},
        {1, "1200", false, {1000, 800}, {1000, 800}},
        {1, "1200", true, {1000, 800}, {1200, 960}},
        {2, "1200", false, {4000, 3000}, {1600, 1200}},
        {3, "1920x1080", false, {4000, 3000}, {1440, 1080}},
        {3, "1920", false, {4000, 3000}, {0, 0}},
        {1, "1000", false, {3000, 2001}, {1000, 667}}, // 666.999..: to nearest
        {1, "5", false, {10, 3}, {5, 2}},               // 1.5: half rounds away from zero
        {1, "1", false, {3000, 2}, {1, 1}},             // a side never rounds to nothing
        {0, "anything", false, {4000, 3000}, {4000, 3000}},
        {0, std::nullopt, false, {4000, 3000}, {0, 0}},
        {1, std::nullopt, false, {4000, 3000}, {0, 0}},
        {3, std::nullopt, false, {4000, 3000}, {0, 0}},
        {4, "1200", false, {4000, 3000}, {0, 0}},
        // Values outside 1-65535 ask for no resizing rather than absurd sizes.
        {1, "0", false, {4000, 3000}, {0, 0}},
        {1, "-5", false, {4000, 3000}, {0, 0}},
        {1, "70000", true, {4000, 3000}, {0, 0}},
        {1, "", false, {4000, 3000}, {0, 0}},
        {1, "abc", false, {4000, 3000}, {0, 0}},
        {3, "1920x0", false, {4000, 3000}, {0, 0}},
        {3, "1920x", false, {4000, 3000}, {0, 0}},
        {1, "1200", false, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        QVBatchSettingsResizing r;
        r.setType(c.type);
        r.setValue(c.value);
        r.setShouldEnlarge(c.enlarge);
        EXPECT_EQ(r.evaluateFitSize(c.original), c.expected)
            << c.type << " " << qPrintable(c.value.value_or("<none>")) << " " << c.original.width() << "x"
            << c.original.height();
    }
    EXPECT_EQ(QVBatchSettingsResizing::convertSizeFromValue("1920x1080"), QSizeF(1920, 1080));
    // Three parts are no size; the answer is 0x0 rather than the first two numbers.
    EXPECT_EQ(QVBatchSettingsResizing::convertSizeFromValue("1x2x3"), QSizeF(0, 0));
}

// copy() makes a new user preset: type 2, the name "Unknown" and a fresh uuid on each call.
// deepCopy() keeps type, name and uuid. Both must give setting records of their own.
TEST(QVBatchPreset, CopyIsANewIndependentUserPreset)
{
    auto original = QVBatchPreset::initWithDic(validDic());
    ASSERT_TRUE(original);
    original->setName("Web");
    // The type is moved away from 2 first; otherwise the check for 2 in the copy could not tell a
    // reset from a copied value.
    original->setType(1);
    const auto copy = original->copy();
    EXPECT_EQ(copy->type(), 2);
    EXPECT_EQ(copy->version(), 1);
    EXPECT_EQ(copy->name(), "Unknown");
    EXPECT_NE(copy->uuid(), original->uuid());
    EXPECT_FALSE(copy->uuid().isEmpty());
    EXPECT_NE(copy->uuid(), original->copy()->uuid());
    EXPECT_EQ(copy->serialize().value("format"), original->serialize().value("format"));

    // Changes reach all four records and the nested base entry. A record shared between the two
    // presets would show up in the original's values below.
    copy->naming()->base()->setType(3);
    copy->naming()->setSuffix(std::make_shared<QVBatchName>(2, QString("x")));
    copy->format()->setQuality(0.1);
    copy->resizing()->setValue(QString("10"));
    copy->saving()->setPath(QString("/tmp"));
    EXPECT_EQ(original->naming()->base()->type(), 1u);
    EXPECT_FALSE(original->naming()->suffix());
    EXPECT_DOUBLE_EQ(original->format()->quality(), 0.7);
    EXPECT_EQ(original->resizing()->value(), QString("1200"));
    EXPECT_FALSE(original->saving()->path());

    const auto same = original->deepCopy();
    EXPECT_EQ(same->uuid(), original->uuid());
    EXPECT_EQ(same->name(), "Web");
    EXPECT_EQ(same->type(), 1);
    EXPECT_NE(same->naming(), original->naming());
    EXPECT_EQ(same->serialize(), original->serialize());
}

TEST(QVBatchPreset, TheEngineReadsResizingAndColorSpace)
{
    auto preset = QVBatchPreset::initWithDic(validDic());
    ASSERT_TRUE(preset);
    // A base-class reference to the same object, so the calls must reach the preset's own answers,
    // and later changes made through preset are visible here.
    const QVProcessingBatchPreset& engine = *preset;
    EXPECT_EQ(engine.resizingValue(), QString("1200"));
    EXPECT_EQ(engine.evaluateFitSize(QSizeF(4000, 3000)), QSizeF(1200, 900));
    EXPECT_EQ(engine.colorSpace(), 2);
    // Records may be set to null. The engine side then has to answer with an unset value and 0x0
    // instead of dereferencing, and serialize() leaves the missing record out.
    preset->setResizing(nullptr);
    preset->setFormat(nullptr);
    EXPECT_FALSE(engine.resizingValue());
    EXPECT_EQ(engine.evaluateFitSize(QSizeF(4000, 3000)), QSizeF(0, 0));
    EXPECT_FALSE(preset->serialize().contains("format"));
}

} // namespace
