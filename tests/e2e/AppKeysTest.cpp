// The real application's key equivalents and About window on a private X
// server, pressed with real X key events (xdotool, XTEST): each key reaches
// one action (Qt would otherwise log "Ambiguous shortcut overload" and do
// nothing), Ctrl+O shows the open panel with and without a photo, Ctrl+Q
// quits (asking first when a photo is open), and the About window, reached through the menu key, closes by Esc,
// by Ctrl+W and by a click on its close button.
#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

using namespace vantorel::e2e;

// One application runs at a time: the test puts it in app, and the waiting helpers read app and
// log, so none of them may be called before a launch.
class AppKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        appPath = qEnvironmentVariable("VANTOREL_APP");
        ASSERT_FALSE(appPath.isEmpty()) << "VANTOREL_APP names the application";
        ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty()) << "run under xvfb-run";
        dir = vantorel::test::makeTempDir("keys");
    }

    // Writes a 1200 x 800 photo into the test's folder and returns its path. The check is an
    // EXPECT because ASSERT returns without a value, which a function returning QString can't do.
    QString photo(const QString& name)
    {
        const QString path = QDir(dir).filePath(name);
        QProcess tool;
        tool.start(qEnvironmentVariable("VANTOREL_IMAGE_TOOL"), {"photo", path, "1200", "800"});
        EXPECT_TRUE(tool.waitForFinished(kStartBoundMs));
        return path;
    }

    // The qualified name is needed: this member hides the free function of the same name, and an
    // unqualified call would look only at the member.
    std::optional<QList<Window>> waitForWindows(const std::function<bool(const QList<Window>&)>& wanted)
    {
        return vantorel::e2e::waitForWindows(*app, log, wanted);
    }
    // Asks for exactly one window of the given size, so the same wait also proves that a panel,
    // question or About window has gone. Gives nullopt when the wait fails.
    std::optional<Window> waitForMainWindow(const QSize& size)
    {
        auto windows = waitForWindows([&](const QList<Window>& w) { return w.size() == 1 && w[0].frame.size() == size; });
        return windows ? std::optional<Window>(windows->first()) : std::nullopt;
    }
    void press(const Window& focus, const QString& keys) { pressKeys(focus, keys); }
    void shot(const QString& name)
    {
        const QString path = QDir(qEnvironmentVariable("VANTOREL_TEST_BINARY_DIR")).filePath("shots/" + name + ".png");
        QDir().mkpath(QFileInfo(path).absolutePath());
        run(qEnvironmentVariable("VANTOREL_IMAGE_TOOL"), {"grab", path});
    }
    // Call it after the process has ended, so that the last of its error output is included.
    // Reading takes the bytes out of the process's buffer, hence the append to what log already
    // holds.
    void expectNoAmbiguity()
    {
        log += app->readAllStandardError();
        EXPECT_FALSE(log.contains("Ambiguous shortcut")) << log.toStdString();
    }

    QString appPath;
    QString dir;
    std::unique_ptr<QProcess> app;
    QByteArray log;
};

