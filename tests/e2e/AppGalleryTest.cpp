// The real application's gallery on a private X server, driven with real X
// input: twelve photos fill it with enhanced thumbnails (read back from a
// screenshot), a click selects a cell (its border shows), Space opens the
// quick preview window and Space closes it, Delete removes the selected photo.
#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QThread>

#include <cmath>

namespace {

using namespace vantorel::e2e;

QByteArray imageTool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(qEnvironmentVariable("VANTOREL_IMAGE_TOOL"), arguments);
    EXPECT_TRUE(tool.waitForFinished(kStartBoundMs));
    EXPECT_EQ(tool.exitCode(), 0) << arguments.join(' ').toStdString();
    return tool.readAllStandardOutput();
}

bool waitUntil(QProcess& app, QByteArray& log, const std::function<bool()>& condition)
{
    return waitForLog(app, log, [&](const QByteArray&) {
        if (condition())
            return true;
        QThread::msleep(100);
        return false;
    });
}

struct Rgb {
    int r, g, b;
    bool near(const Rgb& o, int tolerance = 8) const
    {
        return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance;
    }
};

// The gallery's grid in a 1008-wide window: four justified 222 x 156 slots a
// row below the 36-point title bar. Photos of 3:2 fit 214 x 143, so a cell's
// top edge (its selection border) is 3 points into its slot.
QPoint slotCentre(const QRect& window, int item)
{
    const double spacing = (1008 - 40 - 4 * 222) / 3.0;
    const int col = item % 4, row = item / 4;
    const double x0 = 20 + col * (222 + spacing);
    const double y0 = 36 + 20 + row * (156 + 20);
    return window.topLeft() + QPoint(int(std::ceil(x0)) + 111, int(y0) + 78);
}
QPoint cellTopEdge(const QRect& window, int item)
{
    return slotCentre(window, item) - QPoint(0, 78 - 3 - 1);
}

class AppGalleryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        appPath = qEnvironmentVariable("VANTOREL_APP");
        ASSERT_FALSE(appPath.isEmpty());
        ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty()) << "run under xvfb-run";
        dir = vantorel::test::makeTempDir("photos");
    }

    // Pixels of a screenshot at the points, saved as shots/<name>.png.
    QList<Rgb> shot(const QString& name, const QList<QPoint>& points)
    {
        const QString path = QDir(qEnvironmentVariable("VANTOREL_TEST_BINARY_DIR")).filePath("shots/" + name + ".png");
        QDir().mkpath(QFileInfo(path).absolutePath());
        imageTool({"grab", path});
        if (points.isEmpty())
            return {};
        QStringList args{"pixels", path};
        for (const QPoint& p : points)
            args << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
        QList<Rgb> pixels;
        for (const QString& line : QString::fromUtf8(imageTool(args)).split('\n', Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(' ');
            pixels << Rgb{parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt()};
        }
        EXPECT_EQ(pixels.size(), points.size());
        return pixels;
    }

    QString appPath;
    QString dir;
};

