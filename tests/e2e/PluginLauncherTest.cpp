// The launcher with one JPEG, as a photo-library host starts it: it adds the
// plug-in flags itself and, for the last file, does not wait; the real
// application shows the photo, a real click on DONE applies, and the file
// comes back as an enhanced JPEG that kept the source's metadata. With two
// JPEGs in one run the gallery shows them, and DONE applies both. A photo it
// cannot read is reported before the run ends.
#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QThread>

#include <csignal>

namespace {

using namespace vantorel::e2e;

QByteArray tool(const QStringList& arguments) { return run(qEnvironmentVariable("VANTOREL_IMAGE_TOOL"), arguments); }

// Mean of R+G+B over a grid of points of the photo.
double brightness(const QString& image, int width, int height)
{
    QStringList points;
    for (int y = 50; y < height; y += 100)
        for (int x = 50; x < width; x += 100)
            points << QStringLiteral("%1,%2").arg(x).arg(y);
    const QList<QByteArray> values = tool(QStringList{"pixels", image} + points).simplified().split(' ');
    double sum = 0;
    for (const QByteArray& v : values)
        sum += v.toDouble();
    return values.isEmpty() ? 0 : sum / values.size() * 3;
}

// The process is gone (or a zombie nobody reaped yet).
bool processEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

bool waitForEnd(qint64 pid, int boundMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!processEnded(pid)) {
        if (timer.elapsed() > boundMs)
            return false;
        QThread::msleep(100);
    }
    return true;
}

// A dull JPEG with camera, date and keyword metadata, and a copy of it as it was.
void makeTaggedPhoto(const QString& photo, const QString& before)
{
    ASSERT_EQ(tool({"dullphoto", photo, "1200", "800"}).size(), 0);
    int status = -1;
    run("exiv2", {"-M", "set Exif.Image.Make VantorelTestCamera", "-M",
                  "set Exif.Photo.DateTimeOriginal 2024:05:06 07:08:09", "-M", "set Iptc.Application2.Keywords beach",
                  photo},
        &status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(QFile::copy(photo, before));
}

// The photo was written over as a brighter JPEG of the same size that kept its metadata.
void expectEnhancedWithMetadata(const QString& photo, const QString& before)
{
    QFile result(photo);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_TRUE(result.read(3) == QByteArray("\xFF\xD8\xFF", 3)) << "not JPEG bytes: " << photo.toStdString();
    result.close();
    const QByteArray sizes = tool({"compare", before, photo});
    EXPECT_TRUE(sizes.startsWith("1200x800 1200x800")) << sizes.toStdString();
    EXPECT_GT(brightness(photo, 1200, 800), brightness(before, 1200, 800) + 10) << photo.toStdString();
    const QByteArray metadata = run("exiv2", {"-pa", photo});
    EXPECT_TRUE(metadata.contains("VantorelTestCamera")) << metadata.toStdString();
    EXPECT_TRUE(metadata.contains("2024:05:06 07:08:09"));
    EXPECT_TRUE(metadata.contains("beach"));
}

std::string readLog(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// Real clicks on DONE (123 × 44, 11 from the window's bottom right) until the log says the run began.
bool clickDoneUntil(const QRect& w, const QString& logPath, const char* started)
{
    const QPoint done(w.right() - 11 - 61, w.bottom() - 11 - 22);
    for (int attempt = 0; attempt < 5; ++attempt) {
        clickAt(done);
        if (waitForLogFile(logPath, [started](const QByteArray& read) { return read.contains(started); }, 3000))
            return true;
    }
    return false;
}

QProcessEnvironment launcherEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VANTOREL_APP_PATH", qEnvironmentVariable("VANTOREL_APP"));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("VANTOREL_LOG_LEVEL", "8");
    return env;
}

// The folder the screenshots go to, made when missing.
QString shotsFolder()
{
    const QString shots = qEnvironmentVariable("VANTOREL_TEST_BINARY_DIR") + "/shots";
    QDir().mkpath(shots);
    return shots;
}

// The application inherits the launcher's standard error: its log.
void startLauncher(QProcess& launcher, const QString& logPath, const QStringList& arguments)
{
    launcher.setProcessEnvironment(launcherEnvironment());
    launcher.setStandardErrorFile(logPath);
    launcher.start(qEnvironmentVariable("VANTOREL_LAUNCHER"), arguments);
}

} // namespace

