// Starts the real application on the private X server: files on the command
// line, files handed over by a second launch, and a clean, bounded quit.
#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

using namespace vantorel::e2e;

class AppLaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        appPath = qEnvironmentVariable("VANTOREL_APP");
        ASSERT_FALSE(appPath.isEmpty()) << "VANTOREL_APP names the application";
        ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty()) << "run under xvfb-run";
        dir = vantorel::test::makeTempDir("photos");
    }

    QString makeFile(const QString& name)
    {
        QFile file(QDir(dir).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return file.fileName();
    }

    std::unique_ptr<QProcess> launch(const QStringList& arguments) { return launchApp(appPath, dir, arguments); }

    QString appPath;
    QString dir;
};

TEST_F(AppLaunchTest, OpensFilesFromTheCommandLineAndASecondLaunchThenQuitsCleanly)
{
    const QString first = makeFile("first.jpg");
    const QString second = makeFile("second photo.png");

    auto app = launch({first});
    QByteArray log;
    ASSERT_TRUE(waitForLog(*app, log, "main window received 1 file(s): " + first)) << log.toStdString();

    // A second launch hands its file (relative to its folder) over and ends.
    auto handOver = launch({"second photo.png"});
    ASSERT_TRUE(handOver->waitForFinished(kStartBoundMs));
    const QByteArray handOverLog = handOver->readAllStandardError();
    EXPECT_EQ(handOver->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(handOver->exitCode(), 0) << handOverLog.toStdString();
    EXPECT_TRUE(handOverLog.contains("handed 1 file(s) to the running instance")) << handOverLog.toStdString();
    EXPECT_FALSE(handOverLog.contains("main window received"));
    ASSERT_TRUE(waitForLog(*app, log, "main window received 1 file(s): " + second)) << log.toStdString();

    // SIGTERM goes through the normal shutdown, which is bounded.
    app->terminate();
    ASSERT_TRUE(app->waitForFinished(kQuitBoundMs)) << "the application did not quit";
    EXPECT_EQ(app->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app->exitCode(), 0);

    // The socket went with it: the next launch runs on its own.
    auto next = launch({});
    QByteArray nextLog;
    EXPECT_TRUE(waitForLog(*next, nextLog, "later launches hand their files to this instance"))
        << "nobody is left to hand over to: " << nextLog.toStdString();
    next->terminate();
    EXPECT_TRUE(next->waitForFinished(kQuitBoundMs));
    EXPECT_EQ(next->exitCode(), 0);
}

} // namespace
