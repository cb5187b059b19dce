// The real application exports two photos from its gallery: a real click
// opens the destination menu, the disk is chosen, the folder panel is
// answered with a fresh folder, and the folder then holds two enhanced JPEGs
// that keep the originals' metadata.
#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

namespace {

using namespace vantorel::e2e;

QByteArray imageTool(const QStringList& arguments) { return run(qEnvironmentVariable("VANTOREL_IMAGE_TOOL"), arguments); }

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// The application's visible top-level window, by its process.
std::optional<Geometry> windowOf(qint64 pid)
{
    const QStringList ids = QString::fromUtf8(run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)}))
                                .split('\n', Qt::SkipEmptyParts);
    std::optional<Geometry> best;
    for (const QString& id : ids) {
        const QString shell = QString::fromUtf8(run("xdotool", {"getwindowgeometry", "--shell", id}));
        Geometry g;
        for (const QString& line : shell.split('\n')) {
            const QString value = line.section('=', 1);
            if (line.startsWith("X="))
                g.x = value.toInt();
            else if (line.startsWith("Y="))
                g.y = value.toInt();
            else if (line.startsWith("WIDTH="))
                g.width = value.toInt();
            else if (line.startsWith("HEIGHT="))
                g.height = value.toInt();
        }
        // The main window is the largest one.
        if (!best || g.width * g.height > best->width * best->height)
            best = g;
    }
    return best;
}

void clickAt(int x, int y)
{
    run("xdotool", {"mousemove", "--sync", QString::number(x), QString::number(y)});
    QThread::msleep(150); // the pointer's hover reaches the view before the press
    run("xdotool", {"click", "1"});
}

QString exifValue(const QString& file, const QString& key)
{
    return QString::fromUtf8(run("exiv2", {"-q", "-Pv", "-g", key, file})).trimmed();
}

TEST(AppExportTest, TwoPhotosFromTheGalleryToAFolder)
{
    const QString appPath = qEnvironmentVariable("VANTOREL_APP");
    ASSERT_FALSE(appPath.isEmpty());
    ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty()) << "run under xvfb-run";
    const QString dir = vantorel::test::makeTempDir("photos");
    const QString out = vantorel::test::makeTempDir("exported");
    QStringList photos;
    for (const QString name : {"harbour.jpg", "meadow.jpg"}) {
        const QString photo = QDir(dir).filePath(name);
        imageTool({"photo", photo, "1200", "800"});
        int status = -1;
        run("exiv2", {"-M", "set Exif.Image.Artist Vantorel Tester", "-M", "set Exif.Image.ImageDescription " + name,
                      "mo", photo},
            &status);
        ASSERT_EQ(status, 0);
        ASSERT_EQ(exifValue(photo, "Exif.Image.Artist"), "Vantorel Tester");
        photos << photo;
    }

    auto app = launchApp(appPath, dir, photos);
    QByteArray log;
    // Click the EXPORT pill (bottom right) until the gallery is up and the menu reports it is open.
    const QRegularExpression opened(R"(destination menu open: (\d+) row\(s\), first row centre at \((-?\d+), (-?\d+)\))");
    QRegularExpressionMatch match;
    std::optional<Geometry> window;
    ASSERT_TRUE(waitForLog(*app, log, [&](const QByteArray& read) {
        match = opened.match(QString::fromUtf8(read));
        if (match.hasMatch())
            return true;
        window = windowOf(app->processId());
        if (window && window->width > 200) {
            clickAt(window->x + window->width - 11 - 30, window->y + window->height - 11 - 22);
            QThread::msleep(1500);
        }
        return false;
    }, 2 * kStartBoundMs)) << log.toStdString();
    ASSERT_GE(match.captured(1).toInt(), 1);
    QThread::msleep(300);
    window = windowOf(app->processId());
    ASSERT_TRUE(window);
    imageTool({"grab", QDir(qEnvironmentVariable("VANTOREL_TEST_BINARY_DIR")).filePath("e2e-export-menu-open.png")});

    // The first row is the disk.
    clickAt(window->x + match.captured(2).toInt(), window->y + match.captured(3).toInt());
    // The folder panel is a second window of the application.
    ASSERT_TRUE(waitForLog(*app, log, [&](const QByteArray&) {
        QThread::msleep(200);
        return run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(app->processId())})
                   .trimmed()
                   .split('\n')
                   .size() >= 2;
    })) << log.toStdString();
    // Its file-name field has the keys: the folder, then Enter.
    QThread::msleep(1000);
    imageTool({"grab", QDir(qEnvironmentVariable("VANTOREL_TEST_BINARY_DIR")).filePath("e2e-export-folder-panel.png")});
    run("xdotool", {"type", "--delay", "20", out});
    run("xdotool", {"key", "Return"});

    ASSERT_TRUE(waitForLog(*app, log, "export complete: 2 file(s) written")) << log.toStdString();
    QThread::msleep(1200);
    imageTool({"grab", QDir(qEnvironmentVariable("VANTOREL_TEST_BINARY_DIR")).filePath("e2e-export-complete.png")});

    const QStringList written = QDir(out).entryList({"*.jpg", "*.jpeg", "*.JPG"}, QDir::Files, QDir::Name);
    ASSERT_EQ(written.size(), 2) << QDir(out).entryList().join(", ").toStdString();
    for (int i = 0; i < 2; ++i) {
        const QString file = QDir(out).filePath(written[i]);
        EXPECT_EQ(exifValue(file, "Exif.Image.Artist"), "Vantorel Tester") << file.toStdString();
        EXPECT_EQ(exifValue(file, "Exif.Image.ImageDescription"), QFileInfo(photos[i]).fileName());
        const QStringList diff = QString::fromUtf8(imageTool({"compare", photos[i], file})).trimmed().split(' ');
        ASSERT_EQ(diff.size(), 3) << diff.join(' ').toStdString();
        EXPECT_EQ(diff[0], diff[1]) << "full size";
        EXPECT_GT(diff[2].toDouble(), 1.0) << "the export is enhanced, not a copy";
    }

    app->terminate();
    ASSERT_TRUE(app->waitForFinished(kQuitBoundMs));
    EXPECT_EQ(app->exitCode(), 0);
}

} // namespace
