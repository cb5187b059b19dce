/*
 * Tests QVExportManager from the save panel to the files written, the share or the upload. A fake
 * engine holds each request until the test completes it, so the tests decide the order, the
 * failures and the moment of a cancel, while the images are really encoded and read back. Most
 * tests start an export, answer its photos, wait until the updater's log holds "finish" or
 * "cancel", and then compare names, failures and events. That log is shared by the managers a test
 * makes, so it has to be cleared before a second wait on it.
 */
#include "export/QVExportManager.h"
#include "export/saving/QVImagePropertyKeys.h"
#include "export/share/QVShareTempFolder.h"

#include "ExportFakes.h"
#include "PhotoFixtures.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/mount.h>

namespace {

// A scripted collision alert: answers in turn, counts the questions.
struct ScriptedAlert {
    QVAlertResult answer = QVAlertResultCreateNew;
    bool applyToAll = false;
    QStringList asked;
    // The returned function keeps a pointer to this object, so the object must outlive the manager
    // using it. Assigning new values to the same object changes the answers of functions already
    // handed out.
    QVExportManager::CollisionAlert function()
    {
        return [this](const QString& name, bool* all) {
            asked << name;
            *all = applyToAll;
            return answer;
        };
    }
};

class ExportManagerTest : public ::testing::Test {
protected:
    QDir photos{vantorel::test::makeTempDir("photos")};
    QDir out{vantorel::test::makeTempDir("out")};
    RecordingHost host;
    FakeSharingRegistry shares;
    RecordingUpdater updater;
    std::shared_ptr<FakeExportEngine> engine = std::make_shared<FakeExportEngine>();
    ScriptedAlert alert;
    QStringList smugMugHandOvers;
    // Last member, so it is destroyed before the host, registry, updater and alert that it points
    // to.
    std::unique_ptr<QVExportManager> manager;

    void SetUp() override { manager = make(); }

    // Builds a manager on the fixture's shared fakes. An empty collisionAlert selects the scripted
    // one; a test passes its own when it needs to act while a question is open.
    std::unique_ptr<QVExportManager> make(int inFlight = QVExportManager::kDefaultPhotosInFlight,
                                          QVExportManager::CollisionAlert collisionAlert = {})
    {
        QVExportManager::Collaborators c;
        c.host = &host;
        c.shares = &shares;
        c.engine = engine;
        c.collisionAlert = collisionAlert ? collisionAlert : alert.function();
        c.smugMug = [this](const QString& file, const QString&) { smugMugHandOvers << file; };
        c.photosInFlight = inFlight;
        auto made = std::make_unique<QVExportManager>(c);
        made->setProgressUpdater(&updater);
        return made;
    }

