/*
 * These table-driven tests pin down how the launcher's words turn into options, when a call counts
 * as file mode, and which arguments the application is then given. The three steps are tested
 * apart, as pure calls on word lists; only the file mode test touches the disk. The same rule runs
 * through scan and pass-on: the word after -QVAppBundlePath is its value, whatever it looks like.
 */
#include "QVLauncherArguments.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace qvlauncher;

namespace {

using Args = std::vector<std::string>;

TEST(LauncherOptionsTest, ScanSetsOptionsAndTakesTheBundlePathValue)
{
    struct Row {
        const char* name;
        Args arguments;
        bool wait, exportPresets, version;
        std::optional<std::string> bundlePath;
    };
    // A value is consumed before it can be read as an option: for {"-QVAppBundlePath",
    // "-QVVersion"} the version flag stays false and bundlePath becomes "-QVVersion". With no word
    // left to consume, bundlePath stays unset rather than empty.
    const std::vector<Row> rows = {
        {"nothing", {}, false, false, false, std::nullopt},
        {"every option", {"-QVWait", "-QVExportPresets", "-QVVersion", "-QVAppBundlePath", "/b"}, true, true, true, "/b"},
        {"options among other words", {"x", "-QVWait", "y"}, true, false, false, std::nullopt},
        {"version as the bundle path value is no option", {"-QVAppBundlePath", "-QVVersion"}, false, false, false, "-QVVersion"},
        {"bundle path option last ends the scan", {"-QVWait", "-QVAppBundlePath"}, true, false, false, std::nullopt},
        {"later bundle path wins", {"-QVAppBundlePath", "/a", "-QVAppBundlePath", "/b"}, false, false, false, "/b"},
        {"options are case-sensitive", {"-qvwait", "-QVVERSION"}, false, false, false, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QVLauncherOptions options = parseLauncherOptions(row.arguments);
        EXPECT_EQ(options.wait, row.wait);
        EXPECT_EQ(options.exportPresets, row.exportPresets);
        EXPECT_EQ(options.version, row.version);
        EXPECT_EQ(options.bundlePath, row.bundlePath);
    }
}

// One word that is not an existing file, be it a folder, an option or an empty string, takes the
// whole call out of file mode. An empty list is not file mode either.
TEST(LauncherOptionsTest, FileModeNeedsOnlyExistingNonDirectoryFiles)
{
    const std::string dir = vantorel::test::makeTempDir("files").toStdString();
    const std::string a = dir + "/a.jpg", b = dir + "/b.dng", folder = dir + "/folder";
    std::ofstream(a) << "a";
    std::ofstream(b) << "b";
    std::filesystem::create_directory(folder);
    // The link is followed, so what counts is the type of its target.
    std::filesystem::create_symlink(a, dir + "/link.jpg");

    struct Row {
        const char* name;
        Args arguments;
        bool fileMode;
    };
    for (const Row& row : {Row{"no arguments", {}, false}, Row{"one file", {a}, true}, Row{"two files", {a, b}, true},
                           Row{"link to a file", {dir + "/link.jpg"}, true}, Row{"a directory", {folder}, false},
                           Row{"file and directory", {a, folder}, false}, Row{"missing file", {dir + "/gone.jpg"}, false},
                           Row{"file and option", {a, "-QVWait"}, false}, Row{"empty argument", {""}, false}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isFileMode(row.arguments), row.fileMode);
    }
}

TEST(LauncherOptionsTest, OptionModePassesOnAllButWaitAndTheBundlePath)
{
    struct Row {
        const char* name;
        Args arguments;
        Args passed;
    };
    // Kept words hold their order and the two plugin flags come last, even when nothing else is
    // passed. The scan's consuming rule returns here: in the last row -QVWait goes as the bundle
    // path's value.
    const std::vector<Row> rows = {
        {"nothing", {}, {"-QVLightroomPluginOwner", "-QVPluginMode"}},
        {"export presets and files stay, in order",
         {"/a", "-QVExportPresets", "-QVWait", "/b"},
         {"/a", "-QVExportPresets", "/b", "-QVLightroomPluginOwner", "-QVPluginMode"}},
        {"bundle path and its value go", {"-QVAppBundlePath", "/x.desktop", "/a"}, {"/a", "-QVLightroomPluginOwner", "-QVPluginMode"}},
        {"bundle path last goes alone", {"/a", "-QVAppBundlePath"}, {"/a", "-QVLightroomPluginOwner", "-QVPluginMode"}},
        {"its value goes even when it looks like an option",
         {"-QVAppBundlePath", "-QVWait", "/a"},
         {"/a", "-QVLightroomPluginOwner", "-QVPluginMode"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(optionModeApplicationArguments(row.arguments), row.passed);
    }
    // File mode passes one path per start. The space stays inside a single argument, with no
    // quotes added.
    EXPECT_EQ(fileModeApplicationArguments("/p/a b.tif"), (Args{"/p/a b.tif", "-QVLightroomPluginOwner", "-QVPluginMode"}));
}

} // namespace
