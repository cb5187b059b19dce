/*
 * Feeds command lines to the plug-in mode parser and compares all it reports: mode, photos,
 * preset, title, automatic processing and owner. The fixture puts real files, a folder, a named
 * pipe and links on disk, because a photo argument is judged by what it names as well as by its
 * extension. Most tests build a manager of their own with a short list of accepted types. The last
 * configures the process-wide one, which keeps its first arguments, so no earlier test may touch
 * it.
 */
#include "services/QVSPluginModeManager.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

// Lower case and without dots, yet PHOTO.DNG is expected to pass: extensions are compared
// regardless of case.
const QStringList kAccepted{"tif", "tiff", "jpg", "dng"};

struct Fixture {
    // Must stay the first member: the initialisers below call make(), which reads dir, and members
    // are initialised in the order they are declared.
    QString dir = vantorel::test::makeTempDir("plugin");
    QString tiff = make("QuorbelPlugin-0x1-42.tiff");
    QString upper = make("PHOTO.DNG");
    QString text = make("notes.txt");
    QString folder = dir + "/Folder.tiff";
    QString fifo = dir + "/pipe.tiff";
    QString link = dir + "/link.tiff";
    QString danglingLink = dir + "/dangling.tiff";
    Fixture()
    {
        QDir().mkpath(folder);
        ::mkfifo(fifo.toLocal8Bit().constData(), 0600); // writing the result there would block
        QFile::link(tiff, link);
        // The target is never created, so the link has an accepted name but leads nowhere.
        QFile::link(dir + "/gone.tif", danglingLink);
    }

    QString make(const QString& name) const
    {
        QFile file(dir + "/" + name);
        file.open(QIODevice::WriteOnly);
        // Every file gets the same three bytes, notes.txt too, so its refusal can only come from
        // the extension.
        file.write("II*");
        return file.fileName();
    }
};

// The defaults describe an ordinary start. A row that says just {false} therefore also expects no
// photos, preset, title or owner, even if the command line named them.
struct Expected {
    bool pluginMode = false;
    QStringList photos;
    QString preset;
    QString title;
    bool automatic = false;
    QVPluginOwner owner = QVPluginOwner::None;
};

} // namespace

