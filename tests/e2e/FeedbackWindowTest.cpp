// The feedback window on the private X server: typed with real key presses,
// sent with a real click to a loopback backend named in the settings, the
// sent alert answered with Return, which closes the window.
#include "E2ESupport.h"
#include "TestSupport.h"
#include "support/QVLoopbackHTTPServer.h"

#include "foundation/QVUserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QRect>
#include <QRegularExpression>
#include <QThread>

#include <optional>

namespace {

using namespace vantorel::e2e;

// Asks xdotool for the process's visible window ids, then xwininfo for each one, and answers the
// first that is viewable. Empty while the process has no such window yet, so a caller can poll it.
std::optional<QRect> mappedWindow(qint64 pid)
{
    const QStringList ids = QString::fromUtf8(run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)}))
                                .split('\n', Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        const QString info = QString::fromUtf8(run("xwininfo", {"-id", id.trimmed()}));
        auto field = [&info](const char* name) {
            // Picks the signed number after a label, so "Width: 557" gives 557 and a position left
            // of the screen stays negative. A label that is not found reads as 0.
            const QRegularExpression re(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(name)));
            return re.match(info).captured(1).toInt();
        };
        if (info.contains("IsViewable"))
            return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"));
    }
    return std::nullopt;
}

// x and y count from the window's top-left corner; the X server is given screen coordinates, so a
// window at (300, 100) and point (427, 517) click at (727, 617).
void clickAt(const QRect& window, int x, int y)
{
    run("xdotool", {"mousemove", QString::number(window.x() + x), QString::number(window.y() + y)});
    run("xdotool", {"click", "1"});
}

void shot(const QString& name)
{
    const QString path = QDir(qEnvironmentVariable("VANTOREL_TEST_BINARY_DIR")).filePath("shots/" + name + ".png");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QProcess tool;
    tool.start(qEnvironmentVariable("VANTOREL_IMAGE_TOOL"), {"grab", path});
    EXPECT_TRUE(tool.waitForFinished(kStartBoundMs));
}

TEST(FeedbackWindowE2E, TypedFeedbackReachesTheConfiguredBackendAndOkClosesTheWindow)
{
    ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty()) << "run under xvfb-run";
    QVLoopbackHTTPServer server;
    // Stored before the launch, because the host is a separate process and the port is known only
    // once the server exists.
    QVUserDefaults::standard().setObject(QString("http://127.0.0.1:%1").arg(server.port()), "QVBackendAPIHost");

    auto app = launchApp(qEnvironmentVariable("VANTOREL_FEEDBACK_HOST"), vantorel::test::makeTempDir("run"), {});
    QByteArray log;
    std::optional<QRect> window;
    // The rectangle is kept outside the condition because every later click is measured from it. A
    // window of another size does not end the wait.
    ASSERT_TRUE(waitForLog(*app, log, [&](const QByteArray&) {
        window = mappedWindow(app->processId());
        if (window && window->size() == QSize(557, 577))
            return true;
        QThread::msleep(100);
        return false;
    })) << log.toStdString();

    // Fields at 60, 118 and 176 points down; the send button's centre at (427, 517).
    clickAt(*window, 278, 82);
    run("xdotool", {"type", "--delay", "20", "Ann Lee"});
    clickAt(*window, 278, 140);
    run("xdotool", {"type", "--delay", "20", "ann@example.org"});
    clickAt(*window, 278, 300);
    run("xdotool", {"type", "--delay", "20", "Faces look too smooth"});
    shot("feedback-e2e-filled");
    clickAt(*window, 427, 517);

    // The server lives in this test's process, so events are processed here while waiting for the
    // request.
    ASSERT_TRUE(QVLoopbackHTTPServer::processEventsUntil([&] { return !server.requests().isEmpty(); }))
        << (log + app->readAllStandardError()).toStdString();
    const QVLoopbackHTTPServer::Request& request = server.requests()[0];
    EXPECT_TRUE(request.target.startsWith("/views/feedback?")) << request.target.toStdString();
    // The blank line before the value and the line break after it pin the whole field: a lost or
    // doubled key press would not match.
    EXPECT_TRUE(request.body.contains("name=\"name\"\r\n\r\nAnn Lee\r\n"));
    EXPECT_TRUE(request.body.contains("name=\"email\"\r\n\r\nann@example.org\r\n"));
    EXPECT_TRUE(request.body.contains("name=\"text\"\r\n\r\nFaces look too smooth\r\n"));
    EXPECT_FALSE(request.body.contains("FeedBack[file]"));

    // The sent alert takes the keyboard; Return is its "OK", which closes the window.
    bool closed = false;
    // Attempts 0 to 4 only wait, attempt 5 takes the picture before the first Return, and Return
    // is then repeated until the host ends, in case an earlier one came before the alert.
    for (int attempt = 0; attempt < 50 && !closed; ++attempt) {
        QThread::msleep(200);
        if (attempt == 5)
            shot("feedback-e2e-sent");
        if (attempt >= 5)
            run("xdotool", {"key", "Return"});
        closed = app->waitForFinished(100);
    }
    ASSERT_TRUE(closed || app->waitForFinished(kQuitBoundMs)) << "the last window closed: the host quits";
    EXPECT_EQ(app->exitCode(), 0);
    QVUserDefaults::standard().removeObjectForKey("QVBackendAPIHost");
}

} // namespace
