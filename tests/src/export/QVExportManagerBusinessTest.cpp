/*
 * Runs preset-driven exports through QVExportManagerBusiness with a fake engine that answers a
 * photo only when the test tells it to, while the output files are really written to temporary
 * folders. The helper run() prepares the paths, sets the preset, starts the export, answers each
 * photo in list order and waits for "finish" in the updater's log. Tests then look at the names
 * written, the questions asked and the requests the engine received. Cases that need control in
 * the middle of an export, such as cancelling or an open question, drive the manager step by step
 * instead.
 */
#include "export/QVExportManagerBusiness.h"
#include "export/batch/QVBatchNamingUIDatasource.h"
#include "export/batch/QVBatchPreset.h"
#include "vexa/engine/QVColour.h"

#include "ExportFakes.h"
#include "PhotoFixtures.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Builds a preset from a folder, a file type and up to two name parts, the first being the base
// and the second the suffix. Each part is a kind and an optional text. In the tests below kind 1
// yields the source's name, kind 2 the given text and kind 3 a counter starting at the text, so
// {2, "Trip"}, {3, "1"} gives Trip_1, Trip_2 and so on.
std::shared_ptr<QVBatchPreset> preset(const QString& type, std::optional<QString> folder,
                                      QList<std::pair<quint64, std::optional<QString>>> base, bool overwrite = false)
{
    auto p = std::make_shared<QVBatchPreset>();
    auto saving = std::make_shared<QVBatchSettingsSaving>();
    saving->setPath(folder);
    saving->setShouldOverwriteWithoutWarning(overwrite);
    p->setSaving(saving);
    auto naming = std::make_shared<QVBatchSettingsNaming>();
    if (!base.isEmpty())
        naming->setBase(std::make_shared<QVBatchName>(base[0].first, base[0].second));
    if (base.size() > 1)
        naming->setSuffix(std::make_shared<QVBatchName>(base[1].first, base[1].second));
    p->setNaming(naming);
    auto format = std::make_shared<QVBatchSettingsFormat>();
    format->setExportType(type);
    format->setQuality(0.9);
    format->setColorSpace(2);
    p->setFormat(format);
    return p;
}

class BusinessManagerTest : public ::testing::Test {
protected:
    QDir photos{vantorel::test::makeTempDir("photos")};
    QDir out{vantorel::test::makeTempDir("out")};
    QDir desktop{vantorel::test::makeTempDir("desktop")};
    RecordingHost host;
    RecordingUpdater updater;
    std::shared_ptr<FakeExportEngine> engine = std::make_shared<FakeExportEngine>();
    // A fixed clock, so a name can never depend on when the test runs.
    QVBatchNamingUIDatasource naming{[] { return QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)); }};
    QStringList asked;
    QVAlertResult answer = QVAlertResultCreateNew;
    bool applyToAll = false;
    // Declared last so that it is destroyed first: it was given raw pointers to host, naming and
    // updater.
    std::unique_ptr<QVExportManagerBusiness> manager;

    void SetUp() override
    {
        QVExportManagerBusiness::Collaborators c;
        c.host = &host;
        c.engine = engine;
        c.naming = &naming;
        c.defaultExportDirectory = desktop.path();
        // Reads answer and applyToAll when a collision happens, so a test can change them without
        // building a new manager.
        c.collisionAlert = [this](const QString& name, bool* all) {
            asked << name;
            *all = applyToAll;
            return answer;
        };
        // With a single photo in flight, photos are handled in list order, which lets tests
        // compare names and questions without sorting.
        c.photosInFlight = 1;
        manager = std::make_unique<QVExportManagerBusiness>(c);
        manager->setProgressUpdater(&updater);
    }
    QStringList sources(int n)
    {
        QStringList list;
        for (int i = 0; i < n; ++i) {
            list << photos.filePath(QStringLiteral("p%1.jpg").arg(i));
            fixtures::writePhoto(list.last(), 24, 16);
        }
        return list;
    }
    void run(const QStringList& paths, std::shared_ptr<QVBatchPreset> p)
    {
        // A "finish" left from an earlier run would end the wait below at once.
        updater.events.clear();
        manager->prepareExportPaths(paths);
        manager->setPreset(p);
        manager->exportWithType(0);
        // Polled, because with one photo in flight the request for the next photo comes only after
        // the previous one has been handled.
        for (const QString& path : paths)
            ASSERT_TRUE(waitUntil([&] { return engine->complete(path); })) << path.toStdString();
        ASSERT_TRUE(waitUntil([&] { return updater.events.contains("finish"); }));
    }
    QStringList names() const
    {
        QStringList n;
        for (const QString& p : manager->exportedPaths())
            n << QFileInfo(p).fileName();
        return n;
    }
};

