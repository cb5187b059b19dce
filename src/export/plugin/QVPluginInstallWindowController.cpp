/*
 * Puts the plug-in installer window together. The constructor registers a factory for the bare
 * window, and the closure from viewControllerClass() builds its content. configureViewController()
 * then gives that content its delegate and launch info, and an event filter set in windowDidLoad()
 * turns the window's Show event into viewWillAppear().
 */
#include "export/plugin/QVPluginInstallWindowController.h"

#include "foundation/QVInterfaceRegistry.h"
#include "toolkit/views/QVViewVariants.h"
#include "toolkit/windows/QVWindowTitleBar.h"

#include <QEvent>

namespace {

void registerInterface()
{
    // A static local's initializer runs once per process, so a second installer window does not
    // register the factory again.
    static const bool registered = [] {
        QVInterfaceRegistry::shared().registerInterface(
            QString::fromLatin1(QVPluginInstallWindowController::kInterfaceName), [] {
                auto* window = new QVWindow;
                window->setWindowTitle(QStringLiteral("Install Plug-ins"));
                window->setContentView(QVMakeView<QVRoundedView>());
                QVInstallStandardWindowButtons(window);
                return static_cast<QObject*>(window);
            });
        return true;
    }();
    (void)registered;
}

} // namespace

QVPluginInstallWindowController::QVPluginInstallWindowController(const QVPluginLaunchInfo& launchInfo,
                                                                 QVSPluginsInstaller* installer)
    : m_launchInfo(launchInfo), m_installer(installer)
{
    registerInterface();
}

std::optional<QVViewControllerClass> QVPluginInstallWindowController::viewControllerClass() const
{
    // The closure takes a copy of the pointer rather than this, so it does not depend on the
    // window controller's lifetime.
    QVSPluginsInstaller* installer = m_installer;
    return QVViewControllerClass{QString::fromLatin1(QVPluginInstallViewController::kInterfaceName),
                                 [installer](const QString&) -> QVViewController* {
                                     return new QVPluginInstallViewController(installer);
                                 }};
}

QVPluginInstallViewController* QVPluginInstallWindowController::installViewController() const
{
    // Null when there is no current controller or it is of another type, so callers test the
    // result.
    return qobject_cast<QVPluginInstallViewController*>(currentVC());
}

void QVPluginInstallWindowController::windowDidLoad()
{
    QVWindowController::windowDidLoad();
    if (QVWindow* w = window())
        w->installEventFilter(this);
}

void QVPluginInstallWindowController::configureViewController()
{
    // The base goes first; only then is the current view controller looked up and filled in.
    QVWindowController::configureViewController();
    if (QVPluginInstallViewController* vc = installViewController()) {
        vc->setDelegate(this);
        vc->setLaunchInfo(m_launchInfo);
    }
}

bool QVPluginInstallWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // The window is about to appear: the rows start following the installer.
    if (event->type() == QEvent::Show && watched == window())
        if (QVPluginInstallViewController* vc = installViewController())
            vc->viewWillAppear();
    // Show is only observed here: the base still gets it, like any other event.
    return QVWindowController::eventFilter(watched, event);
}
