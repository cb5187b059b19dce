// The real application moving between its three modes with their animated
// transitions: it opens on the open screen, one handed photo brings the
// single image, three more the gallery, and start over (the title bar's
// menu and the question, with real X input) the open screen again. Each step is checked by the window's size
// and kept as a screenshot.
#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>

namespace {

using namespace vantorel::e2e;

// The largest visible window of the process, as (id, size).
std::pair<QString, QSize> mainWindow(qint64 pid)
{
    int code = 0;
    const QStringList ids = QString::fromUtf8(run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)}, &code))
                                .split('\n', Qt::SkipEmptyParts);
    std::pair<QString, QSize> best;
    for (const QString& id : ids) {
        const QString shell = QString::fromUtf8(run("xdotool", {"getwindowgeometry", "--shell", id}));
        const auto w = QRegularExpression("WIDTH=(\\d+)").match(shell);
        const auto h = QRegularExpression("HEIGHT=(\\d+)").match(shell);
        if (!w.hasMatch() || !h.hasMatch())
            continue;
        const QSize size(w.captured(1).toInt(), h.captured(1).toInt());
        if (size.width() * size.height() > best.second.width() * best.second.height())
            best = {id, size};
    }
    return best;
}

QSize windowSize(const QString& id)
{
    const QString shell = QString::fromUtf8(run("xdotool", {"getwindowgeometry", "--shell", id}));
    const auto w = QRegularExpression("WIDTH=(\\d+)").match(shell);
    const auto h = QRegularExpression("HEIGHT=(\\d+)").match(shell);
    return w.hasMatch() && h.hasMatch() ? QSize(w.captured(1).toInt(), h.captured(1).toInt()) : QSize();
}

// Visible windows of the process.
QStringList visibleWindows(qint64 pid)
{
    return QString::fromUtf8(run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)}))
        .split('\n', Qt::SkipEmptyParts);
}

// Waits (bounded) until the window has a size the predicate accepts.
QSize waitForWindow(QProcess& app, QByteArray& log, const std::function<bool(QSize)>& accept)
{
    QSize size;
    waitForLog(app, log, [&](const QByteArray&) {
        size = mainWindow(app.processId()).second;
        return accept(size);
    });
    return size;
}

QString shot(const QString& name)
{
    const QString dir = QDir(qEnvironmentVariable("VANTOREL_TEST_BINARY_DIR")).filePath("shots");
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name + ".png");
    run(qEnvironmentVariable("VANTOREL_IMAGE_TOOL"), {"grab", path});
    return path;
}

