#pragma once

// Starting the real application on the private X server and reading its log.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

namespace vantorel::e2e {

// Generous bounds: they only stop a hung run, they are not timing targets.
constexpr int kStartBoundMs = 30000;
// The application waits at most 4 s for image work when it quits.
constexpr int kQuitBoundMs = 15000;

// Runs a helper program (xdotool, xwininfo, the image tool) to its end and
// answers what it printed; exitCode, when given, receives its status.
inline QByteArray run(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess tool;
    tool.start(program, arguments);
    EXPECT_TRUE(tool.waitForFinished(kStartBoundMs)) << program.toStdString();
    if (exitCode)
        *exitCode = tool.exitCode();
    return tool.readAllStandardOutput();
}

// The application with debug logging, on the X server, in the folder given.
inline std::unique_ptr<QProcess> launchApp(const QString& appPath, const QString& workingDirectory,
                                           const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("VANTOREL_LOG_LEVEL", "8");
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setWorkingDirectory(workingDirectory);
    process->start(appPath, arguments);
    EXPECT_TRUE(process->waitForStarted(kStartBoundMs));
    return process;
}

// Reads the process's log until the condition holds on it, or the bound passes.
inline bool waitForLog(QProcess& process, QByteArray& log, const std::function<bool(const QByteArray&)>& condition,
                       int boundMs = kStartBoundMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition(log)) {
        if (timer.elapsed() > boundMs || process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(200);
        log += process.readAllStandardError();
    }
    return true;
}

inline bool waitForLog(QProcess& process, QByteArray& log, const QString& text)
{
    const QByteArray wanted = text.toUtf8();
    return waitForLog(process, log, [&wanted](const QByteArray& read) { return read.contains(wanted); });
}

// A log that a process we did not start writes (the application started by
// a companion): read from its file until the condition holds, or the bound passes.
inline bool waitForLogFile(const QString& path, const std::function<bool(const QByteArray&)>& condition,
                           int boundMs = kStartBoundMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        QFile file(path);
        const QByteArray log = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (condition(log))
            return true;
        if (timer.elapsed() > boundMs)
            return false;
        QThread::msleep(100);
    }
}

struct Window {
    QString id;
    QRect frame;
};

// The viewable top-level windows of the process, as the X server has them.
inline QList<Window> mappedWindows(qint64 pid)
{
    QList<Window> out;
    const QStringList ids = QString::fromUtf8(run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)}))
                                .split('\n', Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        const QString info = QString::fromUtf8(run("xwininfo", {"-id", id.trimmed()}));
        if (!info.contains("IsViewable"))
            continue;
        auto field = [&info](const char* name) {
            const QRegularExpression re(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(name)));
            return re.match(info).captured(1).toInt();
        };
        out << Window{id.trimmed(), QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                                          field("Height"))};
    }
    return out;
}

// Waits (bounded) until the process shows the windows the caller wants; answers them.
inline std::optional<QList<Window>> waitForWindows(QProcess& app, QByteArray& log,
                                                   const std::function<bool(const QList<Window>&)>& wanted)
{
    std::optional<QList<Window>> seen;
    const bool ok = waitForLog(app, log, [&](const QByteArray&) {
        const QList<Window> windows = mappedWindows(app.processId());
        if (wanted(windows)) {
            seen = windows;
            return true;
        }
        QThread::msleep(100);
        return false;
    });
    return ok ? seen : std::nullopt;
}

// The real keyboard (XTEST), sent to the window that gets the focus.
inline void pressKeys(const Window& focus, const QString& keys)
{
    run("xdotool", {"windowfocus", "--sync", focus.id});
    run("xdotool", {"key", "--clearmodifiers", keys});
}

// A colour the image tool read from a screenshot.
struct Rgb {
    int r = -1, g = -1, b = -1;
    bool operator==(const Rgb&) const = default;
    bool isWhite() const { return r > 235 && g > 235 && b > 235; }
    int sum() const { return r + g + b; }
    // The largest difference of one channel.
    int distance(const Rgb& o) const { return std::max({std::abs(r - o.r), std::abs(g - o.g), std::abs(b - o.b)}); }
};

// The colour of each point of a screenshot, by the image tool.
inline QList<Rgb> pixelsOf(const QString& shot, const QList<QPoint>& points)
{
    QStringList arguments{"pixels", shot};
    for (const QPoint& p : points)
        arguments << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    QList<Rgb> colours;
    for (const QByteArray& line : run(qEnvironmentVariable("VANTOREL_IMAGE_TOOL"), arguments).trimmed().split('\n')) {
        const QList<QByteArray> rgb = line.trimmed().split(' ');
        colours << (rgb.size() == 3 ? Rgb{rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt()} : Rgb{});
    }
    return colours;
}

// The largest visible top-level window, of the process when pid is given.
// Windows as large as the screen are the toolkit's own, never the application's.
inline std::optional<Window> largestWindow(qint64 pid = 0)
{
    QStringList search{"search", "--onlyvisible"};
    search << (pid ? QStringList{"--pid", QString::number(pid)} : QStringList{"--name", ""});
    std::optional<Window> best;
    for (const QByteArray& id : run("xdotool", search).split('\n')) {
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
        if (r.width() < 1280 && (!best || r.width() * r.height() > best->frame.width() * best->frame.height()))
            best = Window{QString::fromLatin1(id.trimmed()), r};
    }
    return best;
}

// Grabs the screen until two shots in a row agree over the area (animations
// ended), or the bound passes; the last shot stays at shot.
inline bool waitForStillScreen(const QString& shot, const QRect& area = QRect(0, 0, 1 << 16, 1 << 16),
                               int boundMs = kStartBoundMs)
{
    const QString tool = qEnvironmentVariable("VANTOREL_IMAGE_TOOL");
    const QString previous = shot + QStringLiteral(".previous.png");
    QElapsedTimer timer;
    timer.start();
    run(tool, {"grab", previous});
    for (;;) {
        QThread::msleep(150);
        run(tool, {"grab", shot});
        bool compared = false;
        const double difference = run(tool, {"diff", previous, shot, QString::number(area.x()), QString::number(area.y()),
                                             QString::number(area.width()), QString::number(area.height())})
                                      .trimmed()
                                      .toDouble(&compared);
        if (compared && difference < 0.2) {
            QFile::remove(previous);
            return true;
        }
        if (timer.elapsed() > boundMs)
            return false;
        QFile::remove(previous);
        QFile::rename(shot, previous);
    }
}

// The largest window once the screen has come to rest with the window in
// the same place before and after (the window's frame animates as well).
inline std::optional<Window> waitForSettledWindow(const QString& shot, qint64 pid = 0, int boundMs = kStartBoundMs)
{
    QElapsedTimer timer;
    timer.start();
    std::optional<Window> window = largestWindow(pid);
    while (timer.elapsed() < boundMs) {
        const bool still = waitForStillScreen(shot, QRect(0, 0, 1 << 16, 1 << 16), int(boundMs - timer.elapsed()));
        const std::optional<Window> now = largestWindow(pid);
        if (still && window && now && now->frame == window->frame)
            return now;
        window = now;
    }
    return std::nullopt;
}

// Moves the pointer there (the hover reaches the view first) and clicks.
inline void clickAt(const QPoint& point)
{
    run("xdotool", {"mousemove", "--sync", QString::number(point.x()), QString::number(point.y())});
    run("xdotool", {"click", "1"});
}

} // namespace vantorel::e2e
