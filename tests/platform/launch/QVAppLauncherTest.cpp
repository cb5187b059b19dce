#include "launch/QVAppLauncher.h"

#include "LaunchTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/stat.h>

using namespace vantorel::test;
namespace fs = std::filesystem;

namespace {

const std::string kFakeApp = VANTOREL_FAKE_APP_PATH;

// A private XDG data layout: one data home and one data dir, nothing else.
class LocateApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = makeTempDir("locate").toStdString();
        dataHome = root + "/home-data";
        dataDir = root + "/system-data";
        fs::create_directories(dataHome + "/applications");
        fs::create_directories(dataDir + "/applications");
        binDir = root + "/bin";
        fs::create_directories(binDir);
        fs::copy_file(kFakeApp, binDir + "/VantorelApp");
        // Removes an override inherited from the surrounding environment, which would otherwise
        // decide the result before a desktop entry was read.
        env.set("VANTOREL_APP_PATH", std::nullopt);
        // Both XDG variables point into the temporary folder, so entries installed on the machine
        // cannot affect the result.
        env.set("XDG_DATA_HOME", dataHome);
        env.set("XDG_DATA_DIRS", dataDir);
        env.set("PATH", binDir + ":/usr/bin:/bin");
    }

    // The name may contain a subfolder, which the test must create first. An existing entry of the
    // same name is replaced.
    void entry(const std::string& dataRoot, const std::string& name, const std::string& body)
    {
        writeTextFile(dataRoot + "/applications/" + name, body);
    }

    static std::string appEntry(const std::string& exec, const std::string& identifier = "com.vntrl3.na")
    {
        // The body ends with a line break while still in the main group, so a test can append
        // further keys such as Hidden=true.
        return "[Desktop Entry]\nType=Application\nName=Vantorel\nExec=" + exec
            + "\nX-Vantorel-BundleIdentifier=" + identifier + "\n";
    }

    ScopedEnvironment env;
    std::string root, dataHome, dataDir, binDir;
};

TEST_F(LocateApplicationTest, FindsEntriesByIdentifierAndResolvesTheirProgram)
{
    const std::string spaced = root + "/with space";
    fs::create_directories(spaced);
    fs::copy_file(kFakeApp, spaced + "/Vantorel App");
    writeTextFile(root + "/not-executable", "#!/bin/sh\n", 0644);

    struct Row {
        const char* name;
        std::string entryBody;
        std::optional<std::string> expected;
    };
    // An empty expected value means that the entry leads to no application. In most of those rows
    // just one thing is wrong: the unterminated quote, for example, names a program that exists
    // and could run.
    const std::vector<Row> rows = {
        {"absolute program with field code", appEntry(binDir + "/VantorelApp %F"), binDir + "/VantorelApp"},
        {"bare program found on PATH", appEntry("VantorelApp %F"), binDir + "/VantorelApp"},
        {"identifier differs only in case", appEntry("VantorelApp", "COM.Vntrl3.NA"), binDir + "/VantorelApp"},
        {"quoted program with a space", appEntry("\"" + spaced + "/Vantorel App\" %F"), spaced + "/Vantorel App"},
        {"another application's identifier", appEntry("VantorelApp", "com.other.app"), std::nullopt},
        {"program that is not executable", appEntry(root + "/not-executable"), std::nullopt},
        {"program missing from PATH", appEntry("NoSuchProgram %F"), std::nullopt},
        {"relative program path", appEntry("bin/VantorelApp"), std::nullopt},
        {"unterminated quote", appEntry("\"" + binDir + "/VantorelApp"), std::nullopt},
        {"not an application entry",
         "[Desktop Entry]\nType=Link\nExec=VantorelApp\nX-Vantorel-BundleIdentifier=com.vntrl3.na\n", std::nullopt},
        {"identifier only in another group",
         "[Desktop Entry]\nType=Application\nExec=VantorelApp\n[Desktop Action x]\nX-Vantorel-BundleIdentifier=com.vntrl3.na\n",
         std::nullopt},
        {"hidden entry", appEntry("VantorelApp") + "Hidden=true\n", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row overwrites the same file, so there is one entry at a time and earlier rows
        // cannot supply the answer.
        entry(dataDir, "vantorel.desktop", row.entryBody);
        EXPECT_EQ(qvlaunch::locateApplication(), row.expected);
    }
}

TEST_F(LocateApplicationTest, EarlierFolderOwnsADesktopFileId)
{
    entry(dataDir, "vantorel.desktop", appEntry("VantorelApp"));
    // The user's hidden copy removes the system entry of the same ID.
    entry(dataHome, "vantorel.desktop", appEntry("VantorelApp") + "Hidden=true\n");
    EXPECT_EQ(qvlaunch::locateApplication(), std::nullopt);

    // An entry under another ID still counts, also from a subfolder.
    fs::create_directories(dataDir + "/applications/vendor");
    // In the XDG rules the subfolder is part of the ID, which becomes "vendor-vantorel.desktop".
    // The hidden entry therefore does not cover it.
    entry(dataDir, "vendor/vantorel.desktop", appEntry(binDir + "/VantorelApp"));
    const auto bundle = qvlaunch::locateApplicationBundle();
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->entryPath, dataDir + "/applications/vendor/vantorel.desktop");
    EXPECT_EQ(bundle->identifier, "com.vntrl3.na");
}

