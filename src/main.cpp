// Entry point of the application: the launch-time set-up that must precede
// the application object, the single-instance hand-over, then the event loop.
#include "core/QVApp.h"
#include "core/QVAppDelegate.h"
#include "core/QVApplication.h"
#include "core/QVCustomLanguages.h"
#include "core/menus/QVMenuController.h"
#include "core/runtime/QVAppValidationReporter.h"
#include "core/runtime/QVRuntimeComponentFactory.h"
#include "library/styles/QVStylesManager.h"
#include "core/QVCommandLine.h"
#include "desktop/QVSessionBus.h"
#include "export/QVExportComponentFactory.h"
#include "desktop/QVSingleInstance.h"
#include "export/QVExportSetup.h"
#include "export/plugin/QVPluginController.h"
#include "export/plugin/QVPluginSession.h"
#include "desktop/QVTerminationSignals.h"
#include "foundation/QVBundle.h"
#include "foundation/QVLog.h"
#include "foundation/QVPaths.h"
#include "foundation/QVUserDefaults.h"
#include "library/cache/QVFilesManager.h"
#include "services/QVContainerDirectory.h"
#include "services/QVSPluginModeManager.h"
#include "services/QVServiceUtils.h"
#include "telemetry/feedback/QVFeedbackSender.h"
#include "telemetry/feedback/window/QVFeedbackWindowController.h"
#include "telemetry/hardware/QVHardwareAction.h"
#include "telemetry/network/QVNetworkManager.h"
#include "toolkit/about/QVAboutWindowController.h"
#include "toolkit/windows/QVWindowController.h"
#include "ui/text/QVLocalizationFontFactory.h"
#include "vexa/QVVexaService.h"
#include "window/QVWindowScreens.h"
#include "window/main/QVAppWindowLibrary.h"
#include "window/main/QVVantorelWindowController.h"

#include <QDir>
#include <QFileInfo>

namespace {

void prepareLaunch(int argc, char** argv)
{
    // Window placement needs X11: on a desktop with both, the X server is used.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Qt reaches for the session bus on its own; one must never be started for us.
    QVPreventSessionBusAutolaunch();
    QVSPluginModeManager::configureWithArguments(argc, argv);
    // A language list left by an earlier custom-language choice must not outlive it.
    if (!QVCustomLanguages::shared().anyCustomLanguageIsActive())
        QVUserDefaults::standard().removeObjectForKey(QVCustomLanguages::kAppleLanguagesKey);
    const QVBundle* vexa = QVBundle::vexaResourcesBundle();
    QVVexaService::vexaInitWithResourcePath(vexa ? vexa->resourcePath() : QString());
    QVConfigureWithContainerIdentifier(QVPaths::appGroupIdentifier(QVServiceUtils::containerIdentifier(),
                                                                   QVBundle::mainBundle().bundleIdentifier()));
}

// Files named on the command line, as absolute paths; options are not files.
QStringList openedFiles(const QStringList& arguments)
{
    if (QVSPluginModeManager::sharedManager().isPluginMode())
        return QVSPluginModeManager::sharedManager().photoCollection();
    return QVFilesFromArguments(arguments);
}

} // namespace

