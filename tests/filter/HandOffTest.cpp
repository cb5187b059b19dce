// The hand-off to the application: the round trip with the fake application,
// its command line, the private exchange folders, and the ways a launch ends
// without a result.

#include "FilterTestHost.h"
#include "FilterTestSupport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sys/prctl.h>
#include <sys/stat.h>

using namespace filtertest;

namespace {

// Values run from 20 to 156, so they fit 8 bits, and inverting changes each one because 255 - v
// never equals v. A fresh call gives the same pixels, which is how tests get the original to
// compare with.
Document photo() { return Document::make(16, 12, 8, 3, [](int k, int x, int y) { return 20 + k * 40 + x * 3 + y; }); }

// Sets the process name the filter reads for the owner argument, and puts it back.
class ProcessName {
public:
    // The kernel keeps this name per thread, so the filter must run on the thread that made the
    // object. The old name is read before the new one replaces it.
    explicit ProcessName(const char* name)
    {
        prctl(PR_GET_NAME, m_old, 0, 0, 0);
        prctl(PR_SET_NAME, name, 0, 0, 0);
    }
    ~ProcessName() { prctl(PR_SET_NAME, m_old, 0, 0, 0); }

private:
    // The kernel writes at most 16 bytes, terminator included.
    char m_old[17] = {};
};

} // namespace

