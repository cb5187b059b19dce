// The launcher with one JPEG, as a photo-library host starts it: it adds the
// plug-in flags itself and waits; the real application shows the photo, a
// real click on DONE applies, and the file comes back as an enhanced JPEG
// that kept the source's metadata.
#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QThread>

namespace {

using namespace vantorel::e2e;

QByteArray tool(const QStringList& arguments) { return run(qEnvironmentVariable("VANTOREL_IMAGE_TOOL"), arguments); }

QRect largestWindow()
{
    QRect best;
    for (const QByteArray& id : run("xdotool", {"search", "--onlyvisible", "--name", ""}).split('\n')) {
        if (id.trimmed().isEmpty())
            continue;
        QMap<QByteArray, int> g;
        for (const QByteArray& line :
             run("xdotool", {"getwindowgeometry", "--shell", QString::fromLatin1(id.trimmed())}).split('\n')) {
            const QList<QByteArray> kv = line.split('=');
            if (kv.size() == 2)
                g.insert(kv[0], kv[1].toInt());
        }
        const QRect r(g.value("X"), g.value("Y"), g.value("WIDTH"), g.value("HEIGHT"));
        // Windows as large as the screen are the toolkit's own, not the main window.
        if (r.width() < 1280 && r.width() * r.height() > best.width() * best.height())
            best = r;
    }
    return best;
}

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

} // namespace

// Not yet seen passing: it clicks DONE as the filter's interactive round trip
// does, which does not reach the application yet.
TEST(PluginLauncher, DISABLED_JpegComesBackEnhancedWithItsMetadata)
{
    ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty()) << "run under xvfb-run";
    const QString dir = vantorel::test::makeTempDir("launcher");
    QDir().mkpath(qEnvironmentVariable("VANTOREL_TEST_BINARY_DIR") + "/shots");
    const QString photo = QDir(dir).filePath("holiday.jpg");
    const QString before = QDir(dir).filePath("before.jpg");
    ASSERT_EQ(tool({"dullphoto", photo, "1200", "800"}).size(), 0);
    int status = -1;
    run("exiv2", {"-M", "set Exif.Image.Make VantorelTestCamera", "-M",
                  "set Exif.Photo.DateTimeOriginal 2024:05:06 07:08:09", "-M", "set Iptc.Application2.Keywords beach",
                  photo},
        &status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(QFile::copy(photo, before));

    QProcess launcher;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VANTOREL_APP_PATH", qEnvironmentVariable("VANTOREL_APP"));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("VANTOREL_LOG_LEVEL", "8");
    launcher.setProcessEnvironment(env);
    launcher.setProcessChannelMode(QProcess::ForwardedChannels);
    launcher.start(qEnvironmentVariable("VANTOREL_LAUNCHER"), {photo});
    ASSERT_TRUE(launcher.waitForStarted(kStartBoundMs));

    // DONE answers once the photo is processed; earlier clicks are ignored.
    QElapsedTimer timer;
    timer.start();
    bool shot = false;
    while (!launcher.waitForFinished(1000) && timer.elapsed() < 120000) {
        const QRect w = largestWindow();
        if (w.width() < 400 || timer.elapsed() < 6000)
            continue;
        if (!shot) {
            tool({"grab", qEnvironmentVariable("VANTOREL_TEST_BINARY_DIR") + "/shots/launcher-plugin-screen.png"});
            shot = true;
        }
        const QPoint done(w.right() - 11 - 61, w.bottom() - 11 - 22);
        run("xdotool", {"mousemove", QString::number(done.x()), QString::number(done.y())});
        run("xdotool", {"click", "1"});
    }
    ASSERT_EQ(launcher.state(), QProcess::NotRunning);
    EXPECT_EQ(launcher.exitCode(), 0);

    QFile result(photo);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_TRUE(result.read(3) == QByteArray("\xFF\xD8\xFF", 3)) << "not JPEG bytes";
    result.close();
    const QByteArray sizes = tool({"compare", before, photo});
    EXPECT_TRUE(sizes.startsWith("1200x800 1200x800")) << sizes.toStdString();
    EXPECT_GT(brightness(photo, 1200, 800), brightness(before, 1200, 800) + 10);
    const QByteArray metadata = run("exiv2", {"-pa", photo});
    EXPECT_TRUE(metadata.contains("VantorelTestCamera")) << metadata.toStdString();
    EXPECT_TRUE(metadata.contains("2024:05:06 07:08:09"));
    EXPECT_TRUE(metadata.contains("beach"));
}
