// The real application with one photo: the enhanced photo comes in under the
// curtain, a real drag moves the split line and a double click puts it back,
// the styles pill shows the photo, the boost pill opens on a click
// and a drag of its slider to 50 changes the photo, and a style changes it
// again. The line stays out of the title bar and under the open styles strip.
// Input is real X input (xdotool); what is on screen is read from screenshots
// by the image tool.
#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRect>
#include <QThread>

#include <algorithm>

namespace {

using namespace vantorel::e2e;

const QByteArray kProcessed = "Will enter export state: QVExportImageViewControllerState_Processed";

// A helper run that must also succeed.
QByteArray runOk(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    EXPECT_TRUE(p.waitForFinished(kStartBoundMs)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << " " << arguments.join(' ').toStdString() << ": "
                               << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

QByteArray tool(const QStringList& arguments) { return runOk(qEnvironmentVariable("VANTOREL_IMAGE_TOOL"), arguments); }
void xdo(const QStringList& arguments) { runOk(QStringLiteral("xdotool"), arguments); }

struct Screen {
    QRect rect;
    int linex = -1;
    double left = 0, right = 0;
};

class SingleImageScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty()) << "run under xvfb-run";
        dir = vantorel::test::makeTempDir("single");
        photo = QDir(dir).filePath("dusk.jpg");
        // Dark and flat, so the enhancement changes it visibly.
        tool({"dullphoto", photo, "1200", "800"});
    }
    QString shotPath(const QString& name) const
    {
        return QDir(qEnvironmentVariable("VANTOREL_TEST_BINARY_DIR")).filePath("e2e-single-" + name + ".png");
    }
    Screen grab(const QString& name)
    {
        const QString shot = shotPath(name);
        tool({"grab", shot});
        const QList<QByteArray> fields = tool({"inspect", shot, photo}).trimmed().split(' ');
        Screen s;
        for (const QByteArray& f : fields) {
            const QList<QByteArray> kv = f.split('=');
            if (kv.size() != 2)
                continue;
            if (kv[0] == "rect") {
                const QList<QByteArray> n = kv[1].split(',');
                s.rect = QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt());
            } else if (kv[0] == "linex") {
                s.linex = kv[1].toInt();
            } else if (kv[0] == "left") {
                s.left = kv[1].toDouble();
            } else if (kv[0] == "right") {
                s.right = kv[1].toDouble();
            }
        }
        return s;
    }
    // Polls the screen (bounded) until the condition holds; the last screen.
    Screen waitForScreen(const QString& name, const std::function<bool(const Screen&)>& condition, int boundMs = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        Screen s = grab(name);
        while (!condition(s) && timer.elapsed() < boundMs) {
            QThread::msleep(150);
            log += app->readAllStandardError();
            s = grab(name);
        }
        return s;
    }
    // The line is found and has come to rest.
    Screen waitForRestingLine(const QString& name)
    {
        int previous = -2;
        return waitForScreen(name, [&previous](const Screen& s) {
            const bool rest = s.linex >= 0 && s.linex == previous;
            previous = s.linex;
            return rest;
        });
    }
    double diff(const QString& a, const QString& b, const QRect& r)
    {
        return tool({"diff", a, b, QString::number(r.x()), QString::number(r.y()), QString::number(r.width()),
                     QString::number(r.height())})
            .trimmed()
            .toDouble();
    }
    // Centres of the near-white runs of row y inside r, from the right edge leftwards.
    QList<int> whiteRunsFromTheRight(const QString& shot, int y, const QRect& r)
    {
        QStringList points{"pixels", shot};
        for (int x = r.right() - 1; x > r.x(); x -= 2)
            points << QStringLiteral("%1,%2").arg(x).arg(y);
        const QList<QByteArray> lines = tool(points).trimmed().split('\n');
        QList<int> centres;
        int runStart = -1;
        for (qsizetype i = 0; i <= lines.size(); ++i) {
            const QList<QByteArray> rgb = i < lines.size() ? lines[i].trimmed().split(' ') : QList<QByteArray>();
            const bool white = rgb.size() == 3 && rgb[0].toInt() > 235 && rgb[1].toInt() > 235 && rgb[2].toInt() > 235;
            const int x = r.right() - 1 - 2 * int(i);
            if (white && runStart < 0)
                runStart = x;
            if (!white && runStart >= 0) {
                if (runStart - x > 20)
                    centres << (runStart + x) / 2;
                runStart = -1;
            }
        }
        return centres;
    }
    std::pair<int, int> greenBar(const QString& shot, int y, const QRect& within)
    {
        const QList<QByteArray> n = tool({"greenbar", shot, QString::number(y), QString::number(within.left()),
                                          QString::number(within.right())})
                                        .trimmed()
                                        .split(' ');
        return {n.value(0).toInt(), n.value(1).toInt()};
    }
    void drag(QPoint from, QPoint to)
    {
        xdo({"mousemove", QString::number(from.x()), QString::number(from.y())});
        xdo({"mousedown", "1"});
        for (int i = 1; i <= 8; ++i) {
            const QPoint p = from + (to - from) * i / 8;
            xdo({"mousemove", QString::number(p.x()), QString::number(p.y())});
        }
        xdo({"mouseup", "1"});
    }
    void click(QPoint p)
    {
        xdo({"mousemove", QString::number(p.x()), QString::number(p.y())});
        xdo({"click", "1"});
    }
    void TearDown() override
    {
        if (!app)
            return;
        app->terminate();
        EXPECT_TRUE(app->waitForFinished(kQuitBoundMs));
    }

    QString dir, photo;
    std::unique_ptr<QProcess> app;
    QByteArray log;
};

