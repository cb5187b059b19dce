/*
 * Shows alerts and a status window over X11 and copies their text to stderr. One status window
 * object lives as long as this object: showStatus and hideStatus act on it, and waitForApplication
 * lends its connection and event handling to the process wait. Each alert gets a window object of
 * its own.
 */
#include "QVFilterUserInterface.h"

#include "launch/QVProcessWait.h"
#include "launch/QVX11Alert.h"
#include "launch/QVX11StatusWindow.h"

#include <cstdio>

namespace qvfilter {

namespace {

constexpr const char* kWindowClass = "VantorelFilter";

} // namespace

QVFilterUserInterface::QVFilterUserInterface() : m_status(std::make_unique<qvlaunch::QVX11StatusWindow>(kWindowClass)) {}

QVFilterUserInterface::~QVFilterUserInterface() = default;

void QVFilterUserInterface::showAlert(const std::string& message, const std::string& informativeText,
                                      const std::string& button)
{
    std::fprintf(stderr, "[%s] %s [%s]\n", message.c_str(), informativeText.c_str(), button.c_str());
    qvlaunch::QVX11Alert alert(kWindowClass);
    alert.setTitle(message);
    alert.setMessage(informativeText);
    alert.setButton(button);
    alert.run();
}

void QVFilterUserInterface::showStatus(const std::string& title, const std::string& text)
{
    std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
    m_status->show(title, text);
}

void QVFilterUserInterface::hideStatus(const std::string& title)
{
    std::fprintf(stderr, "[%s] done\n", title.c_str());
    m_status->hide();
}

int QVFilterUserInterface::waitForApplication(pid_t pid)
{
    // The callback lets the wait handle the status window's events while the process runs. It
    // captures this, so the object must outlast the call.
    return qvlaunch::waitForProcessAttending(pid, m_status->connectionNumber(),
                                             [this] { return m_status->processEvents(); });
}

QVFilterUserInterface& QVFilterUserInterface::shared()
{
    // Made on the first call and never deleted, so its destructor doesn't run at exit.
    static auto* ui = new QVFilterUserInterface;
    return *ui;
}

} // namespace qvfilter
