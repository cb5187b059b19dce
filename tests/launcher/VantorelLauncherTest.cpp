// Runs the real launcher binary against the fake application.
#include "LaunchTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <filesystem>
#include <fstream>

using namespace vantorel::test;
namespace fs = std::filesystem;

namespace {

using Args = std::vector<std::string>;
const std::string kFakeApp = VANTOREL_FAKE_APP_PATH;
const std::string kOwner = "-QVLightroomPluginOwner";
const std::string kPluginMode = "-QVPluginMode";
// Searched for as a part of stderr, so other output around it does not matter.
const std::string kAlertLine = "alert \"Error\": Could not find Vantorel 3 on your computer.";

// The defaults describe a run that failed, so a result that was never filled in cannot pass for a
// finished run with exit code 0.
struct RunResult {
    bool finished = false;
    int exitCode = -1;
    std::string out, err;
};

// Gives each test its own folder, sample files and environment. The environment is handed to the
// launcher in start(), so setEnv() has to come before start() or run() to have an effect.
class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = makeTempDir("launcher").toStdString();
        record = dir + "/record";
        // The notifier is an optional because its path is known only once the temporary folder
        // exists.
        notifier.emplace(dir + "/notify");
        for (const char* name : {"a.jpg", "b.tif", "c.dng"}) {
            std::ofstream(dir + "/" + name) << name;
            files.push_back(dir + "/" + name);
        }
        folder = dir + "/folder";
        fs::create_directory(folder);
        environment = QProcessEnvironment::systemEnvironment();
        // No display: the alert reaches stderr only, and nothing waits on a click.
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        // This folder is not created, so desktop entries installed system-wide on the test machine
        // cannot be found through it.
        setEnv("XDG_DATA_DIRS", dir + "/no-data");
        setEnv("VANTOREL_APP_PATH", kFakeApp);
        setEnv("VANTOREL_FAKE_RECORD", record);
        setEnv("VANTOREL_FAKE_NOTIFY", notifier->path());
        // The file does not exist yet; a fake told to hold keeps running until release() creates
        // it.
        setEnv("VANTOREL_FAKE_RELEASE", dir + "/release");
    }

    // Inserting replaces an earlier value, so a test can override the defaults from SetUp() and a
    // table can change them from row to row.
    void setEnv(const std::string& name, const std::string& value)
    {
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    }

    // A failed ASSERT leaves only this helper, not the test that called it. The caller then goes
    // on to finish(), which reports the run as not finished.
    void start(QProcess& process, const Args& arguments)
    {
        QStringList list;
        for (const std::string& argument : arguments)
            list << QString::fromStdString(argument);
        process.setProcessEnvironment(environment);
        process.start(QString::fromStdString(VANTOREL_LAUNCHER_PATH), list);
        ASSERT_TRUE(process.waitForStarted());
    }

    // Waits at most 20 seconds. A launcher that hangs is killed and waited for, so no process
    // outlives the test, but finished stays false to show that the exit was forced.
    RunResult finish(QProcess& process)
    {
        RunResult result;
        result.finished = process.waitForFinished(20000);
        if (!result.finished) {
            process.kill();
            process.waitForFinished();
        }
        result.exitCode = process.exitCode();
        result.out = process.readAllStandardOutput().toStdString();
        result.err = process.readAllStandardError().toStdString();
        return result;
    }

    RunResult run(const Args& arguments)
    {
        QProcess process;
        start(process, arguments);
        return finish(process);
    }

    // The file stays in place afterwards, so a test that wants to hold a second fake has to remove
    // it first.
    void release() { writeTextFile(dir + "/release", ""); }

    std::string dir, record, folder;
    Args files;
    std::optional<FakeNotifier> notifier;
    QProcessEnvironment environment;
};