TEST_F(BusinessManagerTest, NamesStepsAndDepthOfAPresetExport)
{
    const QStringList three = sources(3);
    run(three, preset("public.jpeg", out.path(), {{2, "Trip"}, {3, "1"}}));
    // Three photos give four steps, since the count begins at 0/3 before any photo is done.
    EXPECT_EQ(updater.events, (QStringList{"start", "0/3", "1/3", "2/3", "3/3", "finish"}));
    EXPECT_EQ(names(), (QStringList{"Trip_1.jpeg", "Trip_2.jpeg", "Trip_3.jpeg"}));
    ASSERT_EQ(engine->requests.size(), 3);
    EXPECT_EQ(engine->requests[0].colorDepth, 8u);
    EXPECT_TRUE(engine->requests[0].preset);
    EXPECT_EQ(host.tracked.size(), 1);
}

TEST_F(BusinessManagerTest, A16BitPackBitsTIFFPresetBlendsAndWritesAt16)
{
    auto p = preset("public.tiff", out.path(), {{1, {}}});
    auto tiff = std::make_shared<QVBatchTiffImageProperties>();
    tiff->setCompressionType(QVBatchTitledValue{"PackBits", 32773});
    tiff->setDepth(QVBatchTitledValue{"16 Bits", 16});
    p->format()->setTiffImageProperties(tiff);
    run(sources(1), p);
    // The depth is checked twice: in the request made to the engine and, below, in the file
    // itself. A file with 16 bits could otherwise hide a blend done at 8.
    EXPECT_EQ(engine->requests[0].colorDepth, 16u);
    ASSERT_EQ(names(), QStringList{"p0.tiff"});
    const fixtures::ReadBack back = fixtures::readBack(manager->exportedPaths()[0]);
    EXPECT_EQ(back.bits, 16);
    EXPECT_EQ(back.tiffCompression, 32773);
    // Colour space 2 is what preset() sets, so the file must carry that profile.
    EXPECT_EQ(back.icc, qvcolour::iccProfile(2));
}

TEST_F(BusinessManagerTest, WithoutAFolderTheDesktopServesThisExportOnly)
{
    auto p = preset("public.png", std::nullopt, {{1, {}}});
    run(sources(1), p);
    EXPECT_EQ(QFileInfo(manager->exportedPaths()[0]).path(), desktop.path());
    // The fallback folder must not be stored in the preset, or a later export with the same preset
    // would be tied to it.
    EXPECT_FALSE(p->saving()->path().has_value());
}

TEST_F(BusinessManagerTest, ADesktopFolderThatDoesNotExistYetIsMade)
{
    // SetUp has already handed over this path, so the manager has to create the folder when it
    // writes.
    ASSERT_TRUE(desktop.removeRecursively());
    run(sources(2), preset("public.jpeg", std::nullopt, {{1, {}}}));
    EXPECT_TRUE(manager->failures().isEmpty());
    ASSERT_EQ(manager->exportedPaths().size(), 2);
    for (const QString& written : manager->exportedPaths())
        EXPECT_TRUE(QFileInfo(written).isFile() && QFileInfo(written).path() == desktop.path()) << written.toStdString();
}

TEST_F(BusinessManagerTest, CollisionsByOverwriteChoiceAndAnswer)
{
    const struct {
        const char* name;
        bool overwriteWithoutWarning;
        QVAlertResult answer;
        bool applyToAll;
        int questions;
        QStringList written;
    } cases[] = {
        {"overwrite without warning", true, QVAlertResultCreateNew, false, 0, {"p0.jpeg", "p1.jpeg"}},
        {"create new asks each time", false, QVAlertResultCreateNew, false, 2, {"p0_2.jpeg", "p1_2.jpeg"}},
        {"create new for all asks once", false, QVAlertResultCreateNew, true, 1, {"p0_2.jpeg", "p1_2.jpeg"}},
        {"overwrite asks", false, QVAlertResultOverwrite, false, 2, {"p0.jpeg", "p1.jpeg"}},
    };
    const QStringList two = sources(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Files of the previous row must go: a leftover p0_2.jpeg would push the next new name to
        // p0_3.jpeg.
        out.removeRecursively();
        out.mkpath(".");
        for (const char* n : {"p0.jpeg", "p1.jpeg"}) {
            QFile f(out.filePath(n));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // Three bytes mark the older file; a real JPEG is never that small, so the size tells
            // which of the two is there.
            f.write("old");
        }
        asked.clear();
        answer = c.answer;
        applyToAll = c.applyToAll;
        run(two, preset("public.jpeg", out.path(), {{1, {}}}, c.overwriteWithoutWarning));
        EXPECT_EQ(asked.size(), c.questions);
        EXPECT_EQ(names(), c.written);
        // Both sides are booleans: the old file must remain exactly when the first photo was
        // written under another name.
        EXPECT_EQ(QFileInfo(out.filePath("p0.jpeg")).size() == 3, c.written[0] != "p0.jpeg");
    }
}

