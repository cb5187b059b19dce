// The real application with a real photo on its command line: the photo is
// validated, enhanced and stored in this instance's entity store, the window
// shows, and quitting removes the store and ends cleanly.
#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

namespace {

using namespace vantorel::e2e;

// Store files of every instance below the application-support folder.
QStringList entityStoreFiles()
{
    QStringList files;
    QDirIterator it(qEnvironmentVariable("XDG_DATA_HOME"), {QStringLiteral("EntitiesStorage.data")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// Runs the image tool; its standard output.
QByteArray runImageTool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(qEnvironmentVariable("VANTOREL_IMAGE_TOOL"), arguments);
    EXPECT_TRUE(tool.waitForFinished(kStartBoundMs));
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 0) << arguments.join(' ').toStdString() << ": "
                                  << tool.readAllStandardError().toStdString();
    return tool.readAllStandardOutput();
}

TEST(AppPhotoTest, APhotoOnTheCommandLineIsValidatedProcessedStoredAndShown)
{
    const QString appPath = qEnvironmentVariable("VANTOREL_APP");
    ASSERT_FALSE(appPath.isEmpty()) << "VANTOREL_APP names the application";
    ASSERT_FALSE(qEnvironmentVariable("VANTOREL_IMAGE_TOOL").isEmpty()) << "VANTOREL_IMAGE_TOOL names the image tool";
    ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty()) << "run under xvfb-run";
    const QString dir = vantorel::test::makeTempDir("photos");
    // A gradient, so that the enhancement has something to change.
    const QString photo = QDir(dir).filePath("garden.jpg");
    runImageTool({"photo", photo, "1200", "800"});
    ASSERT_TRUE(QFileInfo(photo).size() > 0);

    auto app = launchApp(appPath, dir, {photo});
    QByteArray log;
    ASSERT_TRUE(waitForLog(*app, log, "photo validated: " + photo)) << log.toStdString();
    ASSERT_TRUE(waitForLog(*app, log, "photo processed: " + photo)) << log.toStdString();
    EXPECT_TRUE(log.contains("validated 1 of 1 photo(s)"));
    EXPECT_FALSE(log.contains("QVImageValidation is not available"));

    // The original and the enhanced thumbnail went into this instance's store.
    QStringList stores;
    ASSERT_TRUE(waitForLog(*app, log, [&stores](const QByteArray&) {
        stores = entityStoreFiles();
        return stores.size() == 1 && QFileInfo(stores.first()).size() > 0;
    })) << "entity store files: " << stores.join(", ").toStdString();

    const QString shot = QDir(qEnvironmentVariable("VANTOREL_TEST_BINARY_DIR")).filePath("e2e-app-photo.png");
    const int colours = runImageTool({"grab", shot}).trimmed().toInt();
    // An empty X screen is one colour; the window brings text, a list and the thumbnail.
    EXPECT_GT(colours, 50) << "screenshot at " << shot.toStdString();

    app->terminate();
    ASSERT_TRUE(app->waitForFinished(kQuitBoundMs)) << "the application did not quit";
    log += app->readAllStandardError();
    EXPECT_EQ(app->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app->exitCode(), 0) << log.toStdString();
    // The instance's store folder went at quit.
    EXPECT_EQ(entityStoreFiles(), QStringList());
}

} // namespace
