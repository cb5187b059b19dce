// The installer window in the real application on the private X server: the
// first launch that finds a host's folder opens it by itself, a real click on
// the image-editor row's Install copies the built filter library into the
// host's folder; a second launch does not offer again, its menu item opens
// the window, and the row's Uninstall removes our files.
#include "E2ESupport.h"
#include "TestSupport.h"

#include "foundation/QVUserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QMap>
#include <QThread>

#include <functional>
#include <optional>

namespace {

using namespace vantorel::e2e;

std::optional<QRect> mappedWindowOfSize(qint64 pid, const QSize& size)
{
    const QStringList ids = QString::fromUtf8(run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)}))
                                .split('\n', Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        // Lines of NAME=value: WINDOW, X, Y, WIDTH, HEIGHT, SCREEN.
        QMap<QString, int> geometry;
        for (const QString& line : QString::fromUtf8(run("xdotool", {"getwindowgeometry", "--shell", id.trimmed()}))
                                       .split('\n', Qt::SkipEmptyParts))
            geometry.insert(line.section('=', 0, 0), line.section('=', 1).toInt());
        const QRect r(geometry.value("X"), geometry.value("Y"), geometry.value("WIDTH"), geometry.value("HEIGHT"));
        if (r.size() == size)
            return r;
    }
    return std::nullopt;
}

// Polls the condition while the application runs, within the start bound.
bool waitUntil(QProcess& app, QByteArray& log, const std::function<bool()>& condition, int boundMs = kStartBoundMs)
{
    return waitForLog(
        app, log,
        [&](const QByteArray&) {
            if (condition())
                return true;
            QThread::msleep(100);
            return false;
        },
        boundMs);
}

std::optional<QRect> waitForWindow(QProcess& app, QByteArray& log, const QSize& size, int boundMs = kStartBoundMs)
{
    std::optional<QRect> window;
    waitUntil(app, log, [&] { return (window = mappedWindowOfSize(app.processId(), size)).has_value(); }, boundMs);
    return window;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void shot(const QString& name)
{
    const QString path = QDir(qEnvironmentVariable("VANTOREL_TEST_BINARY_DIR")).filePath("shots/" + name + ".png");
    QDir().mkpath(QFileInfo(path).absolutePath());
    run(qEnvironmentVariable("VANTOREL_IMAGE_TOOL"), {"grab", path});
}

TEST(PluginInstallerWindowE2E, FirstLaunchOffersTheInstallerAndAClickInstallsTheFilter)
{
    ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty()) << "run under xvfb-run";
    const QString hostFolder = vantorel::test::makeTempDir("editor-plug-ins");
    QVUserDefaults::standard().setObject(hostFolder, "PhotoshopPluginsFolder");
    const QString key = "kQVFirstLaunchInstalPlugin_Vantorel 3";
    ASSERT_FALSE(QVUserDefaults::standard().boolForKey(key));

    auto app = launchApp(qEnvironmentVariable("VANTOREL_APP"), vantorel::test::makeTempDir("run"), {});
    QByteArray log;
    const std::optional<QRect> window = waitForWindow(*app, log, QSize(560, 215));
    ASSERT_TRUE(window) << log.toStdString();
    QThread::msleep(500); // the rows' first report
    shot("plugin-installer-e2e-offered");

    // The image-editor row's button is centred at (470, 68) in the window.
    run("xdotool", {"mousemove", QString::number(window->x() + 470), QString::number(window->y() + 68)});
    run("xdotool", {"click", "1"});
    const QString installed = hostFolder + "/VantorelLLC/VantorelFilter.so";
    const QByteArray built = readFile(qEnvironmentVariable("VANTOREL_FILTER"));
    ASSERT_FALSE(built.isEmpty());
    ASSERT_TRUE(waitUntil(*app, log, [&] { return readFile(installed) == built; })) << log.toStdString();
    QThread::msleep(300);
    shot("plugin-installer-e2e-installed");
    app->terminate();
    ASSERT_TRUE(app->waitForFinished(kQuitBoundMs));
    QVUserDefaults::standard().sync();
    EXPECT_TRUE(QVUserDefaults::standard().boolForKey(key));

    // Offered once: the next launch opens only its main window, and the
    // installer comes from the menu (F10, the application menu's item).
    auto next = launchApp(qEnvironmentVariable("VANTOREL_APP"), vantorel::test::makeTempDir("run"), {});
    QByteArray nextLog;
    const std::optional<QRect> main = waitForWindow(*next, nextLog, QSize(452, 440));
    ASSERT_TRUE(main) << nextLog.toStdString();
    QThread::msleep(1000);
    EXPECT_FALSE(mappedWindowOfSize(next->processId(), QSize(560, 215)));
    auto moveTo = [](int x, int y) {
        run("xdotool", {"mousemove", QString::number(x), QString::number(y)});
        QThread::msleep(300);
    };
    // The menu opens at the window's top-left: the application menu first,
    // its "Install Plug-ins..." the sixth line of the submenu beside it. A
    // menu that opened late, or a submenu not yet shown, is tried again.
    std::optional<QRect> reopened;
    for (int attempt = 0; attempt < 3 && !reopened; ++attempt) {
        if (attempt)
            run("xdotool", {"key", "Escape"});
        moveTo(main->x() + 226, main->y() + 370);
        run("xdotool", {"click", "1"});
        run("xdotool", {"key", "F10"});
        QThread::msleep(700);
        moveTo(main->x() + 52, main->y() + 10);
        QThread::msleep(400);
        moveTo(main->x() + 186, main->y() + 10);
        moveTo(main->x() + 196, main->y() + 100);
        shot("plugin-installer-e2e-menu");
        run("xdotool", {"click", "1"});
        reopened = waitForWindow(*next, nextLog, QSize(560, 215), 5000);
    }
    ASSERT_TRUE(reopened) << nextLog.toStdString();
    QThread::msleep(500);
    // Installed: the same button now removes it.
    moveTo(reopened->x() + 470, reopened->y() + 68);
    run("xdotool", {"click", "1"});
    EXPECT_TRUE(waitUntil(*next, nextLog, [&] {
        return !QFileInfo::exists(installed) && !QFileInfo::exists(hostFolder + "/VantorelLLC");
    })) << nextLog.toStdString();
    shot("plugin-installer-e2e-removed");
    next->terminate();
    EXPECT_TRUE(next->waitForFinished(kQuitBoundMs));
    EXPECT_TRUE(QFileInfo(hostFolder).isDir()) << "the host's folder stays";
}

} // namespace
