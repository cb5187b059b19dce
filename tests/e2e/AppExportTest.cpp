// The real application exports two photos from its gallery: a real click
// opens the destination menu, the disk is chosen, the folder panel is
// answered with a fresh folder, and the folder then holds two enhanced JPEGs
// that keep the originals' metadata. The EXPORT COMPLETE state shows DONE on
// the blurred gallery and nothing of the pill it replaced; after DONE the
// "EXPORT 2 PHOTOS" pill looks exactly as it did before the export.
#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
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

QString shotPath(const QString& name)
{
    return QDir(qEnvironmentVariable("VANTOREL_TEST_BINARY_DIR")).filePath("e2e-export-" + name + ".png");
}

double shotDiff(const QString& a, const QString& b, const QRect& r)
{
    return imageTool({"diff", a, b, QString::number(r.x()), QString::number(r.y()), QString::number(r.width()),
                      QString::number(r.height())})
        .trimmed()
        .toDouble();
}

// Grabs the screen until two shots in a row agree inside r (animations have
// ended); false when the bound passes first.
bool grabSettled(const QString& name, const QRect& r)
{
    const QString previous = shotPath(name + "-previous");
    imageTool({"grab", previous});
    for (int i = 0; i < 40; ++i) {
        QThread::msleep(250);
        imageTool({"grab", shotPath(name)});
        if (shotDiff(previous, shotPath(name), r) == 0.0) {
            QFile::remove(previous);
            return true;
        }
        QFile::remove(previous);
        QFile::rename(shotPath(name), previous);
    }
    return false;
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
    // The gallery at rest, with its pill as it is before any export.
    ASSERT_TRUE(waitForLog(*app, log, [](const QByteArray& read) { return read.contains("transition 0 -> 2 ended"); },
                           2 * kStartBoundMs))
        << log.toStdString();
    std::optional<Geometry> window = windowOf(app->processId());
    ASSERT_TRUE(window);
    const Geometry initial = *window;
    const QRect pillArea(window->x + window->width - 11 - 250, window->y + window->height - 11 - 50, 250, 50);
    ASSERT_TRUE(grabSettled("before", pillArea));
    // Click the EXPORT pill (bottom right) until the gallery is up and the menu reports it is open.
    const QRegularExpression opened(R"(destination menu open: (\d+) row\(s\), first row centre at \((-?\d+), (-?\d+)\))");
    QRegularExpressionMatch match;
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
    imageTool({"grab", shotPath("menu-open")});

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
    imageTool({"grab", shotPath("folder-panel")});
    run("xdotool", {"type", "--delay", "20", out});
    run("xdotool", {"key", "Return"});

    ASSERT_TRUE(waitForLog(*app, log, "export complete: 2 file(s) written")) << log.toStdString();
    // DONE (132 points wide) sits where the pill was; left of it, on its row,
    // only the blurred gallery shows, as dark as further left.
    window = windowOf(app->processId());
    ASSERT_TRUE(window);
    ASSERT_EQ(QRect(window->x, window->y, window->width, window->height),
              QRect(initial.x, initial.y, initial.width, initial.height)) << "the window is back in its place";
    const QRect bottomBand(window->x, window->y + window->height - 80, window->width, 80);
    ASSERT_TRUE(grabSettled("complete", bottomBand));
    const int rowY = window->y + window->height - 11 - 22;
    const int doneLeft = window->x + window->width - 11 - 132;
    QList<QPoint> row{{window->x + 120, rowY}};
    for (int x = doneLeft - 120; x < doneLeft - 8; x += 8)
        row << QPoint(x, rowY);
    const QList<Rgb> colours = pixelsOf(shotPath("complete"), row);
    ASSERT_EQ(colours.size(), row.size());
    for (qsizetype i = 1; i < colours.size(); ++i)
        EXPECT_LT(colours[i].distance(colours[0]), 10) << "something shows left of DONE at x " << row[i].x() - window->x << " of "
                                          << shotPath("complete").toStdString();
    EXPECT_TRUE(pixelsOf(shotPath("complete"), {{doneLeft + 20, rowY - 16}}).value(0).isWhite()) << "DONE is shown";

    // DONE: the pill comes back exactly as before (same size, title centred).
    clickAt(doneLeft + 66, rowY);
    // Off the pill, so no hover changes it.
    run("xdotool", {"mousemove", "--sync", QString::number(window->x + window->width / 3), QString::number(window->y + window->height / 2)});
    // The cross-fade back takes a second: wait past its start before polling.
    QThread::msleep(500);
    ASSERT_TRUE(grabSettled("done", pillArea));
    EXPECT_LT(shotDiff(shotPath("before"), shotPath("done"), pillArea), 0.5)
        << shotPath("before").toStdString() << " against " << shotPath("done").toStdString();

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
