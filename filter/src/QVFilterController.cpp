/*
 * Runs one round trip through the external application: save the image, keep a copy, start the
 * application, wait, and compare the two files. The comparison decides whether there is a result;
 * the exit status is only logged. The files live in a folder owned by a local object, so the
 * result must be read into memory before the function returns. The user interface object is
 * borrowed and must outlive the controller.
 */
#include "QVFilterController.h"

#include "QVFilterFiles.h"
#include "QVFilterLog.h"
#include "QVFilterUserInterface.h"
#include "QVMacRoman.h"
#include "launch/QVAppLauncher.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>

namespace qvfilter {

using Controller = QVFilterController_A95960729FF44B15BEFAB1BBE6633BFD;

namespace {

// Linux keeps at most 15 characters of the name here, so a longer host name arrives cut off. The C
// library's name for the program is used when nothing could be read.
std::string hostProcessName()
{
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    if (name.empty())
        name = program_invocation_short_name;
    return name;
}

// The clock value can differ between two calls, so neither file name can be derived from the
// other. The private folder, not the name, prevents clashes with other runs.
std::string exchangeName(const void* controller, const char* suffix)
{
    char name[128];
    std::snprintf(name, sizeof name, "QuorbelPlugin-%p-%li%s.tiff", controller, long(std::clock()), suffix);
    return name;
}

} // namespace

std::unique_ptr<Controller> Controller::controller()
{
    return std::make_unique<Controller>(QVFilterUserInterface::shared());
}

Controller::QVFilterController_A95960729FF44B15BEFAB1BBE6633BFD(QVFilterUserInterface& ui) : m_ui(ui) {}

std::string Controller::appName()
{
    // The length passed below leaves out the terminating zero byte.
    static const char kName[] = "Vantorel 3";
    return decodeMacRoman(kName, sizeof kName - 1);
}

std::string Controller::pluginOwnerArg()
{
    return hostProcessName().find("Elements") != std::string::npos ? "-QVElementsPluginOwner"
                                                                      : "-QVPhotoshopPluginOwner";
}

// The exchange path comes first and -QVPluginMode last. With a name and no dialog there are eight
// arguments: path, preset switch and value, name switch and value, automatic switch, owner, mode.
std::vector<std::string> Controller::commandLine(const std::string& exchangePath, const std::string& presetPath,
                                                 bool shouldDisplayDialog,
                                                 const std::optional<std::string>& originalImageName)
{
    std::vector<std::string> arguments = {exchangePath, "-QVPresetPath", presetPath};
    if (originalImageName) {
        arguments.push_back("-QVPluginOriginalImageName");
        arguments.push_back(*originalImageName);
    }
    if (!shouldDisplayDialog)
        arguments.push_back("-QVShouldProcessAutomatically");
    arguments.push_back(pluginOwnerArg());
    arguments.push_back("-QVPluginMode");
    return arguments;
}

QVHandOffResult Controller::newFilteredImageFromImage(const QVFilterImage& image,
                                                      const QVImageProperties& imageProperties,
                                                      const std::string& presetPath, bool shouldDisplayDialog,
                                                      const std::optional<std::string>& originalImageName)
{
    // Starts as noErr without an image, so a plain return of it means there is nothing to apply.
    QVHandOffResult result;
    // Removed with both files in it on every way out.
    auto folder = QVPrivateFolder::create("QuorbelPlugin-");
    if (!folder) {
        result.error = ioErr;
        return result;
    }
    const std::string exchangePath = folder->path() + "/" + exchangeName(this, "");
    const std::string copyPath = folder->path() + "/" + exchangeName(this, "-original");
    std::string error;
    // The copy is taken from the saved file, not from a second save, so both start out identical
    // and any later difference comes from the application. It is not tried when saving failed.
    if (!saveImage(image, exchangePath, imageProperties, &error) || !copyFile(exchangePath, copyPath, &error)) {
        QVFLogError("%s", error.c_str());
        result.error = ioErr;
        return result;
    }

    const std::optional<std::string> application = qvlaunch::locateApplication(qvlaunch::kApplicationBundleIdentifier);
    // The error stays noErr because the alert has already told the user.
    if (!application) {
        m_ui.showAlert("Error", "Could not find " + appName() + " on your computer.", "OK");
        return result;
    }

    m_ui.showStatus(appName(), shouldDisplayDialog ? "Plugin started..." : "Plugin started in automatic mode...");
    const qvlaunch::SpawnResult launch =
        qvlaunch::spawnProcess(*application, commandLine(exchangePath, presetPath, shouldDisplayDialog, originalImageName));
    // The status is already showing, so this early return has to hide it as well.
    if (!launch.ok()) {
        QVFLogError("Unable to start %s: %s", application->c_str(), std::strerror(launch.error));
        m_ui.hideStatus(appName());
        result.error = ioErr;
        return result;
    }
    // Set before the blocking wait, so processID() has the value while the application runs; it
    // keeps that value afterwards.
    m_processID = launch.pid;
    const int status = m_ui.waitForApplication(m_processID);
    QVFLogDebug("%s ended with status %d", appName().c_str(), status);
    m_ui.hideStatus(appName());

    // Missing also covers a file that can no longer be read or is not a regular file; it is
    // treated like a deleted one.
    switch (compareFiles(exchangePath, copyPath)) {
    case QVFileComparison::Same:
    case QVFileComparison::Missing:  // deleted: nothing to apply
        break;
    case QVFileComparison::Different:
        result.image = readImage(exchangePath, image.width, image.height, &error);
        if (!result.image) {
            QVFLogError("Unable to read the application's result: %s", error.c_str());
            result.error = ioErr;
        }
        break;
    }
    return result;
}

// The temporary controller lives until the whole expression is done, which includes the wait for
// the application.
QVHandOffResult CreateFilteredImage(const QVFilterImage& image, const QVImageProperties& imageProperties,
                                    const std::string& presetPath, bool shouldDisplayDialog,
                                    const std::optional<std::string>& originalImageName)
{
    return Controller::controller()->newFilteredImageFromImage(image, imageProperties, presetPath,
                                                               shouldDisplayDialog, originalImageName);
}

} // namespace qvfilter
