#pragma once

// Starting the real application on the private X server and reading its log.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QThread>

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

struct TopWindow {
    QString id;
    QRect frame;
};

// The largest visible top-level window, of the process when pid is given.
// Windows as large as the screen are the toolkit's own, never the application's.
inline std::optional<TopWindow> largestWindow(qint64 pid = 0)
{
    QStringList search{"search", "--onlyvisible"};
    search << (pid ? QStringList{"--pid", QString::number(pid)} : QStringList{"--name", ""});
    std::optional<TopWindow> best;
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
            best = TopWindow{QString::fromLatin1(id.trimmed()), r};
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
inline std::optional<TopWindow> waitForSettledWindow(const QString& shot, qint64 pid = 0, int boundMs = kStartBoundMs)
{
    QElapsedTimer timer;
    timer.start();
    std::optional<TopWindow> window = largestWindow(pid);
    while (timer.elapsed() < boundMs) {
        const bool still = waitForStillScreen(shot, QRect(0, 0, 1 << 16, 1 << 16), int(boundMs - timer.elapsed()));
        const std::optional<TopWindow> now = largestWindow(pid);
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