TEST_F(LocateApplicationTest, OverrideDecidesAlone)
{
    // This valid entry stays in place throughout. When the override names a missing file, the
    // empty result proves that there is no fallback to it.
    entry(dataDir, "vantorel.desktop", appEntry("VantorelApp"));
    env.set("VANTOREL_APP_PATH", kFakeApp);
    EXPECT_EQ(qvlaunch::locateApplication(), kFakeApp);
    env.set("VANTOREL_APP_PATH", root + "/missing");
    EXPECT_EQ(qvlaunch::locateApplication(), std::nullopt);
}

TEST_F(LocateApplicationTest, ShippedDesktopEntryIsRecognised)
{
    const auto bundle = qvlaunch::readApplicationBundle(resourcesDir().toStdString() + "/vantorel.desktop");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->identifier, qvlaunch::kApplicationBundleIdentifier);
    // The shipped entry is resolved through the PATH from SetUp, so its program comes out as the
    // copy in the private bin folder.
    EXPECT_EQ(bundle->executable, binDir + "/VantorelApp");
}

class SpawnProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = makeTempDir("spawn").toStdString();
        record = dir + "/record";
        // The notifier needs a path in the temporary folder, which is known only now, hence the
        // optional that is filled here.
        notifier.emplace(dir + "/notify");
        env.set("VANTOREL_FAKE_RECORD", record);
        env.set("VANTOREL_FAKE_NOTIFY", notifier->path());
        env.set("VANTOREL_FAKE_RELEASE", dir + "/release");
    }
    void release() { writeTextFile(dir + "/release", ""); }

    ScopedEnvironment env;
    std::string dir, record;
    std::optional<FakeNotifier> notifier;
};

TEST_F(SpawnProcessTest, PassesArgumentsVerbatimAndReportsTheExitStatus)
{
    env.set("VANTOREL_FAKE_EXIT_CODE", "7");
    // A shell in between would change these: it would split at the space, run the substitution and
    // create the file "pwned", strip the quotes, expand the star and might drop the empty
    // argument.
    const std::vector<std::string> arguments = {"/photos/a b.jpg", "$(touch " + dir + "/pwned)", "'quoted'", "*", ""};
    const auto spawned = qvlaunch::spawnProcess(kFakeApp, arguments);
    ASSERT_TRUE(spawned.ok());
    // Waiting for the end comes before reading the record, so the program has finished writing it.
    EXPECT_EQ(qvlaunch::waitForProcess(spawned.pid), 7);
    EXPECT_EQ(fakeLaunches(record), std::vector<std::vector<std::string>>{arguments});
    EXPECT_FALSE(fs::exists(dir + "/pwned"));
}

