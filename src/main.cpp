// Entry point of the application: the launch-time set-up that must precede
// the application object, the single-instance hand-over, then the event loop.
#include "core/QVAppComponentFactory.h"
#include "core/QVApp.h"
#include "core/QVAppDelegate.h"
#include "core/QVApplication.h"
#include "core/QVCustomLanguages.h"
#include "core/QVVantorelAlerts.h"
#include "desktop/QVSingleInstance.h"
#include "desktop/QVTerminationSignals.h"
#include "foundation/QVBundle.h"
#include "foundation/QVLog.h"
#include "foundation/QVPaths.h"
#include "foundation/QVUserDefaults.h"
#include "services/QVContainerDirectory.h"
#include "services/QVSPluginModeManager.h"
#include "services/QVServiceUtils.h"
#include "library/source/QVSourceManager.h"
#include "library/styles/QVStylesManager.h"
#include "telemetry/network/QVNetworkManager.h"
#include "toolkit/about/QVAboutWindowController.h"
#include "vexa/QVVexaProcessorConfigManager.h"
#include "vexa/QVVexaService.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The managers this build has; the rest stay stand-ins.
class RuntimeComponentFactory : public QVDefaultAppComponentFactory {
public:
    std::unique_ptr<QVSourceManaging> makeSourceManager() override { return std::make_unique<QVSourceManager>(); }
    std::unique_ptr<QVStylesManaging> makeStylesManager() override
    {
        QVStylesManager::Configuration configuration;
        configuration.showAddStylesResult = [](bool succeeded) {
            succeeded ? QVVantorelAlerts::showAlertSuccessAddStyles() : QVVantorelAlerts::showAlertErrorAddStyles();
        };
        return std::make_unique<QVStylesManager>(std::move(configuration));
    }
    std::unique_ptr<QVAppComponent> makeNetworkManager() override
    {
        struct Network : QVAppComponent {
            QVNetworkManager manager;
            QString componentName() const override { return QStringLiteral("QVNetworkManager"); }
        };
        return std::make_unique<Network>();
    }
    void loadProcessorConfiguration(const QString& path) override
    {
        if (!path.isEmpty() && QVVexaProcessorConfigManager::shared().loadFromFile(path))
            QVVexaService::applyLimits();
    }
};

void prepareLaunch(int argc, char** argv)
{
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
    QStringList files;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments[i].startsWith(QLatin1Char('-')))
            files << QFileInfo(arguments[i]).absoluteFilePath();
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    prepareLaunch(argc, argv);
    QVApplication app(argc, argv);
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
        if (instance.forwardToRunningInstance(QVSingleInstance::acceptablePaths(files))) {
            QVLogInfo("handed %lld file(s) to the running instance", qlonglong(files.size()));
            return 0;
        }
        if (instance.listen())
            QVLogInfo("later launches hand their files to this instance");
    }

    QVApp::setSharedFactory(std::make_unique<RuntimeComponentFactory>());
    std::unique_ptr<QVAboutWindowController> about; // made on first use, kept
    QVAppDelegateEnvironment environment;
    environment.showAbout = [&about] {
        if (!about)
            about = std::make_unique<QVAboutWindowController>();
        about->startForWindow(QApplication::activeWindow());
    };
    QVAppDelegate delegate(std::move(environment));
    QObject::connect(&instance, &QVSingleInstance::filesReceived, &delegate, [&delegate](const QStringList& paths) {
        if (paths.isEmpty())
            delegate.vantorelWindowController()->makeKeyAndOrderFront();
        else
            delegate.applicationOpenFiles(paths);
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, [&delegate] { delegate.applicationWillTerminate(); });
    delegateForSignals = &delegate;

    delegate.applicationWillFinishLaunching();
    if (files.isEmpty())
        delegate.applicationOpenUntitledFile();
    else
        delegate.applicationOpenFiles(files);
    delegate.applicationDidFinishLaunching();
    return app.exec();
}