TEST_F(AppKeysTest, CtrlOShowsTheOpenPanelWithAndWithoutAPhotoAndCtrlQQuits)
{
    struct Row {
        const char* name;
        QStringList photos;
        QSize window;
    };
    // The photo is written while this table is built, before either launch. Its window keeps the
    // photo's 3:2 shape: 1200 x 800 scaled to a width of 768 gives a height of 512.
    const Row rows[] = {{"open screen", {}, QSize(452, 440)}, {"one photo", {photo("garden.jpg")}, QSize(768, 512)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app = launchApp(appPath, dir, row.photos);
        // The second row would otherwise find messages of the first run in the log.
        log.clear();
        const auto main = waitForMainWindow(row.window);
        ASSERT_TRUE(main) << log.toStdString();
        if (!row.photos.isEmpty())
            ASSERT_TRUE(waitForLog(*app, log, "photo processed: " + row.photos.first())) << log.toStdString();

        press(*main, "ctrl+o");
        const auto withPanel = waitForWindows([](const QList<Window>& w) { return w.size() == 2; });
        ASSERT_TRUE(withPanel) << "Ctrl+O shows the open panel\n" << log.toStdString();
        shot(QStringLiteral("keys-open-panel-%1").arg(row.photos.size()));
        // The order of the list isn't relied on: if entry 0 has the main window's id the panel is
        // entry 1, otherwise it is entry 0.
        const Window panel = withPanel->at(withPanel->at(0).id == main->id ? 1 : 0);
        press(panel, "Escape");
        ASSERT_TRUE(waitForMainWindow(row.window)) << "Esc cancels the panel";

        press(*main, "ctrl+q");
        if (!row.photos.isEmpty()) {
            // With work open, quitting asks first; Return takes its default, Quit Anyway.
            const auto asked = waitForWindows([](const QList<Window>& w) { return w.size() == 2; });
            ASSERT_TRUE(asked) << "Ctrl+Q asks before quitting with a photo open\n" << log.toStdString();
            shot("keys-quit-question");
            // The question is the window that isn't the main one, picked by id as the panel was.
            press(asked->at(asked->at(0).id == main->id ? 1 : 0), "Return");
        }
        ASSERT_TRUE(app->waitForFinished(kQuitBoundMs)) << "Ctrl+Q quits\n" << log.toStdString();
        EXPECT_EQ(app->exitCode(), 0);
        expectNoAmbiguity();
    }
}

TEST_F(AppKeysTest, TheAboutWindowClosesByEscCtrlWAndItsCloseButton)
{
    app = launchApp(appPath, dir, {});
    const auto main = waitForMainWindow(QSize(452, 440));
    ASSERT_TRUE(main) << log.toStdString();
    // Recognises the About window by its 340 x 320 frame, not by a window count, and returns
    // nullopt if none of that size appears within the wait.
    auto openAbout = [&]() -> std::optional<Window> {
        // The menu key, then the application menu's first item.
        press(*main, "F10");
        // The menu needs a moment to open, or the arrow keys would arrive before it. They are sent
        // without naming a window, so they go to whatever holds the keyboard.
        QThread::msleep(300);
        run("xdotool", {"key", "Down", "Right", "Return"});
        auto windows = waitForWindows([](const QList<Window>& w) {
            return std::any_of(w.begin(), w.end(), [](const Window& x) { return x.frame.size() == QSize(340, 320); });
        });
        if (!windows)
            return std::nullopt;
        for (const Window& w : *windows)
            if (w.frame.size() == QSize(340, 320))
                return w;
        return std::nullopt;
    };
    // Each row carries its own way of closing, so one loop body checks all three. The lambdas
    // capture by reference and must run inside this test.
    struct Row {
        const char* name;
        std::function<void(const Window&)> close;
    };
    const Row rows[] = {
        {"Esc", [&](const Window& about) { press(about, "Escape"); }},
        {"Ctrl+W", [&](const Window& about) { press(about, "ctrl+w"); }},
        {"a click on its close button",
         [&](const Window& about) {
             // The button is hit 16 points in from the frame's top left corner: a frame at (500,
             // 300) is clicked at (516, 316).
             run("xdotool", {"mousemove", QString::number(about.frame.x() + 16), QString::number(about.frame.y() + 16)});
             run("xdotool", {"click", "1"});
         }},
    };
    // Each round must end with the main window alone, since the next one opens About from it
    // again. Centred means an offset of (56, 60) from the main window's corner: (452 - 340) / 2
    // and (440 - 320) / 2.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto about = openAbout();
        ASSERT_TRUE(about) << "the menu key reaches About\n" << log.toStdString();
        // Centred over the main window.
        EXPECT_EQ(about->frame.center(), main->frame.center());
        // row refers to the array element itself, so the addresses match in the first round only
        // and one screenshot is taken.
        if (&row == &rows[0])
            shot("keys-about");
        row.close(*about);
        ASSERT_TRUE(waitForMainWindow(QSize(452, 440))) << "the About window goes, the main window stays";
    }
    app->terminate();
    ASSERT_TRUE(app->waitForFinished(kQuitBoundMs));
    expectNoAmbiguity();
}

} // namespace