    QString photo(const QString& name, int dpi = 0)
    {
        const QString path = photos.filePath(name);
        // Names may contain a subfolder, as in x/a.jpg, which has to exist before the photo is
        // written.
        QDir().mkpath(QFileInfo(path).path());
        fixtures::writePhoto(path, 24, 16, dpi);
        return path;
    }
    void existing(const QString& name)
    {
        QFile file(out.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    // An empty output folder but for an older file of each name.
    void freshOutHolding(const QStringList& olderFiles)
    {
        out.removeRecursively();
        out.mkpath(".");
        for (const QString& n : olderFiles)
            existing(n);
    }
    // existing() writes three bytes and no encoded image is that small, so the size alone tells an
    // older file from an exported one.
    bool isOld(const QString& name) const { return QFileInfo(out.filePath(name)).size() == 3; }
    // Matches whole log entries, so "dialog-cancel" does not count as an end.
    bool ended() const { return updater.events.contains("finish") || updater.events.contains("cancel"); }
    // Completes the photos in the given order, waiting for each to be requested. A photo that is
    // requested only after a later one in the list has been answered would time out, so the order
    // must fit the number in flight.
    void answerAll(const QStringList& paths)
    {
        for (const QString& p : paths)
            ASSERT_TRUE(waitUntil([&] { return engine->complete(p); })) << p.toStdString();
    }
    // Exports into the folder and returns once the export has ended. The log must hold no earlier
    // ending, or the last wait passes too soon.
    void exportToFolder(const QStringList& paths)
    {
        manager->exportToDisk(paths, out.path(), QVImageExportOptions::defaultOptions());
        answerAll(paths);
        ASSERT_TRUE(waitUntil([&] { return ended(); }));
    }
    QStringList names(const QStringList& paths) const
    {
        QStringList n;
        for (const QString& p : paths)
            n << QFileInfo(p).fileName();
        return n;
    }
};

TEST_F(ExportManagerTest, CollisionMatrix)
{
    // With "apply to all" the question for a.jpeg settles b.jpeg and c.jpeg as well, hence one
    // question instead of three. Creating new names keeps the old files, and overwriting replaces
    // them.
    const struct {
        const char* name;
        QVAlertResult answer;
        bool applyToAll;
        int questions;
        QStringList written;
        bool oldKept;
    } cases[] = {
        {"create new, every collision asks", QVAlertResultCreateNew, false, 3, {"a_2.jpeg", "b_2.jpeg", "c_2.jpeg"}, true},
        {"create new for all asks once", QVAlertResultCreateNew, true, 1, {"a_2.jpeg", "b_2.jpeg", "c_2.jpeg"}, true},
        {"overwrite, every collision asks", QVAlertResultOverwrite, false, 3, {"a.jpeg", "b.jpeg", "c.jpeg"}, false},
        {"overwrite all asks once", QVAlertResultOverwrite, true, 1, {"a.jpeg", "b.jpeg", "c.jpeg"}, false},
    };
    const QStringList sources{photo("a.jpg"), photo("b.jpg"), photo("c.jpg")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset, files such as a_2.jpeg from the row before would shift the next
        // numbers to a_3.jpeg.
        freshOutHolding({"a.jpeg", "b.jpeg", "c.jpeg"});
        // Assigned in place, so the pointer inside the alert function stays valid.
        alert = {c.answer, c.applyToAll, {}};
        updater.events.clear();
        manager = make(1); // one at a time: the questions come in list order
        manager->exportWithType(0); // sets the counter; no paths, so nothing runs
        manager->setPaths(sources);
        exportToFolder(sources);
        EXPECT_EQ(alert.asked.size(), c.questions);
        EXPECT_EQ(names(manager->exportedPaths()), c.written);
        EXPECT_EQ(isOld("a.jpeg"), c.oldKept);
        EXPECT_EQ(updater.events.last(), "finish");
    }
}

TEST_F(ExportManagerTest, CollisionQuestionsComeOneAtATimeWhileOtherPhotosArrive)
{
    // The real alert is modal: its event loop delivers the other photos'
    // results while it waits. Each must wait for the answer, not open a second
    // alert over the first.
    const struct {
        const char* name;
        bool applyToAll;
        QStringList asked;
        QStringList written;
    } cases[] = {
        {"every collision asks, in list order", false, {"a.jpeg", "b.jpeg", "c.jpeg"}, {"a_2.jpeg", "b_2.jpeg", "c_2.jpeg"}},
        {"the first answer for all is the only question", true, {"a.jpeg"}, {"a_2.jpeg", "b_2.jpeg", "c_2.jpeg"}},
    };
    const QStringList sources{photo("a.jpg"), photo("b.jpg"), photo("c.jpg")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshOutHolding({"a.jpeg", "b.jpeg", "c.jpeg"});
        updater.events.clear();
        int open = 0, mostOpen = 0;
        QStringList asked;
        // All three photos are in flight, so the other two can be answered while the first
        // question is still open.
        manager = make(3, [&](const QString& name, bool* all) {
            asked << name;
            // Counts nested questions: 1 means that none was opened before the previous one had
            // returned.
            mostOpen = std::max(mostOpen, ++open);
            for (const QString& p : sources)
                engine->complete(p); // the others arrive while the question is up
            // Never true, so it spins the event loop for 150 ms, as a modal dialog would, and
            // delivers the results just completed.
            waitUntil([] { return false; }, 150);
            --open;
            *all = c.applyToAll;
            return QVAlertResultCreateNew;
        });
        manager->exportToDisk(sources, out.path(), QVImageExportOptions::defaultOptions());
        // Only the first photo is answered here; the alert answers the rest from inside its
        // question.
        ASSERT_TRUE(waitUntil([&] { return engine->complete(sources[0]); }));
        ASSERT_TRUE(waitUntil([&] { return ended(); }));
        EXPECT_EQ(mostOpen, 1) << "a question opened over an unanswered one";
        EXPECT_EQ(asked, c.asked);
        QStringList written = names(manager->exportedPaths());
        // With several photos in flight the writing order may vary, but the order of the questions
        // above may not.
        written.sort();
        EXPECT_EQ(written, c.written);
        EXPECT_TRUE(isOld("a.jpeg") && isOld("b.jpeg") && isOld("c.jpeg"));
    }
}

TEST_F(ExportManagerTest, NeverOverwritesAFileItHasJustWritten)
{
    // Same base name from two folders; the first collision with an older
    // file is answered "Overwrite, apply to all".
    existing("a.jpeg");
    alert = {QVAlertResultOverwrite, true, {}};
    manager = make(1);
    const QStringList sources{photo("x/a.jpg"), photo("y/a.jpg")};
    exportToFolder(sources);
    // The first photo replaces the older a.jpeg. The second meets a file of this export, so it is
    // numbered despite "Overwrite" for all, and no question is asked.
    EXPECT_EQ(names(manager->exportedPaths()), (QStringList{"a.jpeg", "a_2.jpeg"}));
    EXPECT_FALSE(isOld("a.jpeg"));
    EXPECT_EQ(alert.asked.size(), 1);
}

TEST_F(ExportManagerTest, SinglePhotoSaveWritesTheChosenFileWithoutAsking)
{
    const QString source = photo("one.jpg");
    // A fitting extension is kept as typed, even in capitals. A missing one is added, and one that
    // does not fit the type stays as part of the name, so wrong.png saved as TIFF becomes
    // wrong.png.tiff.
    const struct {
        const char* chosen;
        QString type;
        const char* written;
    } cases[] = {
        {"kept.jpeg", "public.jpeg", "kept.jpeg"},
        {"kept.JPG", "public.jpeg", "kept.JPG"},
        {"noext", "public.jpeg", "noext.jpeg"},
        {"wrong.png", "public.tiff", "wrong.png.tiff"},
    };
    for (const auto& c : cases) {
        existing(c.chosen);
        manager = make();
        // The second argument is a file path here, not a folder: with one photo the chosen name
        // itself is the destination.
        manager->exportToDisk({source}, out.filePath(c.chosen), QVImageExportOptions::defaultOptionsWithType(c.type));
        answerAll({source});
        // Waits on the new manager's own result, because the log still holds the previous row's
        // "finish".
        ASSERT_TRUE(waitUntil([&] { return manager->exportedPaths().size() == 1; }));
        EXPECT_EQ(names(manager->exportedPaths()), QStringList{c.written}) << c.chosen;
        // Reading the image back shows that the three old bytes were replaced by a complete
        // picture where the names are the same.
        EXPECT_EQ(fixtures::readBack(out.filePath(c.written)).width, 24) << c.chosen;
    }
    EXPECT_TRUE(alert.asked.isEmpty());
}

TEST_F(ExportManagerTest, ResolutionRules)
{
    // The last row has no resolution in its source and gets 72; the JPEG's own 300 is carried
    // over.
    const struct {
        const char* name;
        int sourceDpi;
        double written;
    } cases[] = {
        {"photo.dng", 300, 240}, // RAW by name: 240 whatever it says
        {"dpi300.jpg", 300, 300},
        {"plain.tif", 0, 72},
    };
    for (const auto& c : cases) {
        const QString source = photo(c.name, c.sourceDpi);
        if (c.sourceDpi)
            fixtures::addCameraMetadata(source, c.sourceDpi);
        manager = make();
        exportToFolder({source});
        ASSERT_EQ(manager->exportedPaths().size(), 1) << c.name;
        // The tolerance allows for rounding when the resolution is stored in or read from the
        // file.
        EXPECT_NEAR(fixtures::readBack(manager->exportedPaths()[0]).xdpi, c.written, 0.5) << c.name;
        // Cleared after the checks so that the next row's exportToFolder really waits for its own
        // ending.
        updater.events.clear();
    }
}

TEST_F(ExportManagerTest, TheUsersTIFFCompressionAndQualityAreWritten)
{
    const QString source = photo("nometa.jpg");
    // The compression sits inside the nested TIFF map, while the quality is a top-level key; both
    // must get through to saving.
    QVariantMap params{{QVImageProperty::TIFF, QVariantMap{{"Compression", QVTIFFCompressionPackBits}}},
                       {QVImageProperty::LossyCompressionQuality, 0.3}};
    manager->exportToDisk({source}, out.path(), QVImageExportOptions::imageExportOptionsWithDepth(0, "public.tiff", params));
    answerAll({source});
    ASSERT_TRUE(waitUntil([&] { return ended(); }));
    ASSERT_EQ(manager->exportedPaths().size(), 1);
    EXPECT_EQ(fixtures::readBack(manager->exportedPaths()[0]).tiffCompression, QVTIFFCompressionPackBits);
    // Looks at the computed properties directly, since the quality cannot be read back from a
    // finished file.
    const QVariantMap props = QVExportManager::propertiesForSaving(source, QVImageExportOptions::imageExportOptionsWithDepth(0, "public.jpeg", params));
    EXPECT_DOUBLE_EQ(props.value(QVImageProperty::LossyCompressionQuality).toDouble(), 0.3);
    EXPECT_EQ(props.value(QVImageProperty::Depth).toInt(), 8); // the source's depth, not the panel's 0
}

TEST_F(ExportManagerTest, AnEmptyListDoesNothing)
{
    int dialogs = 0;
    QVExportManager::Collaborators c;
    c.host = &host;
    c.engine = engine;
    c.exportDialog = [&](const QStringList&, QVVantorelHelpers::ExportDialogCompletion) {
        ++dialogs;
        return std::shared_ptr<QVExportOptionsAccessory>();
    };
    QVExportManager empty(c);
    empty.setProgressUpdater(&updater);
    EXPECT_FALSE(empty.prepareExportPaths({}));
    // Covers disk, mail and SmugMug: with no paths none of them may open a panel, log a step or
    // record an event.
    for (QVExportType type : {0u, 2u, 6u})
        empty.exportWithType(type);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(updater.events.isEmpty());
    EXPECT_TRUE(host.tracked.isEmpty());
}

TEST_F(ExportManagerTest, TheSavePanelsAnswerStartsOrCancels)
{
    const QStringList two{photo("p.jpg"), photo("q.jpg")};
    // Keeps the panel's completion, so the test can play the user's answer after exportWithType
    // has returned.
    QVVantorelHelpers::ExportDialogCompletion pending;
    QStringList dialogPaths;
    QVExportManager::Collaborators c;
    c.host = &host;
    c.engine = engine;
    c.exportDialog = [&](const QStringList& paths, QVVantorelHelpers::ExportDialogCompletion completion) {
        dialogPaths = paths;
        pending = completion;
        return std::shared_ptr<QVExportOptionsAccessory>();
    };
    QVExportManager panelled(c);
    panelled.setProgressUpdater(&updater);
    panelled.prepareExportPaths(two);
    panelled.exportWithType(0);
    ASSERT_TRUE(pending);
    // A first argument of 0 means that the panel was dismissed; nothing has started, so the log
    // gets "dialog-cancel" and not "cancel".
    pending(0, {}, {}, "public.png", 0, {});
    EXPECT_EQ(updater.events, QStringList{"dialog-cancel"});
    EXPECT_FALSE(host.exporting);

    // The paths are not prepared again: dismissing the panel must leave them in place for another
    // try.
    panelled.exportWithType(0);
    // For several photos the folder in the third argument is used, and the file URL stays empty.
    pending(1, QUrl(), QUrl::fromLocalFile(out.path()), "public.png", 0, {});
    answerAll(two);
    ASSERT_TRUE(waitUntil([&] { return ended(); }));
    QStringList written = names(panelled.exportedPaths()); // in the order written, which the writers decide
    written.sort();
    EXPECT_EQ(written, (QStringList{"p.png", "q.png"}));
}

TEST_F(ExportManagerTest, TheAccessoryLivesUntilThePanelHasClosedAndTakesTheDelegate)
{
    struct Delegate : QVExportOptionsViewDelegate {
        void advancedSettingsOptionDidSelectWithImageProperties(const QVariantMap&) override {}
    } delegate;
    struct Accessory : QVExportOptionsAccessory, QVExportOptionsDelegating {
        void addViewToSavePanel(QFileDialog*) override {}
        QString type() const override { return "public.png"; }
        int depth() const override { return 0; }
        QVariantMap imageProperties() const override { return {}; }
        void setDelegate(QVExportOptionsViewDelegate* d) override { given = d; }
        QVExportOptionsViewDelegate* given = nullptr;
    };
    // A weak pointer shows how long the accessory lives without keeping it alive itself.
    std::weak_ptr<Accessory> made;
    QVVantorelHelpers::ExportDialogCompletion pending;
    QVExportManager::Collaborators c;
    c.host = &host;
    c.engine = engine;
    c.exportDialog = [&](const QStringList&, QVVantorelHelpers::ExportDialogCompletion completion) {
        auto accessory = std::make_shared<Accessory>();
        made = accessory;
        pending = completion;
        // After this return the manager's side holds the last strong reference, so the accessory
        // survives only if it is kept there.
        return accessory;
    };
    QVExportManager panelled(c);
    // Set before the panel opens, because the delegate is passed on to the accessory when that is
    // created.
    panelled.setExportOptionDelegate(&delegate);
    panelled.prepareExportPaths({photo("kept.jpg")});
    panelled.exportWithType(0);
    ASSERT_FALSE(made.expired());
    EXPECT_EQ(made.lock()->given, &delegate);
    pending(0, {}, {}, "public.png", 0, {});
    // The panel's answer must also release the accessory; one kept longer would outlast its panel.
    EXPECT_TRUE(made.expired());
}

TEST_F(ExportManagerTest, ShareReportsEveryStepThenOpensTheService)
{
    const struct {
        QVExportType type;
        QString service;
        QString text;
    } cases[] = {{2, kQVSharingServiceNameComposeEmail, "#vantorel"}, {1, kQVSharingServiceNamePostImageOnFlickr, ""}};
    // Three photos against two in flight, so the last request is made only after one of the first
    // two has been answered.
    const QStringList three{photo("s1.jpg"), photo("s2.jpg"), photo("s3.jpg")};
    for (const auto& c : cases) {
        auto service = shares.add(c.service);
        updater.events.clear();
        manager->prepareExportPaths(three);
        manager->exportWithType(c.type);
        answerAll({three[1], three[0], three[2]}); // out of order within the photos in flight
        ASSERT_TRUE(waitUntil([&] { return ended(); }));
        // Steps count the photos done, not their positions, so answering the second photo first
        // still logs 1/3.
        EXPECT_EQ(updater.events, (QStringList{"start", "0/3", "1/3", "2/3", "3/3", "finish"}));
        EXPECT_EQ(service->performs, 1);
        EXPECT_EQ(service->items.size(), 3);
        // The files must be there while the service performs and gone afterwards, which the loop
        // below checks.
        EXPECT_TRUE(service->itemsExisted);
        EXPECT_EQ(service->text, c.text);
        for (const QString& item : service->items) {
            EXPECT_TRUE(QFileInfo(item).fileName().contains("_sharing"));
            EXPECT_FALSE(QFileInfo::exists(item)) << "removed after the share";
        }
    }
}

TEST_F(ExportManagerTest, SmugMugUploadsTheFirstPhotoFreshEachTime)
{
    const QStringList four{photo("m1.jpg"), photo("m2.jpg"), photo("m3.jpg"), photo("m4.jpg")};
    for (int round = 0; round < 2; ++round) {
        updater.events.clear();
        manager->prepareExportPaths(four);
        manager->exportWithType(6);
        // One request at once, for the first path, although four were prepared.
        EXPECT_EQ(engine->pendingPaths(), QStringList{four[0]});
        answerAll({four[0]});
        ASSERT_TRUE(waitUntil([&] { return ended(); }));
        // The total stays at four and no photo step is logged: after 0/4 the export goes straight
        // to "finish".
        EXPECT_EQ(updater.events, (QStringList{"start", "0/4", "finish"}));
    }
    ASSERT_EQ(smugMugHandOvers.size(), 2);
    // Each round must render into a new file, so an upload never picks up the result of an earlier
    // round.
    EXPECT_NE(smugMugHandOvers[0], smugMugHandOvers[1]);
    EXPECT_EQ(fixtures::readBack(smugMugHandOvers[1]).loader, "jpegload");
    ASSERT_EQ(host.tracked.size(), 2);
    // The recorded event names all four paths, even though one photo was handed over.
    EXPECT_EQ(host.tracked[0].paths.size(), 4);
}

TEST_F(ExportManagerTest, FinishesWhenAllAreHandledInAnyOrderWithABoundInFlight)
{
    QStringList five;
    for (int i = 0; i < 5; ++i)
        five << photo(QStringLiteral("o%1.jpg").arg(i));
    manager->exportToDisk(five, out.path(), QVImageExportOptions::defaultOptions());
    // The default limit lets two requests out at once; the other three wait until one is answered.
    EXPECT_EQ(engine->pendingCount(), 2);
    // Always answer the newest request first.
    for (int answered = 0; answered < 5; ++answered) {
        // After an answer the next request may take a moment, because the photo must first be
        // handled.
        ASSERT_TRUE(waitUntil([&] { return engine->pendingCount() > 0; }));
        ASSERT_TRUE(engine->complete(engine->pendingPaths().last()));
    }
    ASSERT_TRUE(waitUntil([&] { return ended(); }));
    EXPECT_LE(engine->maxPending, 2);
    EXPECT_EQ(manager->exportedPaths().size(), 5);
    EXPECT_EQ(updater.events.count("finish"), 1);
    EXPECT_EQ(updater.events.mid(0, 2), (QStringList{"start", "0/5"}));
    // The last step has to come before "finish", even with the answers given newest first.
    EXPECT_EQ(updater.events[updater.events.size() - 2], "5/5");
}

TEST_F(ExportManagerTest, CancelDropsLateResults)
{
    const QStringList three{photo("c1.jpg"), photo("c2.jpg"), photo("c3.jpg")};
    manager->exportToDisk(three, out.path(), QVImageExportOptions::defaultOptions());
    answerAll({three[0]});
    // Makes sure the first photo is completely done, so that the cancel falls in the middle of the
    // export.
    ASSERT_TRUE(waitUntil([&] { return updater.events.contains("1/3"); }));
    manager->cancelProcessing();
    EXPECT_EQ(engine->cancels, 1);
    EXPECT_FALSE(host.exporting);
    const QStringList before = updater.events;
    // The engine still answers a request that was pending at the cancel; the manager has to drop
    // that result.
    answerAll({three[1]});
    // The condition is always false, so this runs the event loop for the full 300 ms and gives a
    // late result time to do harm.
    waitUntil([&] { return engine->pendingCount() == 0 && false; }, 300);
    EXPECT_EQ(updater.events, before);
    EXPECT_FALSE(QFileInfo::exists(out.filePath("c2.jpeg")));
    EXPECT_TRUE(host.tracked.isEmpty());
}

TEST_F(ExportManagerTest, FailuresAreCountedNotReportedAsWritten)
{
    const QStringList three{photo("f1.jpg"), photo("f2.jpg"), photo("f3.jpg")};
    const QString gone = out.filePath("gone");
    QDir().mkpath(gone);
    manager->exportToDisk(three, gone, QVImageExportOptions::defaultOptions());
    // The folder existed when the export started, so the loss can only be noticed when a photo is
    // about to be written.
    QDir(gone).removeRecursively(); // the folder vanishes mid-export
    ASSERT_TRUE(waitUntil([&] { return engine->complete(three[0]); }));
    // An empty size makes the fake engine answer with a failure instead of an image.
    ASSERT_TRUE(waitUntil([&] { return engine->complete(three[1], QSize()); })); // the engine fails
    ASSERT_TRUE(waitUntil([&] { return engine->complete(three[2]); }));
    ASSERT_TRUE(waitUntil([&] { return ended(); }));
    EXPECT_TRUE(manager->exportedPaths().isEmpty());
    ASSERT_EQ(manager->failures().size(), 3);
    // Matched by source path, because the order of the failures is not fixed.
    for (const QVExportFailure& failure : manager->failures()) {
        if (failure.sourcePath == three[1])
            EXPECT_EQ(failure.reason, "engine failed");
        else // said of the folder, so the end view shows it once for both photos
            EXPECT_EQ(failure.reason, "The folder " + gone + " is gone");
    }
    // A failed photo still counts as a step; without that the export would never reach 3/3. A disk
    // export ends with "finish" even if every photo failed.
    EXPECT_EQ(updater.events, (QStringList{"start", "0/3", "1/3", "2/3", "3/3", "finish"}));
}

TEST_F(ExportManagerTest, AFullDiskIsAFailure)
{
    const QString small = out.filePath("small");
    QDir().mkpath(small);
    // Mounting needs privileges that many test environments lack, so the test is skipped there and
    // does not fail.
    if (mount("tmpfs", QFile::encodeName(small).constData(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    const QString source = photo("big.jpg");
    // Compression could shrink a simple picture enough to fit, and then the disk would not fill
    // up.
    const QVariantMap uncompressed{{QVImageProperty::TIFF, QVariantMap{{"Compression", QVTIFFCompressionNone}}}};
    manager->exportToDisk({source}, small, QVImageExportOptions::imageExportOptionsWithDepth(0, "public.tiff", uncompressed));
    // 600 by 400 is 240,000 pixels, far beyond 16 KB even at a single byte each.
    ASSERT_TRUE(waitUntil([&] { return engine->complete(source, QSize(600, 400)); }));
    ASSERT_TRUE(waitUntil([&] { return ended(); }));
    EXPECT_TRUE(manager->exportedPaths().isEmpty());
    EXPECT_EQ(manager->failures().size(), 1);
    // The system's reason, said of the folder; not our private temporary file.
    EXPECT_EQ(manager->failures().value(0).reason, "Cannot write into " + small + ": No space left on device");
    umount(QFile::encodeName(small).constData());
}

TEST_F(ExportManagerTest, ASharedPhotoThatFailedIsNotSharedAndAllFailingCancels)
{
    auto service = shares.add(kQVSharingServiceNameComposeEmail);
    const QStringList two{photo("e1.jpg"), photo("e2.jpg")};
    manager->prepareExportPaths(two);
    manager->exportWithType(2);
    ASSERT_TRUE(waitUntil([&] { return engine->complete(two[0], QSize()); }));
    ASSERT_TRUE(waitUntil([&] { return engine->complete(two[1], QSize()); }));
    ASSERT_TRUE(waitUntil([&] { return ended(); }));
    EXPECT_EQ(service->performs, 0);
    // With no file left to share, the service is not opened and the export ends in "cancel",
    // unlike a disk export whose photos all failed.
    EXPECT_EQ(updater.events.last(), "cancel");
    EXPECT_EQ(manager->failures().size(), 2);
}

} // namespace
