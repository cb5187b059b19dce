// The real application's main window on a private X server without a window
// manager, checked with the X server's own tools: its size with no photo, fitted
// to one photo, as a gallery for three and after a second launch hands a
// photo over; a real click on its close button on the open screen quits it,
// SIGTERM quits it in the other modes, and the photos went through the
// library (validated, processed, stored) on the way.
#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QThread>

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

QByteArray runImageTool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(qEnvironmentVariable("VANTOREL_IMAGE_TOOL"), arguments);
    EXPECT_TRUE(tool.waitForFinished(kStartBoundMs));
    EXPECT_EQ(tool.exitCode(), 0) << arguments.join(' ').toStdString() << ": "
                                  << tool.readAllStandardError().toStdString();
    return tool.readAllStandardOutput();
}

// The viewable top-level window of the process, as the X server has it.
std::optional<QRect> mappedWindow(qint64 pid)
{
    const QStringList ids = QString::fromUtf8(run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)}))
                                .split('\n', Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        const QString info = QString::fromUtf8(run("xwininfo", {"-id", id.trimmed()}));
        auto field = [&info](const char* name) {
            const QRegularExpression re(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(name)));
            return re.match(info).captured(1).toInt();
        };
        if (!info.contains("IsViewable"))
            continue;
        return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"));
    }
    return std::nullopt;
}

// Waits (bounded) for the window to take the size: the frame animates.
std::optional<QRect> waitForWindowSize(QProcess& app, QByteArray& log, const QSize& size)
{
    std::optional<QRect> seen;
    waitForLog(app, log, [&](const QByteArray&) {
        seen = mappedWindow(app.processId());
        if (seen && seen->size() == size)
            return true;
        QThread::msleep(100);
        return false;
    });
    return seen;
}

class AppWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        appPath = qEnvironmentVariable("VANTOREL_APP");
        ASSERT_FALSE(appPath.isEmpty()) << "VANTOREL_APP names the application";
        ASSERT_FALSE(qEnvironmentVariable("VANTOREL_IMAGE_TOOL").isEmpty());
        ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty()) << "run under xvfb-run";
        dir = vantorel::test::makeTempDir("photos");
    }

    QString photo(const QString& name, int w, int h)
    {
        const QString path = QDir(dir).filePath(name);
        runImageTool({"photo", path, QString::number(w), QString::number(h)});
        return path;
    }

    void quitWithSigterm(QProcess& app, QByteArray& log)
    {
        app.terminate();
        ASSERT_TRUE(app.waitForFinished(kQuitBoundMs)) << "the application did not quit";
        log += app.readAllStandardError();
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0) << log.toStdString();
    }

    void shot(const QString& name)
    {
        const QString path = QDir(qEnvironmentVariable("VANTOREL_TEST_BINARY_DIR")).filePath("shots/" + name + ".png");
        QDir().mkpath(QFileInfo(path).absolutePath());
        runImageTool({"grab", path});
    }

    QString appPath;
    QString dir;
};

TEST_F(AppWindowTest, WithoutAPhotoTheOpenScreenIs452By440AndItsCloseButtonQuits)
{
    auto app = launchApp(appPath, dir, {});
    QByteArray log;
    const auto window = waitForWindowSize(*app, log, QSize(452, 440));
    ASSERT_TRUE(window) << log.toStdString();
    EXPECT_EQ(window->size(), QSize(452, 440));
    // Centred on the 1280 x 900 screen.
    EXPECT_EQ(window->topLeft(), QPoint((1280 - 452) / 2, (900 - 440) / 2));
    shot("app-open");

    // The close button of the open screen's own title bar, 10 + 6 points in and 18 down.
    run("xdotool", {"mousemove", QString::number(window->x() + 16), QString::number(window->y() + 18)});
    run("xdotool", {"click", "1"});
    ASSERT_TRUE(app->waitForFinished(kQuitBoundMs)) << "a click on close quits from the open screen";
    EXPECT_EQ(app->exitCode(), 0);
}

TEST_F(AppWindowTest, OnePhotoFitsTheWindowIsProcessedAndStoredAndSigtermQuits)
{
    const QString garden = photo("garden.jpg", 1200, 800);
    auto app = launchApp(appPath, dir, {garden});
    QByteArray log;
    // 1280 / 2.5 = 512 wide fitted, times 1.5: 768 x 512 (511.5 rounded).
    const auto window = waitForWindowSize(*app, log, QSize(768, 512));
    ASSERT_TRUE(window) << log.toStdString();
    EXPECT_EQ(window->size(), QSize(768, 512));
    ASSERT_TRUE(waitForLog(*app, log, "photo processed: " + garden)) << log.toStdString();
    QStringList stores;
    ASSERT_TRUE(waitForLog(*app, log, [&stores](const QByteArray&) {
        stores = entityStoreFiles();
        return stores.size() == 1 && QFileInfo(stores.first()).size() > 0;
    })) << "entity store files: " << stores.join(", ").toStdString();
    shot("app-single");

    quitWithSigterm(*app, log);
    EXPECT_EQ(entityStoreFiles(), QStringList()) << "the instance's store goes at quit";
}

TEST_F(AppWindowTest, ThreePhotosOpenTheGalleryAndASecondLaunchAddsToIt)
{
    const QStringList three = {photo("one.jpg", 1200, 800), photo("two.jpg", 1000, 800), photo("three.jpg", 800, 1200)};
    auto app = launchApp(appPath, dir, three);
    QByteArray log;
    // The gallery's minimum: 1008 wide, the 36-point title bar plus 724 high.
    auto window = waitForWindowSize(*app, log, QSize(1008, 760));
    ASSERT_TRUE(window) << log.toStdString();
    EXPECT_EQ(window->size(), QSize(1008, 760));
    shot("app-gallery");

    // A second launch hands its photo to this window, which stays a gallery.
    const QString four = photo("four.jpg", 1200, 800);
    auto handOver = launchApp(appPath, dir, {four});
    ASSERT_TRUE(handOver->waitForFinished(kStartBoundMs));
    EXPECT_EQ(handOver->exitCode(), 0);
    ASSERT_TRUE(waitForLog(*app, log, "main window received 1 file(s): " + four)) << log.toStdString();
    window = mappedWindow(app->processId());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->size(), QSize(1008, 760));
    quitWithSigterm(*app, log);
}

TEST_F(AppWindowTest, ASecondLaunchTurnsTheSingleImageIntoTheGallery)
{
    auto app = launchApp(appPath, dir, {photo("first.jpg", 1200, 800)});
    QByteArray log;
    ASSERT_TRUE(waitForWindowSize(*app, log, QSize(768, 512))) << log.toStdString();
    auto handOver = launchApp(appPath, dir, {photo("second.jpg", 1200, 800)});
    ASSERT_TRUE(handOver->waitForFinished(kStartBoundMs));
    const auto window = waitForWindowSize(*app, log, QSize(1008, 760));
    ASSERT_TRUE(window) << log.toStdString();
    EXPECT_EQ(window->size(), QSize(1008, 760));
    quitWithSigterm(*app, log);
}

} // namespace