TEST_F(SingleImageScreenTest, EnhancedPhotoComesInAndAnswersLineBoostAndStyle)
{
    app = launchApp(qEnvironmentVariable("VANTOREL_APP"), dir, {photo});
    // The processing budget.
    ASSERT_TRUE(waitForLog(*app, log, [](const QByteArray& l) { return l.contains(kProcessed); }, 60000))
        << log.toStdString();

    // Enhanced on the right of the line, the original's own pixels on the left.
    const Screen shown = waitForRestingLine("processed");
    ASSERT_GE(shown.linex, 0) << "no split line at " << shotPath("processed").toStdString();
    ASSERT_GT(shown.rect.width(), 400);
    EXPECT_NEAR(double(shown.rect.width()) / shown.rect.height(), 1.5, 0.02);
    EXPECT_LT(shown.left, 3.0);
    EXPECT_GT(shown.right, 15.0);
    EXPECT_NEAR(shown.linex, shown.rect.x() + shown.rect.width() / 3, 30);
    // The resting line runs down the photo below the title bar (36 points),
    // never through the window buttons and the import button up there.
    {
        const int top = shown.rect.y();
        const QList<Rgb> column = pixelsOf(shotPath("processed"), {{shown.linex, top + 6}, {shown.linex, top + 18},
                                                                      {shown.linex, top + 30}, {shown.linex, top + 100}});
        ASSERT_EQ(column.size(), 4);
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(column[i].isWhite()) << "the line in the title bar at y " << i;
        EXPECT_TRUE(column[3].isWhite()) << "the line below the title bar";
    }

    // A real drag moves the line under the pointer.
    const int midY = shown.rect.y() + shown.rect.height() / 2;
    const int target = shown.linex + 200;
    drag(QPoint(shown.linex, midY), QPoint(target, midY));
    const Screen dragged = waitForScreen("dragged", [target](const Screen& s) { return std::abs(s.linex - target) <= 3; });
    EXPECT_NEAR(dragged.linex, target, 3);
    // A real double click on the line puts it back at its default third (the
    // factor's place, a few points from where the curtain left it).
    xdo({"mousemove", QString::number(dragged.linex), QString::number(midY)});
    xdo({"click", "--repeat", "2", "--delay", "80", "1"});
    const Screen reset = waitForScreen("double-clicked", [&](const Screen& s) { return std::abs(s.linex - shown.linex) <= 30; });
    EXPECT_NEAR(reset.linex, shown.linex, 30) << shotPath("double-clicked").toStdString();

    // A click opens the boost pill; its slider shows the amount in the theme's green.
    // The export panel puts the pill 11 points left of its EXPORT pill: the second
    // white run from the right, on a row above the titles and icons of the pills.
    const QRect& r = shown.rect;
    const int pillY = r.bottom() - 11 - 21;
    const QPoint pillIcon(whiteRunsFromTheRight(shotPath("processed"), pillY - 14, r).value(1), pillY);
    ASSERT_GT(pillIcon.x(), r.x()) << "no boost pill on " << shotPath("processed").toStdString();
    // The collapsed styles pill shows the photo itself (dark grey-blue here),
    // not the bundle's teal stand-in picture.
    {
        const QList<Rgb> pill = pixelsOf(shotPath("processed"), {{r.x() + 11 + 22, pillY}});
        ASSERT_EQ(pill.size(), 1);
        EXPECT_LT(pill[0].g, 120) << "styles pill at " << shotPath("processed").toStdString();
    }
    click(pillIcon);
    std::pair<int, int> bar{-1, -1};
    // The pill opens with a spring: take the bar once two shots agree, so the
    // drag starts on the knob where it rests, not where it was mid-spring.
    std::pair<int, int> previous{-2, -2};
    waitForScreen("slider-open", [&](const Screen&) {
        bar = greenBar(shotPath("slider-open"), pillY, QRect(r.x() + r.width() / 3, r.y(), r.width() * 2 / 3 - 50, 1));
        const bool settled = bar == previous;
        previous = bar;
        return settled && bar.first >= 0 && bar.second - bar.first > 100;
    });
    ASSERT_GT(bar.second - bar.first, 100) << "the slider did not open: " << shotPath("slider-open").toStdString();
    const QString open = shotPath("slider-open");
    const QRect photoArea(r.x() + 20, r.y() + 60, r.width() - 40, r.height() / 2);

    // A drag of the knob to 50 changes the photo shown.
    drag(QPoint(bar.second, pillY), QPoint((bar.first + bar.second) / 2, pillY));
    waitForScreen("boost-50", [&](const Screen&) { return diff(open, shotPath("boost-50"), photoArea) > 4; });
    EXPECT_GT(diff(open, shotPath("boost-50"), photoArea), 4);

    // Closed again, a click on a style reprocesses and changes the enhanced side.
    click(pillIcon);
    waitForScreen("slider-closed", [&](const Screen&) {
        const auto b = greenBar(shotPath("slider-closed"), pillY, QRect(r.x() + r.width() / 3, r.y(), r.width() / 2, 1));
        return b.second - b.first < 20;
    });
    const Screen beforeStyle = waitForRestingLine("before-style");
    const qsizetype processedBefore = log.count(kProcessed);
    // The styles pill at the bottom left opens upwards into the strip (81 points high).
    click(QPoint(r.x() + 11 + 22, pillY));
    // The strip (81 points high, 11 above the bottom) lies over the line: below
    // its style icons the line's column shows the strip like its neighbours.
    QThread::msleep(1500);
    const int stripY = r.bottom() - 11 - 8;
    const int lineX = beforeStyle.linex;
    QList<Rgb> previousRow;
    waitForScreen("styles-open", [&](const Screen&) {
        const QList<Rgb> row = pixelsOf(shotPath("styles-open"), {{lineX - 14, stripY}, {lineX, stripY}, {lineX + 14, stripY}});
        const bool settled = row == previousRow;
        previousRow = row;
        return settled && row.size() == 3 && row[0].distance(row[2]) < 8;
    });
    ASSERT_EQ(previousRow.size(), 3);
    EXPECT_LT(previousRow[0].distance(previousRow[2]), 8) << "the strip is not open: " << shotPath("styles-open").toStdString();
    EXPECT_LT(previousRow[1].distance(previousRow[0]), 8) << "the line shows over the open strip";
    EXPECT_LT(previousRow[1].g, 80) << "the strip is dark";
    click(QPoint(r.x() + 11 + 44 + 8 + 18 + 44 * 3, r.bottom() - 11 - 40));
    ASSERT_TRUE(waitForLog(*app, log, [&](const QByteArray& l) { return l.count(kProcessed) > processedBefore; }, 60000))
        << log.toStdString();
    const Screen styled = waitForRestingLine("styled");
    const QRect enhancedSide(std::max(styled.linex, beforeStyle.linex) + 20, r.y() + 60,
                             r.right() - std::max(styled.linex, beforeStyle.linex) - 40, r.height() / 2);
    EXPECT_GT(diff(shotPath("before-style"), shotPath("styled"), enhancedSide), 4);
    // Every effect of the chosen style found its curves, table or texture.
    log += app->readAllStandardError();
    EXPECT_FALSE(log.contains("not applied")) << log.toStdString();
}

} // namespace
