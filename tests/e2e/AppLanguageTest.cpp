// The custom UI language as a user meets it, in the real application on a
// private X server: Settings > Languages > Klingon chosen from the menu with
// the real keyboard (the menu key, arrows, Return), the restart notice, and at
// the next launch the interface in pIqaD drawn with the bundle's
// "klingon font"; choosing it again gives English back after a restart.
#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QThread>

#include <functional>
#include <optional>

namespace {

using namespace vantorel::e2e;

constexpr QSize kOpenScreen(452, 440);

class AppLanguageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        appPath = qEnvironmentVariable("VANTOREL_APP");
        ASSERT_FALSE(appPath.isEmpty()) << "VANTOREL_APP names the application";
        ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty()) << "run under xvfb-run";
        dir = vantorel::test::makeTempDir("language");
    }

    std::optional<QList<Window>> waitForWindows(const std::function<bool(const QList<Window>&)>& wanted)
    {
        return vantorel::e2e::waitForWindows(*app, log, wanted);
    }
    std::optional<Window> waitForOpenScreen()
    {
        auto windows =
            waitForWindows([](const QList<Window>& w) { return w.size() == 1 && w[0].frame.size() == kOpenScreen; });
        return windows ? std::optional<Window>(windows->first()) : std::nullopt;
    }
    void press(const Window& focus, const QString& keys) { pressKeys(focus, keys); }
    // The screen as the user sees it, kept under the build folder; answers the window's part.
    QImage shot(const QString& name, const QRect& window)
    {
        const QString path = QDir(qEnvironmentVariable("VANTOREL_TEST_BINARY_DIR")).filePath("shots/" + name + ".png");
        QDir().mkpath(QFileInfo(path).absolutePath());
        run(qEnvironmentVariable("VANTOREL_IMAGE_TOOL"), {"grab", path});
        return QImage(path).copy(window).convertToFormat(QImage::Format_RGB32);
    }

    // Launches and waits for the open screen to settle.
    std::optional<Window> launch()
    {
        log.clear();
        app = launchApp(appPath, dir, {});
        auto main = waitForOpenScreen();
        if (main)
            QThread::msleep(1500);
        log += app->readAllStandardError();
        return main;
    }

    // Settings (third top-level item) > Languages (its last item) > Klingon,
    // then the notice that the change needs a restart, dismissed with Return.
    void chooseKlingonFromTheMenu(const Window& main, const QString& noticeShot)
    {
        press(main, "F10");
        QThread::msleep(300);
        run("xdotool", {"key", "Down", "Down", "Down", "Right", "Up", "Right"});
        QThread::msleep(300);
        shot(noticeShot + "-menu", main.frame);
        run("xdotool", {"key", "Return"});
        const auto notice = waitForWindows([](const QList<Window>& w) { return w.size() == 2; });
        ASSERT_TRUE(notice) << "choosing the language tells the user to restart\n" << log.toStdString();
        const Window alert = notice->at(notice->at(0).id == main.id ? 1 : 0);
        shot(noticeShot, alert.frame);
        press(alert, "Return");
        ASSERT_TRUE(waitForOpenScreen()) << "the notice goes";
    }

    void quit(const Window& main)
    {
        press(main, "ctrl+q");
        ASSERT_TRUE(app->waitForFinished(kQuitBoundMs)) << log.toStdString();
        log += app->readAllStandardError();
    }

    QString appPath;
    QString dir;
    std::unique_ptr<QProcess> app;
    QByteArray log;
};

// Share of pixels whose colour differs visibly between two views of one window.
double differingShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            differing += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                   std::abs(qBlue(p) - qBlue(q))}) > 48;
        }
    return double(differing) / (a.width() * a.height());
}

TEST_F(AppLanguageTest, ChoosingKlingonShowsItsScriptAfterARestartAndChoosingItAgainGivesEnglishBack)
{
    const QByteArray klingonTexts = "interface texts of \"klingon\"";
    const QByteArray klingonFont = "fonts: \"klingon font\" from";

    auto main = launch();
    ASSERT_TRUE(main) << log.toStdString();
    EXPECT_FALSE(log.contains(klingonTexts)) << log.toStdString();
    const QImage english = shot("language-english", main->frame);
    chooseKlingonFromTheMenu(*main, "language-notice-english");
    // The choice waits for the next launch: this run stays English.
    EXPECT_LT(differingShare(english, shot("language-english-after-choice", main->frame)), 0.002);
    quit(*main);

    main = launch();
    ASSERT_TRUE(main) << log.toStdString();
    EXPECT_TRUE(log.contains(klingonTexts)) << log.toStdString();
    EXPECT_TRUE(log.contains(klingonFont)) << "the bundle's font is the one loaded\n" << log.toStdString();
    EXPECT_FALSE(log.contains("is missing; using the requested fonts")) << log.toStdString();
    const QImage klingon = shot("language-klingon", main->frame);
    // The texts of the open screen are drawn anew; the rest stays.
    const double changed = differingShare(english, klingon);
    EXPECT_GT(changed, 0.004) << "the open screen's texts change";
    EXPECT_LT(changed, 0.2) << "only the texts change";
    chooseKlingonFromTheMenu(*main, "language-notice-klingon");
    quit(*main);

    main = launch();
    ASSERT_TRUE(main) << log.toStdString();
    EXPECT_FALSE(log.contains(klingonTexts)) << log.toStdString();
    EXPECT_LT(differingShare(english, shot("language-english-again", main->frame)), 0.002);
    quit(*main);
}

} // namespace