TEST(ModeTransitionsTest, OpenScreenToSingleToGalleryAndBack)
{
    const QString appPath = qEnvironmentVariable("VANTOREL_APP");
    ASSERT_FALSE(appPath.isEmpty());
    ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty()) << "run under xvfb-run";
    const QString dir = vantorel::test::makeTempDir("modes");
    QStringList photos;
    for (int i = 0; i < 4; ++i) {
        photos << QDir(dir).filePath(QString("photo%1.jpg").arg(i));
        run(qEnvironmentVariable("VANTOREL_IMAGE_TOOL"), {"photo", photos.last(), QString::number(1200 + 40 * i), "900"});
        ASSERT_TRUE(QFileInfo(photos.last()).size() > 0);
    }

    auto app = launchApp(appPath, dir, {});
    QByteArray log;
    // The open screen: 452 x 440.
    QSize size = waitForWindow(*app, log, [](QSize s) { return s == QSize(452, 440); });
    EXPECT_EQ(size, QSize(452, 440)) << log.toStdString();
    EXPECT_GT(QFileInfo(shot("e2e-1-open-screen")).size(), 0);

    // One photo: the single image, shaped like the photo (4:3 fits 800 x 600).
    auto hand = launchApp(appPath, dir, {photos[0]});
    ASSERT_TRUE(hand->waitForFinished(kStartBoundMs));
    ASSERT_TRUE(waitForLog(*app, log, "transition 0 -> 1 ended")) << log.toStdString();
    size = waitForWindow(*app, log, [](QSize s) { return s.width() > 452; });
    EXPECT_GT(size.width(), size.height()) << "a landscape photo gives a landscape window";
    EXPECT_GT(size.width(), 452);
    EXPECT_GT(QFileInfo(shot("e2e-2-single")).size(), 0);

    // Three more: the gallery.
    hand = launchApp(appPath, dir, photos.mid(1));
    ASSERT_TRUE(hand->waitForFinished(kStartBoundMs));
    ASSERT_TRUE(waitForLog(*app, log, [](const QByteArray& l) {
        return l.contains("transition 1 -> 2 ended") || l.contains("transition 1 -> 2 started");
    })) << log.toStdString();
    const QSize single = size;
    size = waitForWindow(*app, log, [single](QSize s) { return s != single && s.width() > 452; });
    EXPECT_NE(size, single) << "the gallery has its own size";
    EXPECT_GT(QFileInfo(shot("e2e-3-gallery")).size(), 0);

    // Start over from the title bar's menu (a click on the title, then the
    // menu's keys): back on the open screen.
    const auto [window, gallerySize] = mainWindow(app->processId());
    auto otherWindow = [&](const QStringList& besides) {
        for (const QString& id : visibleWindows(app->processId()))
            if (!besides.contains(id))
                return id;
        return QString();
    };
    // Input can reach a window before it takes it: each step is retried, bounded.
    QString question;
    for (int attempt = 0; attempt < 5 && question.isEmpty(); ++attempt) {
        run("xdotool", {"mousemove", "--window", window, QString::number(gallerySize.width() / 2), "16", "click", "1"});
        // The menu, once mapped where it stays (two equal looks at its geometry).
        QString menu, lastGeometry;
        waitForLog(*app, log, [&](const QByteArray&) {
            menu = otherWindow({window});
            const QString geometry = menu.isEmpty() ? QString()
                                                    : QString::fromUtf8(run("xdotool", {"getwindowgeometry", menu}));
            const bool stable = !geometry.isEmpty() && geometry == lastGeometry;
            lastGeometry = geometry;
            return stable;
        }, 3000);
        if (menu.isEmpty())
            continue;
        // Start Over sits above Contact Support and Quit, the menu's last rows
        // (an Export submenu may head the menu once photos are processed).
        const int menuHeight = windowSize(menu).height();
        run("xdotool", {"mousemove", "--window", menu, "60", QString::number(menuHeight - 60), "click", "1"});
        waitForLog(*app, log, [&](const QByteArray&) {
            return !(question = otherWindow({window, menu})).isEmpty();
        }, 3000);
        // A click that reached the row above opens the file panel: close it and try again.
        if (!question.isEmpty() && windowSize(question).width() > 400) {
            run("xdotool", {"windowfocus", "--sync", question});
            run("xdotool", {"key", "Escape"});
            waitForLog(*app, log, [&](const QByteArray&) { return otherWindow({window}).isEmpty(); }, 3000);
            question.clear();
        }
    }
    ASSERT_FALSE(question.isEmpty()) << "no start-over question";
    EXPECT_GT(QFileInfo(shot("e2e-4-start-over-question")).size(), 0);
    // Start Over is the question's default button.
    for (int attempt = 0; attempt < 5 && !log.contains("transition 2 -> 0 started"); ++attempt) {
        run("xdotool", {"windowfocus", "--sync", question});
        run("xdotool", {"key", "Return"});
        waitForLog(*app, log, [](const QByteArray& l) { return l.contains("transition 2 -> 0 started"); }, 3000);
    }
    ASSERT_TRUE(waitForLog(*app, log, "transition 2 -> 0 ended")) << log.toStdString();
    size = waitForWindow(*app, log, [](QSize s) { return s == QSize(452, 440); });
    EXPECT_EQ(size, QSize(452, 440));
    EXPECT_GT(QFileInfo(shot("e2e-5-open-again")).size(), 0);

    app->terminate();
    ASSERT_TRUE(app->waitForFinished(kQuitBoundMs));
    EXPECT_FALSE(log.contains("unfinished")) << "every transition ran to its end";
}

} // namespace