// All words being existing files gives one start per file; anything else gives a single start with
// all passed words together. That is why {a, b, c} expects three launches but {a, folder} only
// one.
TEST_F(LauncherTest, ModeDecidesWhatIsStarted)
{
    const std::string &a = files[0], &b = files[1], &c = files[2];
    const std::string missing = dir + "/missing.jpg";
    struct Row {
        const char* name;
        Args arguments;
        std::vector<Args> launches;
    };
    const std::vector<Row> rows = {
        {"no arguments", {}, {{kOwner, kPluginMode}}},
        {"one file", {a}, {{a, kOwner, kPluginMode}}},
        {"three files, one start each", {a, b, c}, {{a, kOwner, kPluginMode}, {b, kOwner, kPluginMode}, {c, kOwner, kPluginMode}}},
        {"file and directory", {a, folder}, {{a, folder, kOwner, kPluginMode}}},
        {"file and missing file", {a, missing}, {{a, missing, kOwner, kPluginMode}}},
        {"a directory alone", {folder}, {{folder, kOwner, kPluginMode}}},
        {"wait is not passed on", {"-QVWait", a}, {{a, kOwner, kPluginMode}}},
        {"export presets is passed on", {"-QVExportPresets", a}, {{"-QVExportPresets", a, kOwner, kPluginMode}}},
        {"bundle path last is dropped", {a, "-QVAppBundlePath"}, {{a, kOwner, kPluginMode}}},
        {"shell text stays text", {"$(touch " + dir + "/pwned)", "x;y", "*"}, {{"$(touch " + dir + "/pwned)", "x;y", "*", kOwner, kPluginMode}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this, the launches of earlier rows would be read as part of this one.
        fs::remove(record);
        const RunResult result = run(row.arguments);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // Each start shows as begin and end; the last one may end after the launcher.
        EXPECT_EQ(notifier->await(2 * static_cast<int>(row.launches.size())).size(), 2 * row.launches.size());
        // Has to follow the wait above: the last application may still be running, and recording,
        // when the launcher has already exited.
        EXPECT_EQ(fakeLaunches(record), row.launches);
    }
    // The command substitution in the last row would have created this file if a shell had ever
    // evaluated the argument.
    EXPECT_FALSE(fs::exists(dir + "/pwned"));
}

TEST_F(LauncherTest, BundlePathNamesTheDesktopEntryToStart)
{
    // With the configured path leading nowhere, a successful start can only come from the desktop
    // entry.
    setEnv("VANTOREL_APP_PATH", dir + "/not-installed");
    const std::string entry = dir + "/vantorel.desktop";
    // The Exec line has a quoted program and a %F field, yet the fake must see neither quotes nor
    // the field, just the file and the two flags. The identifier is in upper case and must still
    // be accepted.
    writeTextFile(entry, "[Desktop Entry]\nType=Application\nExec=\"" + kFakeApp + "\" %F\nX-Vantorel-BundleIdentifier=COM.VNTRL3.NA\n");
    const RunResult result = run({"-QVAppBundlePath", entry, files[0]});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(notifier->await(2).size(), 2u);
    EXPECT_EQ(fakeLaunches(record), (std::vector<Args>{{files[0], kOwner, kPluginMode}}));
}

TEST_F(LauncherTest, VersionIsPrintedAndNothingStarts)
{
    struct Row {
        const char* name;
        Args arguments;
        std::string out;
        int exitCode;
    };
    // The version request wins over the other options. In the third row the bundle path is a
    // folder, which without -QVVersion ends in exit code 1, but here the version is printed and
    // the code is 0. The output is compared whole, so a trailing newline would fail.
    const std::vector<Row> rows = {
        {"alone", {"-QVVersion"}, "1.0.11", 0},
        {"after a file", {files[0], "-QVVersion"}, "1.0.11", 0},
        {"among options", {"-QVWait", "-QVVersion", "-QVAppBundlePath", dir}, "1.0.11", 0},
        // Here it is the bundle path, which names no application.
        {"as the bundle path value", {"-QVAppBundlePath", "-QVVersion"}, "", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RunResult result = run(row.arguments);
        EXPECT_EQ(result.out, row.out);
        EXPECT_EQ(result.exitCode, row.exitCode);
    }
    // No row removes the record, so this one check after the loop covers them all.
    EXPECT_FALSE(fs::exists(record));
}

TEST_F(LauncherTest, FileModeWaitsForEachButTheLast)
{
    // Without waiting, the second start would come while the first still sleeps.
    setEnv("VANTOREL_FAKE_SLEEP_MS", "150");
    // The fake started for the third file stays alive until release(), so the launcher can finish
    // only if it does not wait for that one.
    setEnv("VANTOREL_FAKE_HOLD_FOR", files[2]);
    QProcess launcher;
    start(launcher, files);
    const qint64 launcherPid = launcher.processId();
    const RunResult result = finish(launcher);
    ASSERT_TRUE(result.finished) << "the launcher waited for the last file";
    EXPECT_EQ(result.exitCode, 0);
    // Two files that began and ended plus the held one that only began make 2 + 2 + 1 = 5 events.
    EXPECT_EQ(notifier->await(5).size(), 5u);

    std::vector<std::pair<std::string, std::string>> order;
    for (const FakeRecordLine& line : readFakeRecord(record))
        order.emplace_back(line.event, line.arguments.at(0));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"begin", files[0]}, {"end", files[0]}, {"begin", files[1]}, {"end", files[1]}, {"begin", files[2]}};
    // Strict alternation proves the waiting: overlapping starts would put the second begin ahead
    // of the first end.
    EXPECT_EQ(order, expected);

    release();
    EXPECT_EQ(notifier->await(1), Args{"end"});
    const auto lines = readFakeRecord(record);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1].parent, launcherPid);
    EXPECT_EQ(lines[3].parent, launcherPid);
    // When a parent exits, the system gives its child a new parent, so the last end record must
    // show another process id.
    EXPECT_NE(lines.back().parent, launcherPid) << "the launcher had already gone";
}