TEST_F(AppGalleryTest, TwelvePhotosSelectPreviewAndRemoveWithRealInput)
{
    QStringList photos;
    for (int i = 0; i < 12; ++i) {
        photos << QDir(dir).filePath(QStringLiteral("photo-%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        imageTool({"photo", photos.last(), "1200", "800"});
    }
    auto app = launchApp(appPath, dir, photos);
    QByteArray log;
    QRect window;
    ASSERT_TRUE(waitUntil(*app, log, [&] {
        const auto windows = mappedWindows(app->processId());
        if (windows.size() == 1 && windows.first().frame.size() == QSize(1008, 760))
            window = windows.first().frame;
        return !window.isNull();
    })) << log.toStdString();
    // Every thumbnail enhanced (twelve processed results reached the gallery)
    // and the animated change from the open screen over.
    ASSERT_TRUE(waitForLog(*app, log, [](const QByteArray& read) {
        return read.count("Finished processing") >= 12 && read.contains("transition 0 -> 2 ended");
    })) << log.toStdString();

    QList<QPoint> centres;
    for (int i = 0; i < 12; ++i)
        centres << slotCentre(window, i);
    const QPoint gap = window.topLeft() + QPoint(10, 400); // left of the first column
    QList<QPoint> points = centres;
    points << gap << cellTopEdge(window, 1);
    // The last results hop to the main thread and the end screen fades in:
    // read the screen again until the cells are drawn, within a bound.
    QList<Rgb> pixels;
    const auto blankCells = [&] {
        int blank = 0;
        for (int i = 0; i < 12; ++i)
            blank += pixels.at(i).near(pixels.at(12)) ? 1 : 0;
        return blank;
    };
    for (int attempt = 0; attempt < 50; ++attempt) {
        pixels = shot("app-gallery-12", points);
        if (pixels.size() == points.size() && blankCells() == 0)
            break;
        QThread::msleep(200);
    }
    ASSERT_EQ(pixels.size(), points.size());
    const Rgb background = pixels.at(12);
    for (int i = 0; i < 12; ++i)
        EXPECT_FALSE(pixels.at(i).near(background)) << "cell " << i << " is blank";
    EXPECT_FALSE(pixels.at(13).near(Rgb{255, 255, 255}, 20)) << "nothing is selected yet";

    // A real click on the second cell selects it: its white border shows.
    run("xdotool", {"mousemove", QString::number(centres[1].x()), QString::number(centres[1].y())});
    run("xdotool", {"click", "1"});
    ASSERT_TRUE(waitForLog(*app, log, "gallery selection: 1 photo(s)")) << log.toStdString();
    QThread::msleep(200);
    pixels = shot("app-gallery-selected", {cellTopEdge(window, 1), cellTopEdge(window, 2)});
    EXPECT_TRUE(pixels.at(0).near(Rgb{255, 255, 255}, 20));
    EXPECT_FALSE(pixels.at(1).near(Rgb{255, 255, 255}, 20));

    // Space opens the quick preview window over the gallery; Space closes it.
    run("xdotool", {"key", "space"});
    ASSERT_TRUE(waitUntil(*app, log, [&] { return mappedWindows(app->processId()).size() == 2; }))
        << "the quick preview did not open\n" << log.toStdString();
    // It grows out of the cell; a Space while it still grows is not a close.
    ASSERT_TRUE(waitForStillScreen(
        QDir(qEnvironmentVariable("VANTOREL_TEST_BINARY_DIR")).filePath("shots/app-quick-preview.png")));
    run("xdotool", {"key", "space"});
    ASSERT_TRUE(waitUntil(*app, log, [&] { return mappedWindows(app->processId()).size() == 1; }))
        << "the quick preview did not close\n" << log.toStdString();
    EXPECT_TRUE(log.contains("quick preview hides"));

    // Delete removes the selected photo: eleven are left, the last slot empties.
    run("xdotool", {"mousemove", QString::number(centres[1].x()), QString::number(centres[1].y())});
    run("xdotool", {"key", "Delete"});
    ASSERT_TRUE(waitForLog(*app, log, "gallery removes 1 photo(s)")) << log.toStdString();
    // The cells after it move up in an animation: read again until the last
    // slot has emptied, within a bound.
    for (int attempt = 0; attempt < 25; ++attempt) {
        QThread::msleep(200);
        pixels = shot("app-gallery-removed", {centres[10], centres[11], gap});
        if (pixels.size() == 3 && pixels.at(1).near(pixels.at(2)))
            break;
    }
    ASSERT_EQ(pixels.size(), 3);
    EXPECT_FALSE(pixels.at(0).near(pixels.at(2))) << "the eleventh photo is still shown";
    EXPECT_TRUE(pixels.at(1).near(pixels.at(2))) << "the twelfth slot is empty";

    app->terminate();
    ASSERT_TRUE(app->waitForFinished(kQuitBoundMs));
    EXPECT_EQ(app->exitCode(), 0);
}

} // namespace