TEST(PluginLauncher, JpegComesBackEnhancedWithItsMetadata)
{
    ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty()) << "run under xvfb-run";
    const QString dir = vantorel::test::makeTempDir("launcher");
    const QString shots = shotsFolder();
    const QString photo = QDir(dir).filePath("holiday.jpg");
    const QString before = QDir(dir).filePath("before.jpg");
    makeTaggedPhoto(photo, before);
    if (HasFatalFailure())
        return;

    const QString logPath = QDir(dir).filePath("application.log");
    QProcess launcher;
    startLauncher(launcher, logPath, {photo});
    ASSERT_TRUE(launcher.waitForStarted(kStartBoundMs));
    // The last (here the only) file is not waited for: the launcher is done at once.
    ASSERT_TRUE(launcher.waitForFinished(kStartBoundMs));
    EXPECT_EQ(launcher.exitCode(), 0);
    auto log = [&logPath] { return readLog(logPath); };
    auto logHas = [](const char* text) { return [text](const QByteArray& read) { return read.contains(text); }; };

    // DONE takes the mouse once the photo is processed and the screen has come to rest.
    ASSERT_TRUE(waitForLogFile(logPath, logHas("export state: QVExportImageViewControllerState_Processed"),
                               2 * kStartBoundMs))
        << log();
    ASSERT_TRUE(waitForLogFile(logPath, logHas("plug-in overlay takes the mouse"))) << log();
    const std::optional<Window> window = waitForSettledWindow(shots + "/launcher-plugin-screen.png");
    ASSERT_TRUE(window && window->frame.width() > 400) << log();
    const qint64 pid = run("xdotool", {"getwindowpid", window->id}).trimmed().toLongLong();
    ASSERT_GT(pid, 0);

    ASSERT_TRUE(clickDoneUntil(window->frame, logPath, "export state: QVExportImageViewControllerState_Exporting"))
        << log();
    ASSERT_TRUE(waitForEnd(pid, 2 * kStartBoundMs)) << log();
    EXPECT_TRUE(QByteArray::fromStdString(log()).contains("\"app_termination_ok\"")) << log();
    expectEnhancedWithMetadata(photo, before);
}

// Several photos reach one run only in the launcher's option mode (file mode
// starts one run a photo); "-QVWait" is such an option, and the launcher then
// waits for the run and reports its outcome. The run shows the gallery.
class PluginLauncherGallery : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty()) << "run under xvfb-run";
        const QString dir = vantorel::test::makeTempDir("launcher-gallery");
        const QString shots = shotsFolder();
        for (const char* name : {"beach", "pier"}) {
            photos << QDir(dir).filePath(QStringLiteral("%1.jpg").arg(name));
            befores << QDir(dir).filePath(QStringLiteral("%1-before.jpg").arg(name));
            makeTaggedPhoto(photos.last(), befores.last());
            if (HasFatalFailure())
                return;
        }
        logPath = QDir(dir).filePath("application.log");
        startLauncher(launcher, logPath, QStringList{"-QVWait"} + photos);
        ASSERT_TRUE(launcher.waitForStarted(kStartBoundMs));

        // The gallery is up with both thumbnails enhanced.
        ASSERT_TRUE(waitForLogFile(logPath,
                                   [](const QByteArray& read) { return read.count("Finished processing") >= 2; },
                                   2 * kStartBoundMs))
            << log();
        const std::optional<Window> settled = waitForSettledWindow(shots + "/launcher-plugin-gallery.png");
        ASSERT_TRUE(settled && settled->frame.width() > 400) << log();
        window = *settled;
        pid = run("xdotool", {"getwindowpid", window.id}).trimmed().toLongLong();
        ASSERT_GT(pid, 0);
    }
    void TearDown() override
    {
        if (pid > 0 && !processEnded(pid))
            ::kill(pid_t(pid), SIGKILL);
        launcher.waitForFinished(kQuitBoundMs);
    }
    std::string log() const { return readLog(logPath); }
    void expectEnded()
    {
        ASSERT_TRUE(waitForEnd(pid, 2 * kStartBoundMs)) << log();
        ASSERT_TRUE(launcher.waitForFinished(kQuitBoundMs));
    }

    QStringList photos, befores;
    QString logPath;
    QProcess launcher;
    Window window;
    qint64 pid = 0;
};

