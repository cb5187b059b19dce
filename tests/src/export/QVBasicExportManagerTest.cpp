/*
 * Runs a QVBasicExportManager against a recording host, a fake registry of sharing services and an
 * updater that logs each call as a string, so a test can compare the whole log with an expected
 * list. The fixture gives every test its own manager and attaches the updater in SetUp. Progress,
 * finish, cancel and sharing are checked through what those fakes recorded, while the naming tests
 * use real temporary folders. The last test works on a QVShareTempFolder directly, without the
 * fixture.
 */
#include "export/QVBasicExportManager.h"
#include "export/share/QVShareTempFolder.h"

#include "ExportFakes.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class BasicManagerTest : public ::testing::Test {
protected:
    RecordingHost host;
    FakeSharingRegistry shares;
    RecordingUpdater updater;
    // Holds raw pointers to host and shares, so it is declared after them and is destroyed before
    // them.
    QVBasicExportManager manager{&host, &shares};

    void SetUp() override { manager.setProgressUpdater(&updater); }
};

void touch(const QString& path)
{
    QFile file(path);
    // A failed ASSERT returns from this helper only; the calling test is marked failed but runs
    // on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST_F(BasicManagerTest, ProgressStartsAtZeroAndNeverPassesTheCount)
{
    manager.setPaths({"/a.jpg", "/b.jpg"});
    manager.setParts(2);
    manager.setProcessingPart(0);
    manager.beginUpdateProgress();
    // Four updates for two parts: the first two log 1/2 and 2/2, the other two repeat 2/2 because
    // the count is capped at the number of parts.
    for (int i = 0; i < 4; ++i)
        manager.updateProgress();
    EXPECT_EQ(updater.events, (QStringList{"start", "0/2", "1/2", "2/2", "2/2", "2/2"}));
    EXPECT_TRUE(host.exporting);
    // An out-of-range part is clamped to the part count, so 9 becomes 2.
    manager.setProcessingPart(9);
    EXPECT_EQ(manager.processingPart(), 2u);
}

TEST_F(BasicManagerTest, FinishRecordsOneEventWithAllPathsAndTheType)
{
    manager.setPaths({"/a.jpg", "/b.jpg", "/c.jpg"});
    manager.setType(QVExportTypeSmugMug);
    // Set by hand because no export was begun here; otherwise the check that finishExport resets
    // the flag would prove nothing.
    host.exporting = true;
    manager.finishExport();
    ASSERT_EQ(host.tracked.size(), 1);
    EXPECT_EQ(host.tracked[0].paths.size(), 3);
    EXPECT_EQ(host.tracked[0].type, QVExportTypeSmugMug);
    EXPECT_FALSE(host.exporting);
    EXPECT_TRUE(host.exported);
    EXPECT_EQ(updater.events, QStringList{"finish"});
}

TEST_F(BasicManagerTest, CancelClearsPathsAndTellsTheUpdaterNothing)
{
    manager.setPaths({"/a.jpg"});
    host.exporting = true;
    manager.cancelProcessing();
    EXPECT_TRUE(manager.paths().isEmpty());
    EXPECT_FALSE(host.exporting);
    EXPECT_EQ(host.cancels, 1);
    // A direct cancel stays silent towards the updater, whereas a failed share logs "cancel".
    EXPECT_TRUE(updater.events.isEmpty());
}

TEST_F(BasicManagerTest, DuplicatePathTakesTheFirstFreeNumber)
{
    const QDir dir(vantorel::test::makeTempDir());
    touch(dir.filePath("photo.jpg"));
    touch(dir.filePath("photo_2.jpg"));
    touch(dir.filePath("photo"));
    // The number goes before the last extension only, so a.b.jpg gives a.b_2.jpg. With photo_2.jpg
    // taken, photo.jpg moves on to 3, but the bare name photo gets photo_2 since photo_2.jpg is a
    // different name. new.png is not on disk and still becomes new_2.png: the result is a new name
    // even when the given one is free.
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"photo.jpg", "photo_3.jpg"},
        {"photo", "photo_2"},
        {"a.b.jpg", "a.b_2.jpg"},
        {"new.png", "new_2.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(manager.duplicatePath(dir.filePath(c.path)), dir.filePath(c.expected)) << c.path;
}

TEST_F(BasicManagerTest, TempImagePathIsStablePerSource)
{
    const QString first = QVBasicExportManager::tempImagePath("/photos/a.jpg");
    EXPECT_EQ(first, QVBasicExportManager::tempImagePath("/photos/a.jpg"));
    EXPECT_NE(first, QVBasicExportManager::tempImagePath("/photos/b.jpg"));
    EXPECT_TRUE(first.endsWith(".jpg"));
    // The folder must already exist when the path is returned, so a caller can write to it at
    // once.
    EXPECT_TRUE(QFileInfo(QFileInfo(first).path()).isDir());
}

TEST_F(BasicManagerTest, SharesPassTextExceptToFlickrAndTheOutcomeEndsTheExport)
{
    const struct {
        QVExportType type;
        QString service;
        std::optional<QVError> answer;
        QString expectedText;
        QString expectedEnd;
    } cases[] = {
        {QVExportTypeFlickr, kQVSharingServiceNamePostImageOnFlickr, std::nullopt, QString(), "finish"},
        {QVExportTypeEmail, kQVSharingServiceNameComposeEmail, std::nullopt, "#vantorel", "finish"},
        {QVExportTypeFacebook, kQVSharingServiceNamePostOnFacebook, QVError("x", 1), "#vantorel", "cancel"},
        {QVExportTypeTwitter, kQVSharingServiceNamePostOnTwitter, std::nullopt, "#vantorel", "finish"},
    };
    for (const auto& c : cases) {
        auto service = shares.add(c.service);
        service->answer = c.answer;
        // The log grows across calls, so it is emptied for each row to leave just that row's
        // ending.
        updater.events.clear();
        manager.setPaths({"/a.jpg"});
        manager.shareSavedTempPaths({"/tmp/none.jpeg"}, c.type, "#vantorel");
        EXPECT_EQ(service->performs, 1) << c.service.toStdString();
        EXPECT_EQ(service->text, c.expectedText) << c.service.toStdString();
        EXPECT_EQ(updater.events, QStringList{c.expectedEnd}) << c.service.toStdString();
    }
}

TEST_F(BasicManagerTest, AnUnavailableServiceCancelsWithoutPerforming)
{
    auto service = shares.add(kQVSharingServiceNamePostOnTwitter, false);
    manager.shareSavedTempPaths({"/tmp/none.jpeg"}, QVExportTypeTwitter, "t");
    EXPECT_EQ(service->performs, 0);
    EXPECT_EQ(updater.events, QStringList{"cancel"});
}

TEST_F(BasicManagerTest, ShareFilesGoAfterTheShareUnlessReadLater)
{
    for (const bool readLater : {false, true}) {
        auto service = shares.add(kQVSharingServiceNameComposeEmail);
        // A service that reads the files later needs them to outlive the share call; otherwise
        // they are gone as soon as the call returns.
        service->readLater = readLater;
        const QString file = QVShareTempFolder::shared().createFile("photo", "jpeg");
        ASSERT_FALSE(file.isEmpty());
        manager.shareSavedTempPaths({file}, QVExportTypeEmail, "t");
        EXPECT_TRUE(service->itemsExisted);
        EXPECT_EQ(QFileInfo::exists(file), readLater);
    }
}

TEST(ShareTempFolderTest, PrivateFolderAndExclusiveNames)
{
    QVShareTempFolder folder(vantorel::test::makeTempDir());
    // Only the last path component may survive: "../../etc/photo" has to end up as photo.jpeg
    // directly inside the folder.
    const QString first = folder.createFile("../../etc/photo", "jpeg");
    const QString second = folder.createFile("photo", "jpeg");
    EXPECT_EQ(QFileInfo(first).path(), folder.path());
    EXPECT_EQ(QFileInfo(first).fileName(), "photo.jpeg");
    EXPECT_EQ(QFileInfo(second).fileName(), "photo-2.jpeg");
    EXPECT_EQ(QFileInfo(folder.path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    // A link planted under the next free name is not written through.
    const QString target = vantorel::test::makeTempDir() + "/target";
    // The link's target does not exist, so a check that follows links would take photo-3.jpeg for
    // free, and a plain open for writing would create the target. The name has to be skipped
    // instead.
    ASSERT_TRUE(QFile::link(target, folder.path() + "/photo-3.jpeg"));
    const QString third = folder.createFile("photo", "jpeg");
    EXPECT_EQ(QFileInfo(third).fileName(), "photo-4.jpeg");
    EXPECT_FALSE(QFileInfo::exists(target));
    const QString path = folder.path();
    folder.removeAll();
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