int main(int argc, char** argv)
{
    prepareLaunch(argc, argv);
    QVApplication app(argc, argv);
    QVLocalizationFontFactory::applyToApplication();
    app.setApplicationName(QVBundle::mainBundle().bundleName());
    const QStringList files = openedFiles(app.arguments());
    const bool pluginMode = QVSPluginModeManager::sharedManager().isPluginMode();
    // Installed before anything can announce the process; the signal is
    // handled inside the event loop, by when the delegate exists.
    QVAppDelegate* delegateForSignals = nullptr;
    QVTerminationSignals termination([&delegateForSignals] {
        if (delegateForSignals)
            delegateForSignals->terminateWithoutConfirmation();
    });

    // Plug-in runs are always separate processes; other launches hand over.
    QVSingleInstance instance(QVBundle::mainBundle().bundleIdentifier());
    if (!pluginMode) {
        if (!instance.becomeRunningInstanceOrForward(QVSingleInstance::acceptablePaths(files))) {
            QVLogInfo("handed %lld file(s) to the running instance", qlonglong(files.size()));
            return 0;
        }
        if (instance.isListening())
            QVLogInfo("later launches hand their files to this instance");
    }

    // The facade takes the factory over when it is made (in the delegate's
    // constructor) and keeps it for the rest of the process.
    auto factory = std::make_unique<QVExportComponentFactory>();
    QVRuntimeComponentFactory* library = factory.get();
    QVApp::setSharedFactory(std::move(factory));
    QVExportSetup();

    std::unique_ptr<QVAboutWindowController> about; // made on first use, kept
    QVAppDelegate* mainDelegate = nullptr;
    QVAppDelegateEnvironment environment;
    QVInstallWindowScreens(QVWindowScreenRegistry::shared());
    // The synchronous validation's alerts and events; declared before the
    // delegate so that it outlives the window that reports through it.
    auto ownedReporter = std::make_unique<QVAppValidationReporter>();
    QVAppValidationReporter* reporter = ownedReporter.get();
    environment.makeWindowController = [library, reporter]() -> std::unique_ptr<QVVantorelWindowControlling> {
        reporter->setImageServices(library->imageServices());
        auto windowLibrary =
            std::make_shared<QVAppWindowLibrary>(*library->sourceManager(), *library->imageValidation(), *reporter);
        QVWindowControllerEnvironment windowEnvironment = QVWindowControllerEnvironment::standard(windowLibrary);
        if (QVNetworkManager* network = library->networkManager())
            windowEnvironment.showFeedback = QVMakeShowFeedbackCommand(std::make_shared<QVFeedbackSender>(*network));
        windowEnvironment.cancelPlugin = [] { QVPluginSession::windowController().cancelPlugin(); };
        windowEnvironment.installPlugins = [] { QVPluginSession::windowController().installPlugins(); };
        windowEnvironment.checkFirstLaunchInstallPlugin = [] {
            QVPluginSession::windowController().checkFirstLaunchInstallPlugin();
        };
        return std::make_unique<QVVantorelWindowController>(std::move(windowEnvironment));
    };
    environment.fireHardwareReport = [] { QVHardwareAction::hardware().fire(); };
    environment.showAbout = [&about, &mainDelegate] {
        if (!about)
            about.reset(QVMakeWindowController<QVAboutWindowController>(false));
        about->startForWindow(mainDelegate ? mainDelegate->vantorelWindowController()->window() : nullptr);
    };
    QVAppDelegate delegate(std::move(environment));
    mainDelegate = &delegate;
    QObject::connect(&instance, &QVSingleInstance::filesReceived, &delegate, [&delegate](const QStringList& paths) {
        if (paths.isEmpty())
            delegate.vantorelWindowController()->makeKeyAndOrderFront();
        else
            delegate.applicationOpenFiles(paths);
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, [&delegate] { delegate.applicationWillTerminate(); });
    delegateForSignals = &delegate;

    delegate.applicationWillFinishLaunching();
    // The facade exists now: the host's recorded choices can reach the photos.
    QVPluginSession::setup();
    // A host's replayed action runs without a window.
    const bool automatic = QVPluginSession::startAutomaticRun(*library->sourceManager());
    if (!automatic && files.isEmpty())
        delegate.applicationOpenUntitledFile();
    else if (!automatic)
        delegate.applicationOpenFiles(files);
    delegate.applicationDidFinishLaunching();
    const int status = app.exec();
    // Nothing may still unpack into the folder about to go.
    if (QVStylesManager* styles = library->stylesManager())
        styles->stopLoading();
    // The image work was cancelled (bounded) at will-terminate; this
    // instance's entity store goes with it.
    QVFilesManager::sharedManager().removeInstanceDirectory();
    return status;
}
