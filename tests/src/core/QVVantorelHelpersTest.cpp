#include "core/QVVantorelHelpers.h"

#include "QStringPrinter.h"
#include "foundation/QVPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(VantorelHelpers, ExportDialogIsASavePanelForOnePhotoAndAFolderChooserForSeveral)
{
    EXPECT_TRUE(QVVantorelHelpers::savePanelDirectoryURL().isEmpty()) << "no dialog yet";

    int completions = 0;
    QVVantorelHelpers::showExportDialogWithPaths({"/photos/photo.jpg"}, [&](int result, const QUrl&, const QUrl&,
                                                                            const QString&, int, const QVariantMap&) {
        ++completions;
        EXPECT_EQ(result, int(QDialog::Rejected));
    });
    QFileDialog* save = QVVantorelHelpers::currentSavePanel();
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(QVVantorelHelpers::isSavePanelShowed());
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    ASSERT_NE(save->findChild<QLineEdit*>("fileNameEdit"), nullptr);
    EXPECT_EQ(save->findChild<QLineEdit*>("fileNameEdit")->text(), "photo");
    save->reject();
    EXPECT_FALSE(QVVantorelHelpers::isSavePanelShowed());
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(QVVantorelHelpers::savePanelDirectoryURL().isEmpty());

    QVVantorelHelpers::showExportDialogWithPaths({"/a.jpg", "/b.jpg", "/c.jpg"}, {});
    QFileDialog* folder = QVVantorelHelpers::currentSavePanel();
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(folder->labelText(QFileDialog::Accept), "Save");
    folder->reject();
}

TEST(VantorelHelpers, ExportManagerChoiceOutsidePluginMode)
{
    EXPECT_EQ(QVVantorelHelpers::exportManagerClassForPlatform(0), "QVExportManager");
    EXPECT_EQ(QVVantorelHelpers::exportManagerClassForPlatform(3), "QVExportManagerBusiness");
    EXPECT_EQ(QVVantorelHelpers::exportManagerClassForPlatform(7), "QVExportManager");
}

TEST(VantorelHelpers, TemporaryImageFolderIsPrivatePerInstanceAndRemovesOnlyDeadOnes)
{
    const QString base = QDir(QVPaths::cachesDirectory()).filePath("QVImagesCache");
    QDir().mkpath(base);
    // A process that has ended, and one that is still running (this test's parent).
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    const QString dead = QDir(base).filePath(QString::number(child) + "-dead00");
    const QString alive = QDir(base).filePath(QString::number(getppid()) + "-alive0");
    QDir().mkpath(dead);
    QDir().mkpath(alive);

    QVVantorelHelpers::cleanTempDirectory();
    const QString mine = QVVantorelHelpers::imageCacheDirectory();
    ASSERT_FALSE(mine.isEmpty());
    EXPECT_TRUE(QFileInfo(mine).fileName().startsWith(QString::number(getpid()) + "-"));
    EXPECT_EQ(QFileInfo(mine).permissions() & 0x0077, 0) << "no access for group or others";
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_TRUE(QFileInfo::exists(alive)) << "another running instance keeps its files";
    EXPECT_EQ(QVVantorelHelpers::imageCacheDirectory(), mine);

    QVVantorelHelpers::cleanTempDirectory();
    EXPECT_FALSE(QFileInfo::exists(mine));
    EXPECT_TRUE(QFileInfo::exists(alive));
    EXPECT_NE(QVVantorelHelpers::imageCacheDirectory(), mine) << "a fresh folder after cleaning";
}

} // namespace