TEST_F(LauncherTest, WaitOptionWaitsForTheApplicationToQuit)
{
    // "held" is not an existing file, so both rounds run in option mode, where waiting depends on
    // -QVWait alone.
    setEnv("VANTOREL_FAKE_HOLD_FOR", "held");
    for (const bool wait : {true, false}) {
        SCOPED_TRACE(wait ? "-QVWait" : "no wait");
        fs::remove(record);
        // The release file from the first round would let the second fake end at once, and nothing
        // would be held any more.
        fs::remove(dir + "/release");
        QProcess launcher;
        start(launcher, wait ? Args{"-QVWait", "held"} : Args{"held"});
        const qint64 launcherPid = launcher.processId();
        // Waiting for begin makes sure the application is running before the launcher's behaviour
        // is judged.
        ASSERT_EQ(notifier->await(1), Args{"begin"});
        RunResult result;
        // The order differs by round. Without -QVWait the launcher must finish while the fake is
        // still held. With it, finishing first would run into the time limit, because the fake
        // ends only after release().
        if (!wait) {
            result = finish(launcher);
            EXPECT_TRUE(result.finished) << "the launcher waited without -QVWait";
        }
        release();
        ASSERT_EQ(notifier->await(1), Args{"end"});
        if (wait) {
            result = finish(launcher);
            EXPECT_TRUE(result.finished);
        }
        EXPECT_EQ(result.exitCode, 0);
        const auto lines = readFakeRecord(record);
        ASSERT_EQ(lines.size(), 2u);
        // The fake's parent at its end tells whether the launcher was still there.
        EXPECT_EQ(lines.back().parent == launcherPid, wait);
    }
}

TEST_F(LauncherTest, AWaitedApplicationThatFailsIsAFailure)
{
    const std::string killsItself = dir + "/killed-app";
    // The shell sends itself SIGKILL, so the application ends by a signal and has no exit code of
    // its own. Mode 0755 makes the script startable.
    writeTextFile(killsItself, "#!/bin/sh\nkill -9 $$\n", 0755);
    struct Row {
        const char* name;
        std::string appPath;
        std::string exitCode;
        Args arguments;
        int expected;
    };
    // Code 3 stands for a waited application that failed, by a non-zero status or by a signal; the
    // application's own 5 is not handed through. Without waiting the launcher cannot know the
    // outcome and returns 0. With two files only the first is waited for, so its failure decides
    // the result.
    const std::vector<Row> rows = {
        {"waited, exit 0", kFakeApp, "0", {"-QVWait"}, 0},
        {"waited, exit 5", kFakeApp, "5", {"-QVWait"}, 3},
        {"waited, killed by a signal", killsItself, "", {"-QVWait"}, 3},
        {"not waited, exit 5", kFakeApp, "5", {}, 0},
        {"file mode, an earlier file's run exits 5", kFakeApp, "5", {files[0], files[1]}, 3},
        {"file mode, killed by a signal", killsItself, "", {files[0], files[1]}, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setEnv("VANTOREL_APP_PATH", row.appPath);
        setEnv("VANTOREL_FAKE_EXIT_CODE", row.exitCode);
        const RunResult result = run(row.arguments);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, row.expected) << result.err;
        // Compares two truth values, so the message must be there in the rows that expect 3 and
        // absent in the others.
        EXPECT_EQ(result.err.find("ended with status") != std::string::npos, row.expected == 3) << result.err;
    }
}

