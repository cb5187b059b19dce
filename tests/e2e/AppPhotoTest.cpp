// The real application with a real photo on its command line: the photo is
// validated, enhanced and stored in this instance's entity store, the window
// shows, and quitting removes the store and ends cleanly.
#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>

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

// A gradient, so that the enhancement has something to change.
QString writePhoto(const QString& folder, const QString& name, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(30 + x * 180 / width, 50 + y * 150 / height, 110));
    const QString path = QDir(folder).filePath(name);
    EXPECT_TRUE(image.save(path, "JPEG", 92));
    return path;
}

int distinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

TEST(AppPhotoTest, APhotoOnTheCommandLineIsValidatedProcessedStoredAndShown)
{
    const QString appPath = qEnvironmentVariable("VANTOREL_APP");
    const QString grabPath = qEnvironmentVariable("VANTOREL_SCREEN_GRAB");
    ASSERT_FALSE(appPath.isEmpty()) << "VANTOREL_APP names the application";
    ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty()) << "run under xvfb-run";
    const QString dir = vantorel::test::makeTempDir("photos");
    const QString photo = writePhoto(dir, "garden.jpg", 1200, 800);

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

    if (!grabPath.isEmpty()) {
        const QString shot = QDir(qEnvironmentVariable("VANTOREL_TEST_BINARY_DIR")).filePath("e2e-app-photo.png");
        QProcess grab;
        grab.start(grabPath, {shot});
        ASSERT_TRUE(grab.waitForFinished(kStartBoundMs));
        EXPECT_EQ(grab.exitCode(), 0) << grab.readAllStandardError().toStdString();
        const QImage screen(shot);
        ASSERT_FALSE(screen.isNull());
        // An empty X screen is one colour; the window brings text, a list and the thumbnail.
        EXPECT_GT(distinctColours(screen), 50) << "screenshot at " << shot.toStdString();
    }

    app->terminate();
    ASSERT_TRUE(app->waitForFinished(kQuitBoundMs)) << "the application did not quit";
    log += app->readAllStandardError();
    EXPECT_EQ(app->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app->exitCode(), 0) << log.toStdString();
    // The instance's store folder went at quit.
    EXPECT_EQ(entityStoreFiles(), QStringList());
}

} // namespace