TEST(QVSPluginModeManager, ParsesTheCommandLinesOfTheFilterAndTheLauncher)
{
    const Fixture f;
    const QString preset = "/tmp/5B1C.qtp";
    // An option with a value takes the next argument whatever it looks like: when the title is
    // "-QVPluginMode", the flag is used up and the mode stays off. An unknown option such as
    // "-style" takes nothing, so the file after it still counts as a photo. One refused file turns
    // the whole mode off, even beside a good one, whereas no file at all, an empty argument or a
    // preset option at the very end leaves it on.
    const struct {
        const char* name;
        QStringList args;
        Expected expected;
    } cases[] = {
        {"filter with every option",
         {f.tiff, "-QVPresetPath", preset, "-QVPluginOriginalImageName", "Holiday.psd", "-QVShouldProcessAutomatically",
          "-QVPhotoshopPluginOwner", "-QVPluginMode"},
         {true, {f.tiff}, preset, "Holiday.psd", true, QVPluginOwner::Photoshop}},
        {"filter without optional arguments",
         {f.tiff, "-QVPresetPath", preset, "-QVPhotoshopPluginOwner", "-QVPluginMode"},
         {true, {f.tiff}, preset, "", false, QVPluginOwner::Photoshop}},
        {"elements host", {f.tiff, "-QVPresetPath", preset, "-QVElementsPluginOwner", "-QVPluginMode"},
         {true, {f.tiff}, preset, "", false, QVPluginOwner::Elements}},
        // Titles are values even when they look like toolkit or our own options.
        {"title looking like a toolkit option",
         {f.tiff, "-QVPresetPath", preset, "-QVPluginOriginalImageName", "-reverse", "-QVPhotoshopPluginOwner",
          "-QVPluginMode"},
         {true, {f.tiff}, preset, "-reverse", false, QVPluginOwner::Photoshop}},
        {"title looking like the plug-in flag",
         {f.tiff, "-QVPresetPath", preset, "-QVPluginOriginalImageName", "-QVPluginMode", "-QVPhotoshopPluginOwner"},
         {false}},
        {"launcher file", {f.upper, "-QVLightroomPluginOwner", "-QVPluginMode"},
         {true, {f.upper}, "", "", false, QVPluginOwner::Lightroom}},
        {"launcher with two files", {f.tiff, f.upper, "-QVLightroomPluginOwner", "-QVPluginMode"},
         {true, {f.tiff, f.upper}, "", "", false, QVPluginOwner::Lightroom}},
        {"launcher without a file", {"-QVLightroomPluginOwner", "-QVPluginMode"},
         {true, {}, "", "", false, QVPluginOwner::Lightroom}},
        {"toolkit options are ignored", {"-style", f.tiff, "-QVLightroomPluginOwner", "-QVPluginMode"},
         {true, {f.tiff}, "", "", false, QVPluginOwner::Lightroom}},
        {"missing file", {f.dir + "/gone.tiff", "-QVLightroomPluginOwner", "-QVPluginMode"}, {false}},
        {"directory", {f.folder, "-QVLightroomPluginOwner", "-QVPluginMode"}, {false}},
        {"wrong extension", {f.text, "-QVLightroomPluginOwner", "-QVPluginMode"}, {false}},
        {"named pipe", {f.fifo, "-QVLightroomPluginOwner", "-QVPluginMode"}, {false}},
        {"dangling link", {f.danglingLink, "-QVLightroomPluginOwner", "-QVPluginMode"}, {false}},
        {"link to an accepted file", {f.link, "-QVLightroomPluginOwner", "-QVPluginMode"},
         {true, {f.link}, "", "", false, QVPluginOwner::Lightroom}},
        {"one good and one refused file", {f.tiff, f.folder, "-QVLightroomPluginOwner", "-QVPluginMode"}, {false}},
        {"missing -QVPluginMode", {f.tiff, "-QVPresetPath", preset, "-QVPhotoshopPluginOwner"}, {false}},
        {"ordinary start with a photo", {f.tiff}, {false}},
        {"preset path without its value", {f.tiff, "-QVPluginMode", "-QVPresetPath"},
         {true, {f.tiff}, "", "", false, QVPluginOwner::None}},
        {"empty arguments", {"", "-QVPluginMode"}, {true, {}, "", "", false, QVPluginOwner::None}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The program name is put in front because the parser skips the first argument; without it
        // the photo would be lost.
        const QVSPluginModeManager manager(QStringList{"VantorelApp"} + c.args, kAccepted);
        EXPECT_EQ(manager.isPluginMode(), c.expected.pluginMode);
        EXPECT_EQ(manager.photoCollection(), c.expected.photos);
        // value(0) gives an empty string for an empty list, so a run without photos expects empty
        // image and save paths.
        EXPECT_EQ(manager.imagePath(), c.expected.photos.value(0));
        EXPECT_EQ(manager.savePath(), manager.imagePath());
        // Several files each replace their own; a single file goes by savePath.
        QMap<QString, QString> forSave;
        // Two photos give a map of two entries, each path to itself; with none or one the map
        // stays empty.
        if (c.expected.photos.size() > 1)
            for (const QString& photo : c.expected.photos)
                forSave.insert(photo, photo);
        EXPECT_EQ(manager.pathsForSave(), forSave);
        EXPECT_EQ(manager.presetPath(), c.expected.preset);
        EXPECT_EQ(manager.originalImageName(), c.expected.title);
        EXPECT_EQ(manager.shouldProcessAutomatically(), c.expected.automatic);
        EXPECT_EQ(manager.pluginOwner(), c.expected.owner);
    }
}

TEST(QVSPluginModeManager, OddArgumentVectorsAreNotPluginMode)
{
    EXPECT_FALSE(QVSPluginModeManager({}, kAccepted).isPluginMode());
    EXPECT_FALSE(QVSPluginModeManager({"VantorelApp"}, kAccepted).isPluginMode());
    // The program name itself is never a flag.
    EXPECT_FALSE(QVSPluginModeManager({"-QVPluginMode"}, kAccepted).isPluginMode());
}

TEST(QVSPluginModeManager, RelativePathsAreMadeAbsolute)
{
    const Fixture f;
    const QString saved = QDir::currentPath();
    QDir::setCurrent(f.dir);
    const QVSPluginModeManager manager({"VantorelApp", "PHOTO.DNG", "-QVLightroomPluginOwner", "-QVPluginMode"},
                                       kAccepted);
    // Restored before the path is read, so the check holds only if the manager resolved it against
    // the folder that was current at construction. It also keeps later tests out of the temporary
    // folder.
    QDir::setCurrent(saved);
    EXPECT_EQ(manager.imagePath(), f.upper);
}

TEST(QVSPluginModeManager, TheRunEndsOnceEitherWay)
{
    // No photo is needed for plug-in mode, so the flag alone gives a run that can end.
    QVSPluginModeManager applied({"VantorelApp", "-QVPluginMode"}, kAccepted);
    EXPECT_EQ(applied.outcome(), QVSPluginModeManager::Outcome::Running);
    applied.applyPluginMode();
    // The first ending wins: cancelling after applying changes nothing, and the second half checks
    // the reverse order.
    applied.cancelPluginMode();
    EXPECT_EQ(applied.outcome(), QVSPluginModeManager::Outcome::Applied);

    QVSPluginModeManager cancelled({"VantorelApp", "-QVPluginMode"}, kAccepted);
    cancelled.cancelPluginMode();
    cancelled.applyPluginMode();
    EXPECT_EQ(cancelled.outcome(), QVSPluginModeManager::Outcome::Cancelled);
}

TEST(QVSPluginModeManager, SharedManagerKeepsTheFirstConfigurationAndTheBundleTypes)
{
    const Fixture f;
    const QString style = f.make("Look.vstyle");
    // argv holds pointers to writable characters, so the path lives in a std::string that outlasts
    // the call.
    std::string tiff = f.tiff.toStdString();
    char program[] = "VantorelApp";
    char owner[] = "-QVLightroomPluginOwner";
    char flag[] = "-QVPluginMode";
    char* argv[] = {program, tiff.data(), owner, flag, nullptr};
    // The count is 4 because the closing null pointer is not an argument.
    QVSPluginModeManager::configureWithArguments(4, argv);
    // Were this second call to take effect, the checks below would see neither the TIFF nor the
    // Lightroom owner.
    QVSPluginModeManager::configureWithArguments(QStringList{"VantorelApp", style, "-QVPluginMode"});

    const QVSPluginModeManager& shared = QVSPluginModeManager::sharedManager();
    EXPECT_EQ(&shared, &QVSPluginModeManager::sharedManager());
    EXPECT_TRUE(shared.isPluginMode());
    EXPECT_EQ(shared.imagePath(), f.tiff);
    EXPECT_EQ(shared.pluginOwner(), QVPluginOwner::Lightroom);

    // A style package holds no pixels to hand back.
    const QStringList accepted = QVSPluginModeManager::acceptedImageExtensions();
    EXPECT_TRUE(accepted.contains("tiff"));
    // "nef" is not in kAccepted, so this list must come from elsewhere than the test's own types.
    EXPECT_TRUE(accepted.contains("nef"));
    EXPECT_FALSE(accepted.contains("vstyle"));
    // The style file exists and is an ordinary file, so its extension is the reason for the
    // refusal.
    EXPECT_FALSE(QVSPluginModeManager({"VantorelApp", style, "-QVPluginMode"}, accepted).isPluginMode());
}
