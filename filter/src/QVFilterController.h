#pragma once

// Hands the copied-out image to the application: writes it to an exchange
// TIFF in a private folder, keeps an unchanged copy, starts the application in
// plug-in mode, shows the status until that process ended, and returns the
// file's new image when the application changed it.

#include "QVFilterImage.h"
#include "QVFilterTiff.h"
#include "QVHostInterface.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qvfilter {

class QVFilterUserInterface;

struct QVHandOffResult {
    OSErr error = noErr;                  // non-zero: the hand-off failed
    std::unique_ptr<QVFilterImage> image;  // the applied result; none with noErr: nothing to apply
};

// One controller per filter run, on the host's main thread.
class QVFilterController_A95960729FF44B15BEFAB1BBE6633BFD {
public:
    static std::unique_ptr<QVFilterController_A95960729FF44B15BEFAB1BBE6633BFD> controller();
    explicit QVFilterController_A95960729FF44B15BEFAB1BBE6633BFD(QVFilterUserInterface& ui);

    // The application's display name, also shown by the About box.
    static std::string appName();

    // The whole exchange; blocks until the application has ended. No image
    // with noErr means cancelled: the application quit without saving, saved
    // identical bytes, deleted the file, or is not installed (after the alert).
    QVHandOffResult newFilteredImageFromImage(const QVFilterImage& image, const QVImageProperties& imageProperties,
                                              const std::string& presetPath, bool shouldDisplayDialog,
                                              const std::optional<std::string>& originalImageName);

    // The arguments after the executable.
    static std::vector<std::string> commandLine(const std::string& exchangePath, const std::string& presetPath,
                                                bool shouldDisplayDialog,
                                                const std::optional<std::string>& originalImageName);

    // "-QVElementsPluginOwner" when the host process's name contains "Elements".
    static std::string pluginOwnerArg();

    pid_t processID() const { return m_processID; }

private:
    QVFilterUserInterface& m_ui;
    pid_t m_processID = 0;
};

QVHandOffResult CreateFilteredImage(const QVFilterImage& image, const QVImageProperties& imageProperties,
                                    const std::string& presetPath, bool shouldDisplayDialog,
                                    const std::optional<std::string>& originalImageName);

} // namespace qvfilter
