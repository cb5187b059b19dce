// The plug-in installer against host folders made by the test: where our
// files go, install / status / removal of both hosts touching only our own
// files, failures reported and nothing written, stale files updated, a folder
// that cannot be written, and the one-time offer decided on the hosts found.

#include "PluginHostsFixture.h"

#include "export/plugin/QVPluginInstallWindowController.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

using namespace plugin_hosts;

extern char** environ;

namespace {

// The id expected in the installed preset. The test compares the preset's bytes with contents
// built from this value, so it has to match the one the installer uses.
const QString kUUID = QStringLiteral("2EA9ADF2-0E81-4709-809A-46DF01F8632D");

// Root writes into any folder. The case is run again in a child process as
// the unprivileged "nobody"; 77 from the child means it could not drop root
// or could not start this program as that user.
int runCurrentTestUnprivileged()
{
    // The filter is built from the running test, for example
    // PluginsInstaller.AFolderThatCannotBeWrittenIsReportedAsAFailure, so the child repeats that
    // case and no other.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    // The environment, arguments and pointers are all prepared before fork(). The child then
    // allocates nothing before execve(), which matters in a program with threads, where a lock
    // held by another thread at the fork would never be released in the child.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.emplace_back("VANTOREL_TEST_UNPRIVILEGED=1");
    // Pointers are taken once env is complete. Adding a string later could move the others and
    // leave these pointers dangling.
    std::vector<char*> envp;
    for (std::string& s : env)
        envp.push_back(s.data());
    // execve() finds the end of the environment by this null pointer.
    envp.push_back(nullptr);
    // On Linux this link names the running program, so the child starts the same test binary
    // without knowing its path. The strings are not const because argv takes char pointers.
    std::string exe = "/proc/self/exe";
    std::string arg0 = "unprivileged";
    std::string arg1 = filter;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    const pid_t pid = fork();
    if (pid == 0) {
        // The user id is dropped last: setting the groups needs root, and after setuid() those
        // calls would be refused. The child leaves with _exit() so that it runs no exit handlers
        // and flushes no output buffers copied from the parent.
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(77);
        // Returns only on failure; on success the new program replaces the child and its exit code
        // is the one waited for.
        execve(exe.c_str(), argv, envp.data());
        _exit(77); // this program is out of the unprivileged user's reach
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    // A child ended by a signal gives 128 plus the signal number, so a segmentation fault (11)
    // gives 139. The caller skips on 77 and treats any other nonzero value, -1 included, as a
    // failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool isRoot() { return geteuid() == 0; }

} // namespace

TEST(PluginsInstallerPaths, FollowTheHooksAndTheFolderSettings)
{
    Hosts hosts;
    QVVantorelPluginsInstaller& installer = *hosts.installer;
    EXPECT_EQ(installer.QVApplicationSupportFolderSubpath(), "VantorelLLC");
    EXPECT_EQ(installer.photoshopLightroomPluginSubpath(), "Adobe/Lightroom/External Editor Presets/Vantorel3.lrtemplate");
    EXPECT_EQ(installer.photoshopLightroomPluginPath(), hosts.presetTarget());
    EXPECT_EQ(installer.lightroomPresetPath(), hosts.presetTarget());
    EXPECT_EQ(installer.photoshopPluginPath(), QString()) << "no folder is set";

    // The folder is set but not created: the path follows from the setting alone, whether or not
    // the folder exists.
    hosts.usePhotoshopFolder(false);
    EXPECT_EQ(installer.photoshopPluginPath(), hosts.photoshopTarget());
    // The setting replaces the whole default folder, without the Adobe subpath, and its trailing
    // slash must not be doubled in the result.
    hosts.defaults.setObject(hosts.root + "/elsewhere/", QVSPluginsInstaller::kLightroomPresetsFolderKey);
    EXPECT_EQ(installer.lightroomPresetPath(), hosts.root + "/elsewhere/Vantorel3.lrtemplate");

    // A relative setting would depend on where the application was started.
    hosts.defaults.setObject("Plug-ins", QVSPluginsInstaller::kPhotoshopPluginsFolderKey);
    hosts.defaults.setObject("presets", QVSPluginsInstaller::kLightroomPresetsFolderKey);
    const QString saved = QDir::currentPath();
    // Both relative folders are really made in the current directory, so an installer that
    // resolved them against it would find them. The empty paths below can then only come from
    // refusing relative settings.
    QDir::setCurrent(hosts.root);
    QDir().mkpath("Plug-ins");
    QDir().mkpath("presets");
    EXPECT_EQ(installer.photoshopPluginPath(), QString());
    EXPECT_EQ(installer.lightroomPresetPath(), QString());
    EXPECT_FALSE(installer.hasInstalledHost());
    // The current directory belongs to the whole process, so it is put back for the tests that
    // follow.
    QDir::setCurrent(saved);

    // With the relative setting gone the default folder applies again, so the empty path below is
    // due to the name alone.
    hosts.defaults.removeObjectForKey(QVSPluginsInstaller::kLightroomPresetsFolderKey);
    installer.setPluginAppName("../Vantorel3");
    EXPECT_EQ(installer.lightroomPresetPath(), QString()) << "a name with a slash names no file";
}

TEST(PluginsInstaller, InstallsReportsAndRemovesOnlyItsOwnFiles)
{
    Hosts hosts;
    hosts.usePhotoshopFolder();
    // The photo-library host has its folder, not yet the presets folder in it.
    QDir().mkpath(hosts.lightroomParent);
    // A pointer and not a reference, because remake() further down replaces the installer and this
    // has to be fetched again.
    QVVantorelPluginsInstaller* installer = hosts.installer.get();
    EXPECT_TRUE(installer->hasInstalledHost());
    // Two similar names: isPhotoshopInstalled() asks whether the host is there,
    // isPhotoshopPluginInstalled() whether our file is in it.
    EXPECT_TRUE(installer->isPhotoshopInstalled());
    EXPECT_TRUE(installer->isLightroomInstalled());
    EXPECT_FALSE(installer->isPhotoshopPluginInstalled());
    EXPECT_FALSE(installer->isLightroomPluginInstalled());
    // Drops the notices gathered so far, so that the next list holds those of the installation
    // alone.
    hosts.takeNotices();

    hosts.installPhotoshop();
    EXPECT_TRUE(installer->isPhotoshopPluginInstalled());
    EXPECT_FALSE(installer->isPhotoshopInstallationExecuting());
    EXPECT_EQ(installer->lastError(QVSPluginsInstaller::Host::Photoshop), QString());
    EXPECT_EQ(readFile(hosts.photoshopTarget()), readFile(hosts.filterSource));
    // Whole listings are compared, so any stray file fails the test, not just a missing one.
    EXPECT_EQ(entries(hosts.photoshopFolder), QStringList{"VantorelLLC"});
    EXPECT_EQ(entries(hosts.photoshopFolder + "/VantorelLLC"), QStringList{"VantorelFilter.so"}) << "no temporary left";
    const QStringList psNotices = hosts.takeNotices();
    ASSERT_FALSE(psNotices.isEmpty());
    // The executing flag brackets the operation: it is announced first, then the installed state,
    // then the flag again as it clears. An observer that acts on the last notice sees the final
    // state.
    EXPECT_EQ(psNotices.first(), "photoshopInstallationExecuting");
    EXPECT_EQ(psNotices.last(), "photoshopInstallationExecuting") << "the flag clears last";
    EXPECT_TRUE(psNotices.contains("photoshopPluginInstalled"));
    EXPECT_FALSE(psNotices.join(' ').contains("lightroom")) << "the other row is left alone";

    hosts.installLightroom();
    EXPECT_TRUE(installer->isLightroomPluginInstalled());
    EXPECT_EQ(entries(hosts.presetsFolder), QStringList{"Vantorel3.lrtemplate"});
    const QByteArray preset = readFile(hosts.presetTarget());
    // The preset is determined by the id, the application name and the launcher's path, so the
    // expected bytes can be built without the installer object.
    EXPECT_EQ(preset, QVSPluginsInstaller::lightroomPresetContents(kUUID, "Vantorel3", hosts.launcherSource));
    EXPECT_TRUE(preset.contains("editAppPath = \"" + hosts.launcherSource.toUtf8() + "\""));
    EXPECT_TRUE(preset.contains("id = \"" + kUUID.toUtf8() + "\""));

    // A later launch reads the state from the folders.
    hosts.remake();
    installer = hosts.installer.get();
    // These calls have no Async in their name and have done their work on return, so the flags are
    // read without waiting for the queue.
    installer->validatePhotoshopInstallStatus();
    installer->validateLightroomInstallStatus();
    EXPECT_TRUE(installer->isPhotoshopPluginInstalled());
    EXPECT_TRUE(installer->isLightroomPluginInstalled());

    // Others' files beside ours stay, and so do the folders holding them.
    writeFile(hosts.photoshopFolder + "/VantorelLLC/Other.so", "other");
    writeFile(hosts.presetsFolder + "/Other Editor.lrtemplate", "s = {}");
    // The install call is a toggle: with the plug-in already installed it removes it. These two
    // calls are therefore the uninstall.
    hosts.installPhotoshop();
    hosts.installLightroom();
    EXPECT_FALSE(installer->isPhotoshopPluginInstalled());
    EXPECT_FALSE(installer->isLightroomPluginInstalled());
    EXPECT_EQ(entries(hosts.photoshopFolder + "/VantorelLLC"), QStringList{"Other.so"});
    EXPECT_EQ(entries(hosts.presetsFolder), QStringList{"Other Editor.lrtemplate"});

    // Our folder goes with our last file; the host's folder stays.
    QFile::remove(hosts.photoshopFolder + "/VantorelLLC/Other.so");
    // The first call installs again and the second removes. With Other.so gone, VantorelLLC is
    // empty after the removal and is deleted too.
    hosts.installPhotoshop();
    hosts.installPhotoshop();
    EXPECT_FALSE(installer->isPhotoshopPluginInstalled());
    EXPECT_TRUE(QFileInfo(hosts.photoshopFolder).isDir());
    EXPECT_EQ(entries(hosts.photoshopFolder), QStringList());
}

TEST(PluginsInstaller, ASecondInstallWhileOneIsQueuedIsIgnored)
{
    Hosts hosts;
    hosts.usePhotoshopFolder();
    hosts.installer->installPhotoshopPlugin();
    EXPECT_TRUE(hosts.installer->isPhotoshopInstallationExecuting()) << "set before the call returns";
    // Since the call toggles, a second one carried out after the first would remove the plug-in
    // again. The executing flag, set before the first call returns, is what turns it away.
    hosts.installer->installPhotoshopPlugin();
    hosts.installer->waitUntilIdle();
    EXPECT_TRUE(hosts.installer->isPhotoshopPluginInstalled()) << "not installed and then removed again";
}

TEST(PluginsInstaller, FailuresAreReportedAndWriteNothing)
{
    using Host = QVSPluginsInstaller::Host;
    // Each row sets up one obstacle for one host, and error is a fragment that the reported
    // message must contain.
    struct Row {
        const char* name;
        Host host;
        std::function<void(Hosts&)> setup;
        const char* error;
    } rows[] = {
        {"no image-editor folder set", Host::Photoshop, [](Hosts&) {}, "PhotoshopPluginsFolder"},
        {"image-editor folder missing", Host::Photoshop, [](Hosts& h) { h.usePhotoshopFolder(false); },
         "does not exist"},
        {"no filter library in this installation", Host::Photoshop,
         [](Hosts& h) {
             h.usePhotoshopFolder();
             // The first path is the filter library, the second the launcher; an empty one means
             // that this installation lacks that piece.
             h.remake({QString(), h.launcherSource});
         },
         "not part of this installation"},
        {"our folder name taken by a file", Host::Photoshop,
         [](Hosts& h) {
             h.usePhotoshopFolder();
             writeFile(h.photoshopFolder + "/VantorelLLC", "a file");
         },
         "is in the way"},
        {"our library name taken by a link", Host::Photoshop,
         [](Hosts& h) {
             h.usePhotoshopFolder();
             QDir().mkpath(h.photoshopFolder + "/VantorelLLC");
             // The link leads to our own genuine library, so a check that followed it would find
             // matching contents and take the plug-in for installed. The link itself has to be
             // noticed.
             QFile::link(h.filterSource, h.photoshopTarget());
         },
         "is in the way"},
        {"our folder is a link to a folder holding a library of that name", Host::Photoshop,
         [](Hosts& h) {
             h.usePhotoshopFolder();
             // Here the library reached through the path is a regular file, and the link is the
             // folder above it. Looking at the last path component alone would miss it, and a
             // removal or update would touch someone else's file.
             const QString elsewhere = h.photoshopFolder + "-elsewhere";
             QDir().mkpath(elsewhere);
             writeFile(elsewhere + "/" + QFileInfo(h.photoshopTarget()).fileName(), "someone else's");
             QFile::link(elsewhere, h.photoshopFolder + "/VantorelLLC");
         },
         "is in the way"},
        {"photo-library host missing", Host::Lightroom, [](Hosts&) {}, "does not exist"},
        {"no launcher in this installation", Host::Lightroom,
         [](Hosts& h) {
             QDir().mkpath(h.presetsFolder);
             h.remake({h.filterSource, QString()});
         },
         "not part of this installation"},
        {"a preset of that name not written by us", Host::Lightroom,
         [](Hosts& h) { writeFile(h.presetTarget(), "s = { title = \"mine\" }"); }, "is in the way"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // New hosts for each row, so nothing left by one failure can influence the next.
        Hosts hosts;
        row.setup(hosts);
        // Taken after the setup, because some rows put files in the way on purpose and those have
        // to survive the attempt unchanged.
        const QStringList editorBefore = entries(hosts.photoshopFolder + "/VantorelLLC") + entries(hosts.photoshopFolder);
        const QByteArray presetBefore = readFile(hosts.presetTarget());
        const QStringList presetsBefore = entries(hosts.presetsFolder);
        if (row.host == Host::Photoshop)
            hosts.installPhotoshop();
        else
            hosts.installLightroom();
        const QString error = hosts.installer->lastError(row.host);
        EXPECT_TRUE(error.contains(QLatin1String(row.error))) << qPrintable(error);
        // Both hosts are checked whichever one the row tried. In the rows where the name is
        // already taken, this also shows that a file of the right name is not enough to count as
        // installed.
        EXPECT_FALSE(hosts.installer->isPhotoshopPluginInstalled());
        EXPECT_FALSE(hosts.installer->isLightroomPluginInstalled());
        EXPECT_FALSE(hosts.installer->isPhotoshopInstallationExecuting());
        EXPECT_FALSE(hosts.installer->isLightroomInstallationExecuting());
        EXPECT_EQ(entries(hosts.photoshopFolder + "/VantorelLLC") + entries(hosts.photoshopFolder), editorBefore);
        EXPECT_EQ(entries(hosts.presetsFolder), presetsBefore);
        EXPECT_EQ(readFile(hosts.presetTarget()), presetBefore);
        EXPECT_TRUE(QFileInfo(hosts.filterSource).isFile()) << "a link's target is never touched";
    }
}

TEST(PluginsInstaller, ACheckReplacesStaleFilesAndInstallsNothingNew)
{
    Hosts hosts;
    hosts.usePhotoshopFolder();
    QDir().mkpath(hosts.presetsFolder);
    hosts.installPhotoshop();
    hosts.installLightroom();

    // A newer build, elsewhere: the library changed and the launcher moved.
    const QString newFilter = hosts.root + "/new/VantorelFilter.so";
    const QString newLauncher = hosts.root + "/new/VantorelLauncher";
    // The literal is split because a hex escape takes as many hex digits as follow: joined
    // together, the E of ELF would become part of the escape.
    writeFile(newFilter, "\x7f" "ELF filter library, second build");
    // The launcher's contents stay the same and only its path changes, so the preset is stale
    // solely because of the path written in it. The library is the opposite case, with new
    // contents under the same installed name.
    QFile::copy(hosts.launcherSource, newLauncher);
    hosts.remake({newFilter, newLauncher});
    hosts.installer->checkAndUpdatePluginsAsync();
    hosts.installer->waitUntilIdle();
    EXPECT_EQ(readFile(hosts.photoshopTarget()), readFile(newFilter));
    EXPECT_TRUE(readFile(hosts.presetTarget()).contains(newLauncher.toUtf8()));
    EXPECT_TRUE(hosts.installer->isPhotoshopPluginInstalled());
    EXPECT_TRUE(hosts.installer->isLightroomPluginInstalled());

    // Nothing installed: the check leaves the hosts alone.
    Hosts fresh;
    fresh.usePhotoshopFolder();
    QDir().mkpath(fresh.presetsFolder);
    // Both host folders exist, so an installation would have been possible; the empty listings
    // show that the check chose not to make one.
    fresh.installer->checkAndUpdatePluginsAsync();
    fresh.installer->waitUntilIdle();
    EXPECT_EQ(entries(fresh.photoshopFolder), QStringList());
    EXPECT_EQ(entries(fresh.presetsFolder), QStringList());
}

TEST(PluginsInstaller, AFolderThatCannotBeWrittenIsReportedAsAFailure)
{
    // The variable is set for the child, which therefore goes on to the body below instead of
    // starting yet another child.
    if (isRoot() && !qEnvironmentVariableIsSet("VANTOREL_TEST_UNPRIVILEGED")) {
        const int status = runCurrentTestUnprivileged();
        if (status == 77)
            GTEST_SKIP() << "running as root and cannot run this case as an unprivileged user";
        EXPECT_EQ(status, 0) << "the unprivileged run failed";
        // The child has run the body with its own hosts, so the parent has nothing left to do.
        return;
    }
    // Read and execute are kept so that the folders can still be listed and entered. What fails is
    // creating or deleting entries, which needs write permission on the folder.
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup;
    const QFile::Permissions writable = readOnly | QFile::WriteOwner;
    Hosts hosts;
    hosts.usePhotoshopFolder();
    QDir().mkpath(hosts.presetsFolder);
    QFile::setPermissions(hosts.photoshopFolder, readOnly);
    QFile::setPermissions(hosts.presetsFolder, readOnly);
    hosts.installPhotoshop();
    hosts.installLightroom();
    EXPECT_FALSE(hosts.installer->isPhotoshopPluginInstalled());
    EXPECT_FALSE(hosts.installer->isLightroomPluginInstalled());
    const QString photoshopError = hosts.installer->lastError(QVSPluginsInstaller::Host::Photoshop);
    EXPECT_TRUE(photoshopError.contains(hosts.photoshopFolder)) << qPrintable(photoshopError);
    // Without its first letter the word matches whether or not it is capitalised.
    EXPECT_TRUE(photoshopError.contains("ermission")) << qPrintable(photoshopError);
    const QString lightroomError = hosts.installer->lastError(QVSPluginsInstaller::Host::Lightroom);
    EXPECT_TRUE(lightroomError.contains(hosts.presetsFolder)) << qPrintable(lightroomError);
    EXPECT_TRUE(lightroomError.contains("ermission")) << qPrintable(lightroomError);
    EXPECT_EQ(entries(hosts.photoshopFolder), QStringList());
    EXPECT_EQ(entries(hosts.presetsFolder), QStringList());

    // Installed, then its folder turned read-only: the removal fails and says so.
    QFile::setPermissions(hosts.photoshopFolder, writable);
    hosts.installPhotoshop();
    ASSERT_TRUE(hosts.installer->isPhotoshopPluginInstalled());
    // Deleting a file needs write permission on the folder that holds it, so VantorelLLC is the
    // one made read-only here, not the host's folder above it.
    QFile::setPermissions(hosts.photoshopFolder + "/VantorelLLC", readOnly);
    hosts.installPhotoshop();
    // The file is still in place after the failed removal, so the plug-in has to go on counting as
    // installed.
    EXPECT_TRUE(hosts.installer->isPhotoshopPluginInstalled());
    EXPECT_TRUE(hosts.installer->lastError(QVSPluginsInstaller::Host::Photoshop).startsWith("Cannot remove"));
    // Write access is given back, since without it the entries in these folders could not be
    // deleted afterwards.
    QFile::setPermissions(hosts.photoshopFolder + "/VantorelLLC", writable);
    QFile::setPermissions(hosts.presetsFolder, writable);
}

TEST(PluginInstallOffer, IsDecidedOnTheHostsFoundAtThatMoment)
{
    // shown is the expected outcome: an offer is made when at least one host is found and none was
    // made before.
    struct Row {
        const char* name;
        bool offeredBefore;
        bool imageEditor;
        bool photoLibrary;
        bool shown;
    } rows[] = {
        {"no host: asked again at the next launch", false, false, false, false},
        {"the image editor's plug-in folder", false, true, false, true},
        {"the photo library's folder", false, false, true, true},
        {"offered before", true, true, true, false},
    };
    const QString key = QVPluginController::firstLaunchOfferKey();
    // The key is stored in the user's settings, so its exact spelling is pinned. With another
    // spelling the stored answer would not be found and the offer would come again.
    EXPECT_EQ(key, "kQVFirstLaunchInstalPlugin_Vantorel 3");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Hosts hosts;
        if (row.offeredBefore)
            hosts.defaults.setBool(true, key);
        // Made just before the offer: only a check made now can see them.
        if (row.imageEditor)
            hosts.usePhotoshopFolder();
        if (row.photoLibrary)
            QDir().mkpath(hosts.lightroomParent);
        int made = 0;
        // The controller reaches the settings, the host check and the window through these hooks.
        // They refer to hosts and made, which are declared earlier and so outlive the controller.
        QVPluginControllerEnvironment env;
        env.defaults = &hosts.defaults;
        env.anyHostInstalled = [&hosts] { return hosts.installer->hasInstalledHost(); };
        env.makeInstallWindow = [&](const QVPluginLaunchInfo& info) {
            // Counts the windows asked for, which shows a second offer even if it replaced the
            // first window.
            ++made;
            return std::unique_ptr<QVPluginInstallWindowController>(
                QVMakeWindowController<QVPluginInstallWindowController>(false, info, hosts.installer.get()));
        };
        QVPluginController controller(env);
        controller.checkFirstLaunchInstallPlugin();
        // The second call must add nothing: after an offer the stored key stops it, and with no
        // host there is still nothing to offer.
        controller.checkFirstLaunchInstallPlugin();
        EXPECT_EQ(made, row.shown ? 1 : 0);
        EXPECT_EQ(controller.pluginInstallWC() != nullptr, row.shown);
        if (controller.pluginInstallWC()) {
            EXPECT_EQ(controller.pluginInstallWC()->launchInfo(), controller.launchInfo());
        }
        // Read through a second settings object on the same file, so the value must have been
        // written out and not just kept in memory. With no host found the key stays unset, which
        // lets a later launch ask again.
        EXPECT_EQ(QVUserDefaults(hosts.defaults.filePath()).boolForKey(key), row.offeredBefore || row.shown);
        // Events posted by the new window are handled here, while the controller and the hosts
        // still exist.
        QCoreApplication::processEvents();
    }
}