TEST_F(LauncherTest, ARelativeApplicationPathIsRefused)
{
    // A program of that name in the current folder must not be started.
    fs::copy_file(kFakeApp, folder + "/fake-app");
    setEnv("VANTOREL_APP_PATH", "fake-app");
    QProcess launcher;
    // The relative name would resolve to the copy from here. In another folder the start would
    // fail anyway and the test would prove nothing.
    launcher.setWorkingDirectory(QString::fromStdString(folder));
    start(launcher, {"-QVWait"});
    const RunResult result = finish(launcher);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(fs::exists(record));
}

TEST_F(LauncherTest, MissingOrBrokenApplicationIsReportedAndStartsNothing)
{
    const std::string otherEntry = dir + "/other.desktop";
    writeTextFile(otherEntry, "[Desktop Entry]\nType=Application\nExec=" + kFakeApp + "\nX-Vantorel-BundleIdentifier=com.other.app\n");
    const std::string broken = dir + "/broken-app";
    // The execute permission is set but the content is no program, so the application is found and
    // the failure comes from the start itself. That separates exit code 2 from code 1.
    writeTextFile(broken, "not a program", 0755);
    const std::string missing = dir + "/not-installed";
    const std::string selfRemoving = dir + "/self-removing-app";
    // The script deletes its own file on the first start, leaving nothing to start for the second
    // file.
    writeTextFile(selfRemoving, "#!/bin/sh\nrm -f \"$0\"\n", 0755);

    struct Row {
        const char* name;
        std::string appPath;
        Args arguments;
        int exitCode;
        bool alert;
        int launchErrors;  // "Could not launch application" lines
    };
    // Code 1 means no usable application was found, 2 that it was found but no start worked, and 0
    // that at least one start worked. The alert belongs to option mode with nothing found, and
    // -QVExportPresets silences it. File mode reports one error line per failed file instead. A
    // wrong bundle path is not replaced by the configured application, although that one would
    // start.
    const std::vector<Row> rows = {
        {"option mode, not installed", missing, {}, 1, true, 0},
        {"option mode with export presets, not installed", missing, {"-QVExportPresets"}, 1, false, 0},
        {"file mode, not installed", missing, {files[0], files[1]}, 1, false, 2},
        {"bundle of another application", kFakeApp, {"-QVAppBundlePath", otherEntry}, 1, true, 0},
        {"bundle of another application, export presets", kFakeApp, {"-QVExportPresets", "-QVAppBundlePath", otherEntry}, 1, false, 0},
        {"bundle path that is a folder", kFakeApp, {"-QVAppBundlePath", folder}, 1, true, 0},
        {"start fails", broken, {"-QVWait"}, 2, false, 1},
        {"start fails, silent", broken, {"-QVExportPresets"}, 2, false, 1},
        {"start fails for every file", broken, {files[0], files[1]}, 2, false, 2},
        // Gone after its first start: the second file fails, the run still counts.
        {"start fails for a later file", selfRemoving, {files[0], files[1]}, 0, false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setEnv("VANTOREL_APP_PATH", row.appPath);
        const RunResult result = run(row.arguments);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, row.exitCode);
        EXPECT_EQ(result.err.find(kAlertLine) != std::string::npos, row.alert) << result.err;
        int launchErrors = 0;
        // Counts the occurrences by searching again from one character past the last hit until
        // nothing is found.
        for (auto at = result.err.find("Could not launch application"); at != std::string::npos;
             at = result.err.find("Could not launch application", at + 1))
            ++launchErrors;
        EXPECT_EQ(launchErrors, row.launchErrors) << result.err;
    }
    // The bundle path rows configure a working fake, so a silent fallback to it would show up here
    // as a record.
    EXPECT_FALSE(fs::exists(record));
}

} // namespace