TEST_F(BusinessManagerTest, ACollisionQuestionWaitsForTheOneAlreadyOpen)
{
    // The modal alert's event loop delivers the second photo while the first
    // question is up: it must be asked after, not on top of it.
    const QStringList two = sources(2);
    for (const char* n : {"p0.jpeg", "p1.jpeg"}) {
        QFile f(out.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    int open = 0, mostOpen = 0;
    QVExportManagerBusiness::Collaborators c;
    c.host = &host;
    c.engine = engine;
    c.naming = &naming;
    c.defaultExportDirectory = desktop.path();
    // Two in flight are needed so that the second photo is already requested when the first
    // question opens.
    c.photosInFlight = 2;
    c.collisionAlert = [&](const QString& name, bool* all) {
        asked << name;
        // Records the deepest nesting of questions; a second one opened inside the first would
        // make it 2.
        mostOpen = std::max(mostOpen, ++open);
        engine->complete(two[1]);
        // The condition is never true, so this just runs the event loop for 150 ms and lets the
        // second photo's result arrive while the question is open.
        waitUntil([] { return false; }, 150);
        --open;
        *all = false;
        return QVAlertResultCreateNew;
    };
    manager = std::make_unique<QVExportManagerBusiness>(c);
    // The new manager replaces the one from SetUp and has to be given the updater again.
    manager->setProgressUpdater(&updater);
    manager->prepareExportPaths(two);
    manager->setPreset(preset("public.jpeg", out.path(), {{1, {}}}));
    manager->exportWithType(0);
    ASSERT_TRUE(waitUntil([&] { return engine->complete(two[0]); }));
    ASSERT_TRUE(waitUntil([&] { return updater.events.contains("finish"); }));
    EXPECT_EQ(mostOpen, 1) << "a question opened over an unanswered one";
    EXPECT_EQ(asked, (QStringList{"p0.jpeg", "p1.jpeg"}));
    QStringList written = names();
    // With two photos in flight the order of writing is not fixed, so the names are sorted first.
    written.sort();
    EXPECT_EQ(written, (QStringList{"p0_2.jpeg", "p1_2.jpeg"}));
}

TEST_F(BusinessManagerTest, NamesWithoutACounterNeverOverwriteEachOther)
{
    // Also with overwrite-without-warning: the second photo gets a free name.
    run(sources(2), preset("public.jpeg", out.path(), {{2, "Same"}}, true));
    // The name is taken by this same export and not by an older file, so there is nothing to ask
    // and the second photo is simply numbered.
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(names(), (QStringList{"Same.jpeg", "Same_2.jpeg"}));
}

TEST_F(BusinessManagerTest, PresetTextStaysInsideTheFolder)
{
    const struct {
        QString text;
        // Separators are dropped and dots kept, so "../../escape" becomes "....escape". A text of
        // "." or ".." alone would name a folder, and the source's name is used instead.
        QString written;
    } cases[] = {{"../../escape", "....escape.jpeg"}, {"..", "p0.jpeg"}, {".", "p0.jpeg"}, {"a/b", "ab.jpeg"}};
    const QStringList one = sources(1);
    for (const auto& c : cases) {
        // Two rows both write p0.jpeg, so the folder is emptied to keep them from colliding.
        out.removeRecursively();
        out.mkpath(".");
        run(one, preset("public.jpeg", out.path(), {{2, c.text}}));
        ASSERT_EQ(manager->exportedPaths().size(), 1) << c.text.toStdString();
        EXPECT_EQ(QFileInfo(manager->exportedPaths()[0]).path(), out.path()) << c.text.toStdString();
        EXPECT_EQ(names(), QStringList{c.written}) << c.text.toStdString();
    }
}

TEST_F(BusinessManagerTest, AnEmptyListFinishesAfterStepZero)
{
    manager->prepareExportPaths({});
    manager->setPreset(preset("public.jpeg", out.path(), {{1, {}}}));
    manager->exportWithType(0);
    // Checked without waiting: with no photo to request, the export ends within the call.
    EXPECT_EQ(updater.events, (QStringList{"start", "0/0", "finish"}));
}

TEST_F(BusinessManagerTest, CancelStopsTheRunningExport)
{
    const QStringList two = sources(2);
    manager->prepareExportPaths(two);
    manager->setPreset(preset("public.jpeg", out.path(), {{1, {}}}));
    manager->exportWithType(0);
    manager->cancelProcessing();
    EXPECT_EQ(engine->cancels, 1);
    const QStringList before = updater.events;
    // The engine still holds the request and answers after the cancel, as a slow renderer would.
    ASSERT_TRUE(engine->complete(two[0]));
    // Gives a wrongly accepted result 200 ms to show itself as a new event or a file.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(updater.events, before);
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
}

} // namespace