TEST_F(PluginLauncherGallery, DoneWritesBothPhotosEnhancedWithTheirMetadata)
{
    ASSERT_TRUE(clickDoneUntil(window.frame, logPath, "plug-in run: 2 photo(s)")) << log();
    expectEnded();
    EXPECT_EQ(launcher.exitCode(), 0) << "the launcher heard the run failed";
    EXPECT_TRUE(QByteArray::fromStdString(log()).contains("\"app_termination_ok\"")) << log();
    for (int i = 0; i < 2; ++i)
        expectEnhancedWithMetadata(photos[i], befores[i]);
}

TEST_F(PluginLauncherGallery, CancelKeyQuitsWithoutWriting)
{
    pressKeys(window, "ctrl+s");
    expectEnded();
    const QByteArray read = QByteArray::fromStdString(log());
    EXPECT_TRUE(read.contains("\"app_termination_cancel\"")) << read.toStdString();
    EXPECT_FALSE(read.contains("plug-in run:"));
    for (int i = 0; i < 2; ++i) {
        QFile photo(photos[i]), before(befores[i]);
        ASSERT_TRUE(photo.open(QIODevice::ReadOnly) && before.open(QIODevice::ReadOnly));
        EXPECT_TRUE(photo.readAll() == before.readAll()) << photos[i].toStdString() << " was written";
    }
}

// A handed photo the engine cannot read ends the run unwritten, but only once
// the user has read why: the alert stays up until answered.
TEST(PluginLauncher, AnUnreadablePhotoIsReportedBeforeTheRunEnds)
{
    ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty()) << "run under xvfb-run";
    const QString dir = vantorel::test::makeTempDir("launcher-unreadable");
    const QString shots = shotsFolder();
    const QString photo = QDir(dir).filePath("notes.jpg");
    const QByteArray contents("not a photo\n");
    {
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    const QString logPath = QDir(dir).filePath("application.log");
    QProcess launcher;
    startLauncher(launcher, logPath, {photo});
    ASSERT_TRUE(launcher.waitForStarted(kStartBoundMs));
    ASSERT_TRUE(launcher.waitForFinished(kStartBoundMs));
    auto log = [&logPath] { return readLog(logPath); };

    ASSERT_TRUE(waitForLogFile(logPath, [](const QByteArray& read) { return read.contains("app_termination_cancel"); },
                               2 * kStartBoundMs))
        << log();
    // Well past the run's own end: the alert is still there to be read.
    QThread::msleep(2000);
    const std::optional<Window> alert = waitForSettledWindow(shots + "/launcher-unreadable-alert.png");
    ASSERT_TRUE(alert && alert->frame.width() > 100) << "the run ended without a word\n" << log();
    const qint64 pid = run("xdotool", {"getwindowpid", alert->id}).trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(processEnded(pid));

    pressKeys(*alert, "Return");
    EXPECT_TRUE(waitForEnd(pid, kQuitBoundMs)) << log();
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), contents);
}