TEST_F(SpawnProcessTest, ProgramsThatCannotRunAreFailuresWithTheirError)
{
    writeTextFile(dir + "/plain", "data", 0644);
    // The literal is split because a hex escape takes every hex digit that follows, and the E of
    // "ELF" is one. The file is executable, so the failure comes from its content and not from its
    // mode.
    writeTextFile(dir + "/garbage", std::string("\x7f" "ELF-not-really", 15), 0755);
    struct Row {
        const char* name;
        std::string program;
        int error;
    };
    for (const Row& row : {Row{"missing", dir + "/missing", ENOENT}, Row{"not executable", dir + "/plain", EACCES},
                           Row{"not a program", dir + "/garbage", ENOEXEC}}) {
        SCOPED_TRACE(row.name);
        // The error must be known when spawnProcess returns, not later as an exit status of a
        // child that could not start its program.
        const auto spawned = qvlaunch::spawnProcess(row.program, {});
        EXPECT_FALSE(spawned.ok());
        EXPECT_EQ(spawned.error, row.error);
    }
}

TEST_F(SpawnProcessTest, EndIsSeenWithoutBlockingAndKillsCountFromSignals)
{
    env.set("VANTOREL_FAKE_HOLD_FOR", "hold");
    const auto held = qvlaunch::spawnProcess(kFakeApp, {"hold"});
    ASSERT_TRUE(held.ok());
    // Waits until the program reports its start, so the checks below concern a running process.
    ASSERT_EQ(notifier->await(1), std::vector<std::string>{"begin"});
    int status = 12345;
    EXPECT_FALSE(qvlaunch::processHasEnded(held.pid, &status));
    // While the process runs, status must stay untouched. The odd starting value makes any write
    // visible.
    EXPECT_EQ(status, 12345);
    ::kill(held.pid, SIGTERM);
    // An end by signal is reported as 128 plus the signal number, the way shells do it; SIGTERM is
    // 15, which gives 143.
    EXPECT_EQ(qvlaunch::waitForProcess(held.pid), 128 + SIGTERM);

    const auto quick = qvlaunch::spawnProcess(kFakeApp, {"quick"});
    ASSERT_TRUE(quick.ok());
    ASSERT_EQ(notifier->await(2), (std::vector<std::string>{"begin", "end"}));
    // The fake has written its last line; processHasEnded must see its end however long it takes to exit.
    while (!qvlaunch::processHasEnded(quick.pid, &status)) {
    }
    EXPECT_EQ(status, 0);
    // Once reaped, or never ours: ended, with no status to give.
    EXPECT_TRUE(qvlaunch::processHasEnded(quick.pid, &status));
    // The successful check above already collected the exit status, and the system hands it out
    // only once. Later questions therefore get -1, which cannot be mistaken for an exit code.
    EXPECT_EQ(status, -1);
    EXPECT_EQ(qvlaunch::waitForProcess(quick.pid), -1);
}

TEST(ExecProgramTest, UndoesEscapesAndQuoting)
{
    struct Row {
        const char* exec;
        const char* program;
    };
    // Two layers are undone in order: first the escapes of the desktop file, then the quoting. In
    // the fourth row the double backslash becomes one, which then escapes the inner quote. In the
    // fifth "\s" becomes a space first, and that space ends the program name. A quote left open
    // gives an empty result.
    for (const Row& row : {Row{"VantorelApp %F", "VantorelApp"}, Row{"  /opt/v/VantorelApp", "/opt/v/VantorelApp"},
                           Row{"\"/opt/my app/V\" %U", "/opt/my app/V"}, Row{"\"/opt/a\\\\\"b\"", "/opt/a\"b"},
                           Row{"/opt/a\\sb --x", "/opt/a"}, Row{"\"/opt/open", ""}, Row{"", ""}}) {
        SCOPED_TRACE(row.exec);
        EXPECT_EQ(qvlaunch::execProgram(row.exec), row.program);
    }
}

} // namespace