// The filter reports success only if the exchange file's content differs after the application
// ends. Saving identical bytes or deleting the file counts as a cancel, just like quitting.
TEST(HandOff, RoundTripAppliesOnlyChangedFiles)
{
    struct Case {
        const char* mode;
        int16_t result;
        bool changed;
    } cases[] = {
        {"invert", noErr, true},
        {"keep", userCanceledErr, false},          // quit without saving
        {"identical", userCanceledErr, false},     // saved the same bytes
        {"delete", userCanceledErr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        FilterTestHost host(photo());
        FakeApplication app(c.mode);
        EXPECT_EQ(host.run(), c.result);
        EXPECT_TRUE(app.ran());
        EXPECT_EQ(host.document().samples != photo().samples, c.changed);
        // Exchange files and the preset folder are gone either way.
        EXPECT_EQ(temporaryEntries(), std::vector<std::string>{});
    }
}

TEST(HandOff, ApplicationIsFoundThroughItsDesktopEntry)
{
    FilterTestHost host(photo());
    FakeApplication app("invert");
    // Must follow the constructor, which sets the path override that this removes.
    app.installDesktopEntry();
    EXPECT_EQ(host.run(), noErr);
    EXPECT_TRUE(app.ran());
    EXPECT_NE(host.document().samples, photo().samples);
}

TEST(HandOff, ExchangeFilesLiveInPrivateFolders)
{
    FilterTestHost host(photo());
    FakeApplication app("invert");
    ASSERT_EQ(host.run(), noErr);
    const auto args = app.arguments();
    // Stops the test before the indexing below: the image comes first, then the preset option,
    // then the preset path.
    ASSERT_GE(args.size(), 3u);
    const char* tmp = std::getenv("TMPDIR");
    EXPECT_TRUE(std::regex_match(args[0], std::regex(std::string(tmp) + "/QuorbelPlugin-[^/]+/QuorbelPlugin-0x[0-9a-f]+-[0-9]+\\.tiff")))
        << args[0];
    // The file name must be a version 4 UUID in capitals: the third group starts with 4 and the
    // fourth with 8, 9, A or B.
    EXPECT_TRUE(std::regex_match(args[2], std::regex(std::string(tmp) + "/QuorbelPreset-[^/]+/[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\.qtp")))
        << args[2];
    const auto folders = app.folders();
    ASSERT_EQ(folders.size(), 2u);
    // Each entry is the octal mode and the path, so this checks that only the owner has access.
    for (const std::string& f : folders)
        EXPECT_EQ(f.substr(0, 4), "700 ") << f;
    EXPECT_NE(folders[0], folders[1]);
}

TEST(HandOff, CommandLineFollowsTheRun)
{
    // In the second row the Mac OS Roman bytes 8e and a5 are an e with acute accent and a bullet,
    // expected as the UTF-8 sequences c3 a9 and e2 80 a2.
    struct Case {
        const char* name;
        std::optional<std::string> title;  // Mac OS Roman
        int16_t playInfo;
        bool recorded;                      // the action holds a preset
        const char* processName;
        std::vector<std::string> tail;      // the arguments after the preset path
    } cases[] = {
        {"menu run without a title", std::nullopt, plugInDialogDisplay, false, nullptr,
         {"-QVPhotoshopPluginOwner", "-QVPluginMode"}},
        {"title decoded from Mac OS Roman", std::string("Caf\x8e \xa5 1"), plugInDialogDisplay, false, nullptr,
         {"-QVPluginOriginalImageName", "Caf\xc3\xa9 \xe2\x80\xa2 1", "-QVPhotoshopPluginOwner", "-QVPluginMode"}},
        {"empty title is no title", std::string(), plugInDialogDisplay, false, nullptr,
         {"-QVPhotoshopPluginOwner", "-QVPluginMode"}},
        {"action played without its dialog", std::nullopt, kNoDialog, true, nullptr,
         {"-QVShouldProcessAutomatically", "-QVPhotoshopPluginOwner", "-QVPluginMode"}},
        {"the other host", std::string("a"), plugInDialogDisplay, false, "Elements 20",
         {"-QVPluginOriginalImageName", "a", "-QVElementsPluginOwner", "-QVPluginMode"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays empty for rows without a name, leaving the thread's own. When filled, it lasts
        // until the end of the iteration, so the next row starts with the old name.
        std::optional<ProcessName> name;
        if (c.processName)
            name.emplace(c.processName);
        FilterTestHost host(photo());
        host.title = c.title;
        host.playInfo = c.playInfo;
        if (c.recorded)
            host.setDescriptor({{PI_FOURCC('q', 'v', 'p', 'r'), {'p'}}});
        FakeApplication app("keep");
        // The capture has to be ended before an assertion can leave the test, so the text is
        // fetched straight after the run.
        testing::internal::CaptureStderr();
        host.run();
        const std::string shown = testing::internal::GetCapturedStderr();
        const auto args = app.arguments();
        ASSERT_GE(args.size(), 3u);
        EXPECT_EQ(args[1], "-QVPresetPath");
        // Compares the whole tail in order, so an extra, missing or moved argument fails too.
        EXPECT_EQ(std::vector<std::string>(args.begin() + 3, args.end()), c.tail);
        const bool automatic = c.playInfo != plugInDialogDisplay;
        EXPECT_NE(shown.find(automatic ? "[Vantorel 3] Plugin started in automatic mode..."
                                       : "[Vantorel 3] Plugin started...\n"),
                  std::string::npos)
            << shown;
    }
}

TEST(HandOff, MissingApplicationIsShownAndChangesNothing)
{
    FilterTestHost host(photo());
    FakeApplication app("invert");
    // The folder is new, so the file cannot exist in it.
    app.setApplicationPath(vantorel::test::makeTempDir().toStdString() + "/no-such-app");
    testing::internal::CaptureStderr();
    EXPECT_EQ(host.run(), userCanceledErr);
    const std::string shown = testing::internal::GetCapturedStderr();
    // The alert's text and button are expected on standard error here, as this process has no
    // display.
    EXPECT_NE(shown.find("[Error] Could not find Vantorel 3 on your computer. [OK]"), std::string::npos) << shown;
    EXPECT_FALSE(app.ran());
    EXPECT_EQ(host.document().samples, photo().samples);
    EXPECT_EQ(temporaryEntries(), std::vector<std::string>{});
}

TEST(HandOff, FailedLaunchIsAnErrorAndEndsTheStatus)
{
    // Executable bits on a file that is no program: the start itself fails.
    const std::string program = vantorel::test::makeTempDir().toStdString() + "/broken-app";
    // The literal is split because the hexadecimal escape would otherwise take the E as a further
    // digit. The temporary stream closes at the end of the statement, so the file is complete and
    // no longer open for writing when it is started.
    std::ofstream(program) << "\x7f" "ELF not really";
    chmod(program.c_str(), 0755);
    FilterTestHost host(photo());
    FakeApplication app("invert");
    app.setApplicationPath(program);
    testing::internal::CaptureStderr();
    const int16_t result = host.run();
    const std::string shown = testing::internal::GetCapturedStderr();
    // A broken program must be told apart from a user who cancels, so both codes are excluded.
    EXPECT_NE(result, noErr);
    EXPECT_NE(result, userCanceledErr);
    const size_t started = shown.find("[Vantorel 3] Plugin started...");
    ASSERT_NE(started, std::string::npos) << shown;
    // The search begins at the start message, so the closing message counts only if it comes after
    // it.
    EXPECT_NE(shown.find("[Vantorel 3] done", started), std::string::npos) << shown;
    EXPECT_EQ(host.document().samples, photo().samples);
    EXPECT_EQ(temporaryEntries(), std::vector<std::string>{});
}
