/*
 * Runs the host program as a separate process on an X display, works its window with xdotool's
 * pointer and key events, and judges the outcome by the files the host writes. The fixture lays
 * out a temporary folder with one default and one user preset, starts the host and reads the
 * window's position from its stderr. A test then clicks at that position plus fixed layout
 * offsets, waits for a change on disk, and reads the result file once the host has quit. The
 * collected stderr doubles as the text of failure messages.
 */
#include "foundation/QVPropertyList.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>

namespace {

// Bounds one wait, not a whole test: the start, the position line, each polled condition and the
// exit get 30 s apiece.
constexpr int kBoundMs = 30000;

// The two presets made from this differ in type, uuid and export type, so a value in a result
// shows which one it came from. There is no "enlarge" key, so that setting reads as false until
// the window writes it.
QVariantMap presetDic(const QString& uuid, qint64 type, const QString& exportType)
{
    return {{"preset type", type},
            {"version", 1},
            {"uuid", uuid},
            {"naming", QVariantMap{{"base", QVariantMap{{"type", 1}}}}},
            {"format", QVariantMap{{"export type", exportType}, {"quality", 0.8}, {"color space", 1}}},
            {"resizing", QVariantMap{{"type", 1}, {"value", "1200"}}}};
}

// Blocks until the tool exits. A tool that can't be started gives a negative code, so comparing
// with 0 catches that as well.
int xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args);
}

// The window's top-left on screen, read from the host's log.
class XInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = vantorel::test::makeTempDir("xinput");
        QDir().mkpath(root + "/defaults");
        QDir().mkpath(root + "/user");
        ASSERT_TRUE(QVPropertyList::writeFile(root + "/defaults/Web.plist", presetDic("D1", 1, "public.jpeg"),
                                              QVPropertyList::Format::XML));
        ASSERT_TRUE(QVPropertyList::writeFile(root + "/user/Trip.plist", presetDic("U1", 2, "public.png"),
                                              QVPropertyList::Format::XML));
        host.setProcessChannelMode(QProcess::SeparateChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Overrides any platform named in the caller's environment: xdotool's input reaches only
        // windows that live on the X server.
        env.insert("QT_QPA_PLATFORM", "xcb");
        host.setProcessEnvironment(env);
        host.start(qEnvironmentVariable("VANTOREL_WINDOW_HOST"),
                   {root + "/defaults", root + "/user", root + "/interim.plist", root + "/defaults.ini",
                    root + "/result.plist"});
        ASSERT_TRUE(host.waitForStarted(kBoundMs));
        QElapsedTimer timer;
        timer.start();
        static const QRegularExpression at(QStringLiteral("window at (-?\\d+) (-?\\d+) (\\d+) (\\d+)"));
        // The match runs over all stderr read so far, so other messages ahead of the position line
        // do no harm. A host that dies ends the loop early instead of using up the bound.
        while (!at.match(QString::fromUtf8(log)).hasMatch() && timer.elapsed() < kBoundMs
               && host.state() == QProcess::Running) {
            host.waitForReadyRead(200);
            log += host.readAllStandardError();
        }
        const auto m = at.match(QString::fromUtf8(log));
        ASSERT_TRUE(m.hasMatch()) << log.constData();
        origin = QPoint(m.captured(1).toInt(), m.captured(2).toInt());
        // The click points below are worked out from 750 and 526, so at another size they would
        // miss their controls.
        EXPECT_EQ(m.captured(3).toInt(), 750);
        EXPECT_EQ(m.captured(4).toInt(), 526);
    }

    void TearDown() override
    {
        // The host quits only once its window finishes, so a test that stops before Continue
        // leaves it running.
        if (host.state() != QProcess::NotRunning) {
            host.kill();
            host.waitForFinished(kBoundMs);
        }
    }

    // A real pointer click at a point of the window.
    void clickAt(int x, int y)
    {
        // X delivers the host its input in order, so no click needs waiting for.
        ASSERT_EQ(xdotool(QStringList{"mousemove", "--sync", QString::number(origin.x() + x),
                                      QString::number(origin.y() + y)}),
                  0);
        ASSERT_EQ(xdotool(QStringList{"click", "1"}), 0);
    }

    // Polls a condition of the files the host writes, within the bound.
    bool waitFor(const std::function<bool()>& condition)
    {
        QElapsedTimer timer;
        timer.start();
        // A condition that already holds returns at once. After a timeout or the host's exit it is
        // tested one last time, so a file written just before the exit still counts.
        while (!condition()) {
            if (timer.elapsed() > kBoundMs || host.state() != QProcess::Running)
                return condition();
            host.waitForReadyRead(50);
            log += host.readAllStandardError();
        }
        return true;
    }

    // What the X server shows, into build/shots (when the image tool is built).
    void grab(const QString& name)
    {
        const QString tool = qEnvironmentVariable("VANTOREL_IMAGE_TOOL");
        if (tool.isEmpty())
            return;
        const QString dir = vantorel::test::binaryDir() + "/shots";
        QDir().mkpath(dir);
        EXPECT_EQ(QProcess::execute(tool, {"grab", dir + "/" + name + ".png"}), 0);
    }

    // Needs a click that finishes the window first. A result that can't be read becomes an empty
    // map, which the caller can test for.
    QVariantMap finish()
    {
        EXPECT_TRUE(host.waitForFinished(kBoundMs)) << log.constData();
        return QVPropertyList::readDictionaryFile(root + "/result.plist").value_or(QVariantMap());
    }

    QString root;
    QProcess host;
    QByteArray log;
    // The client area's corner, without the window manager's frame. It is read once, so the window
    // must stay where it opened.
    QPoint origin;
};

