#pragma once

// Starting the real application on the private X server and reading its log.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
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

} // namespace vantorel::e2e