// Points of the window, from its fixed layout.
constexpr int kUserRowX = 60, kUserRowY = 54 + 86 + 20 + 24 + 11;
// Gives the point (676, 496), counted back from the right and bottom edges.
constexpr int kContinueX = 750 - 16 - 58, kButtonsY = 526 - 16 - 14;
// Gives 528, on the same row as Continue.
constexpr int kSaveX = 750 - 16 - 116 - 8 - 82;
constexpr int kDontEnlargeX = 234 + 176 + 8, kDontEnlargeY = 54 + 350 + 34 + 14;

TEST_F(XInputTest, AUserPresetChosenWithContinueComesBackAsACopy)
{
    clickAt(kUserRowX, kUserRowY);
    // The row's selection is painted once the host has handled the click.
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(root + "/defaults.ini"); })) << log.constData();
    grab("export-options-xserver-user-preset");
    clickAt(kContinueX, kButtonsY);
    const QVariantMap result = finish();
    ASSERT_FALSE(result.isEmpty()) << log.constData();
    EXPECT_EQ(result.value("preset type").toLongLong(), 2);
    EXPECT_EQ(result.value("name").toString(), "Unknown");
    // A new uuid and the name "Unknown" mark the copy, while the format and size below still match
    // Trip.plist.
    EXPECT_NE(result.value("uuid").toString(), "U1");
    EXPECT_EQ(result.value("format").toMap().value("export type").toString(), "public.png");
    EXPECT_EQ(result.value("resizing").toMap().value("value").toString(), "1200");
}

TEST_F(XInputTest, TheDeleteKeyDeletesTheSelectedUserPreset)
{
    clickAt(kUserRowX, kUserRowY);
    // A key press carries no position and goes to the focused window, which is why the row is
    // clicked first.
    ASSERT_EQ(xdotool(QStringList{"key", "Delete"}), 0);
    // The host answers the question with "Ok".
    ASSERT_TRUE(waitFor([&] { return !QFileInfo::exists(root + "/user/Trip.plist"); })) << log.constData();
    clickAt(kContinueX, kButtonsY);
    const QVariantMap result = finish();
    // PNG was the deleted preset's type and the default preset has JPEG, so a fall back to the
    // default would show here.
    EXPECT_EQ(result.value("format").toMap().value("export type").toString(), "public.png")
        << "the settings on show stay after the delete";
}

TEST_F(XInputTest, AnEditIsSavedAsANamedUserPreset)
{
    clickAt(kDontEnlargeX, kDontEnlargeY); // untick: the preset may enlarge
    clickAt(kSaveX, kButtonsY);
    ASSERT_EQ(xdotool(QStringList{"type", "--delay", "20", "Portrait"}), 0);
    ASSERT_EQ(xdotool(QStringList{"key", "Return"}), 0);
    // The file is named after the text typed above, so its appearance shows that the name was
    // accepted.
    const QString saved = root + "/user/Portrait.plist";
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(saved); })) << log.constData();
    EXPECT_TRUE(QVPropertyList::readDictionaryFile(saved)->value("resizing").toMap().value("enlarge").toBool());
    clickAt(kContinueX, kButtonsY);
    const QVariantMap result = finish();
    EXPECT_TRUE(result.value("resizing").toMap().value("enlarge").toBool());
    EXPECT_EQ(result.value("preset type").toLongLong(), 2);
}

} // namespace
