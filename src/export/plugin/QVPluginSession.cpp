/*
 * Connects plug-in mode to the application's services, start and end. standard() fills the
 * controller's environment with the real services, while setup() registers the controller and
 * applies the preset the host handed over. recordChoices() writes the same preset file that
 * setup() reads when the action is replayed. Work that needs styles is queued with the styles
 * manager until its pending loads are done, so setup() has to come before startAutomaticRun().
 */
#include "export/plugin/QVPluginSession.h"

#include "core/QVApp.h"
#include "core/QVVantorelAlerts.h"
#include "core/interfaces/QVExportServices.h"
#include "export/QVExportManagerFactory.h"
#include "export/plugin/QVDistributedNotifications.h"
#include "export/plugin/QVPluginController.h"
#include "export/plugin/QVPluginInstallWindowController.h"
#include "export/plugin/QVVantorelPluginsInstaller.h"
#include "export/saving/QVImageSaver.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVLog.h"
#include "foundation/QVNotificationCenter.h"
#include "foundation/QVUserDefaults.h"
#include "library/services/QVLibraryImageServices.h"
#include "library/source/QVSourceManager.h"
#include "library/styles/QVStylesManager.h"
#include "services/QVServicesConstants.h"
#include "services/QVStatistics.h"

#include "vexa/QVPreset.h"

#include <QApplication>
#include <QColorSpace>
#include <QCoreApplication>
#include <QTimer>

namespace {

// An alert still up (a handed photo that could not be read) is answered
// first: quitting under it would take the only word of what went wrong.
void exitOnceNoAlertIsUp()
{
    // activeModalWidget() belongs to QApplication, hence the cast first. While an alert is up the
    // check is repeated every 100 ms from the event loop, which leaves the alert usable.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::activeModalWidget()) {
        QTimer::singleShot(100, qApp, exitOnceNoAlertIsUp);
        return;
    }
    QCoreApplication::exit(0);
}

} // namespace

QVPluginControllerEnvironment QVPluginControllerEnvironment::standard()
{
    QVPluginControllerEnvironment e;
    e.mode = &QVPluginModeManaging::application();
    e.engine = QVExportEngine::application();
    e.host = &QVExportHost::application();
    e.defaults = &QVUserDefaults::standard();
    e.postDistributed = [](const QString& name) { QVDistributedNotifications::post(name); };
    e.dispatchMain = [](std::function<void()> fn) { QVDispatchOnMainThread(std::move(fn)); };
    // Seconds become whole milliseconds with the rest cut off: 0.25 gives 250, and 0.0004 gives 0,
    // which runs on the next pass of the event loop.
    e.dispatchAfter = [](double seconds, std::function<void()> fn) {
        QTimer::singleShot(int(seconds * 1000), qApp, std::move(fn));
    };
    // The image's own colour profile is passed along; it is empty when the image has no valid
    // colour space.
    e.saveImage = [](const QImage& image, const QString& from, const QString& to, const QString& type) {
        return QVImageSaver::saveImage(image, from, to, type, true, nullptr, {}, image.colorSpace().iccProfile());
    };
    e.imageWasSaved = [] { QVStatistics::imageWasSaved(); };
    e.showSaveAlert = [](const QString& details) { QVVantorelAlerts::showAlertImageCannotBeSaved(details); };
    e.cancelProcessingAndClean = [] { QVApp::cancelProcessingAndClean(true); };
    e.postWillTerminate = [] { QVNotificationCenter::defaultCenter().post(kQVApplicationWillTerminateNotification); };
    // Not quit(): that asks the windows first, and the main window answers a
    // close in plug-in mode by cancelling the run, so it never closes.
    e.terminate = exitOnceNoAlertIsUp;
    e.recordChoices = [] { QVPluginSession::recordChoices(); };
    e.anyHostInstalled = [] { return QVVantorelPluginsInstaller::sharedInstaller().hasInstalledHost(); };
    e.makeInstallWindow = [](const QVPluginLaunchInfo& info) {
        return std::unique_ptr<QVPluginInstallWindowController>(
            QVMakeWindowController<QVPluginInstallWindowController>(false, info));
    };
    // Static, so every environment made here shares one flag: an end noted through one
    // controller's environment is seen through another's.
    static const auto runEnded = std::make_shared<bool>(false);
    e.runEnded = runEnded;
    return e;
}

namespace QVPluginSession {

namespace {
// Null when the application has no styles manager or has one of another type; callers then go on
// without styles.
QVStylesManager* styles() { return dynamic_cast<QVStylesManager*>(QVApp::stylesManager()); }
} // namespace

void setup()
{
    // Registered before the mode is tested, so the factory knows the controller outside plug-in
    // mode as well.
    QVExportManagerFactory::registerClass(kQVPluginControllerClass, [] { return std::make_unique<QVPluginController>(); });
    QVPluginModeManaging& mode = QVPluginModeManaging::application();
    if (!mode.isPluginMode())
        return;
    QVError error;
    // A missing or empty file also gives nothing but leaves the error unset, so the branch below
    // logs only when a file with content could not be read.
    if (const std::optional<QVPluginPreset> preset = QVPluginPreset::readFromFile(mode.presetPath(), &error))
        applyRecordedChoices(*preset, mode.photoCollection());
    else if (!error.domain.isEmpty())
        QVLogWarning("the recorded choices cannot be read: %s", qPrintable(error.localizedDescription()));
}

QVPluginController& windowController()
{
    // Made on first use and kept for the whole process; startAutomaticRun() uses a controller of
    // its own.
    static auto* controller = new QVPluginController();
    return *controller;
}

void applyRecordedChoices(const QVPluginPreset& preset, const QStringList& paths)
{
    // Only recorded switches are touched. A recorded false does switch the feature off, since the
    // test is for presence.
    if (preset.faceEnhancer)
        QVApp::setFaceEnhancerEnabled(*preset.faceEnhancer);
    if (preset.eyesEnlarge)
        QVApp::setEyesEnlargeEnabled(*preset.eyesEnlarge);
    if (preset.lensCorrection)
        QVApp::setAutoLensCorrectionEnabled(*preset.lensCorrection);
    // Unlike the switches, the boost always has a value, so a preset without one sets 1.0 on each
    // path.
    for (const QString& path : paths)
        if (QVLibraryImageServices* images = QVApp::libraryImageServices())
            images->updateBoostAmount(preset.boostAmount, path);
    // With no recorded style the photos' current styles are left as they are.
    QVStylesManager* s = styles();
    if (!s || preset.styleUUID.isEmpty())
        return;
    // The catalogue may still be unpacking at start.
    s->afterPendingLoads([uuid = preset.styleUUID, paths] {
        // The closure may run much later, so it looks the manager up again and owns copies of the
        // identifier and the paths.
        QVStylesManager* s = styles();
        if (!s)
            return;
        if (!s->styleWithUUID(uuid)) {
            QVLogWarning("the recorded style %s is not installed", qPrintable(uuid));
            return;
        }
        for (const QString& path : paths)
            s->selectStyleWithUUID(uuid, path);
    });
}

QVPluginPreset currentChoices(const QString& path)
{
    QVPluginPreset preset;
    preset.boostAmount = QVApp::boostAmountForImagePath(path);
    if (QVStylesManager* s = styles())
        if (const auto style = s->styleForImagePath(path))
            preset.styleUUID = style->uuid();
    // All three switches are set, so a replay uses these values rather than the user's settings at
    // that time.
    preset.faceEnhancer = QVApp::faceEnhancerEnabled();
    preset.eyesEnlarge = QVApp::eyesEnlargeEnabled();
    preset.lensCorrection = QVApp::autoLensCorrectionEnabled();
    return preset;
}

void recordChoices()
{
    QVPluginModeManaging& mode = QVPluginModeManaging::application();
    // Without a preset path the host keeps nothing, and without an image there are no choices to
    // read. Only this one image is recorded, though a replay applies its choices to all the handed
    // photos.
    if (mode.presetPath().isEmpty() || mode.imagePath().isEmpty())
        return;
    QVError error;
    if (!currentChoices(mode.imagePath()).writeToFile(mode.presetPath(), &error))
        QVLogError("the choices cannot be recorded: %s", qPrintable(error.localizedDescription()));
}

bool startAutomaticRun(QVSourceManager& source)
{
    QVPluginModeManaging& mode = QVPluginModeManaging::application();
    if (!mode.isPluginMode() || !mode.shouldProcessAutomatically())
        return false;
    // The source list is filled before run can be called, because without a styles manager that
    // happens right below.
    source.setImagesPaths(mode.photoCollection(), false);
    QVLogInfo("plug-in run without a window: %lld photo(s)", qlonglong(mode.photoCollection().size()));
    // Kept for the rest of the process: the run ends it.
    static auto* controller = new QVPluginController();
    // Captures nothing, as controller is static, and so may be called after this function has
    // returned. When exportImages() gives false the run is cancelled here, since no window is up
    // from which the user could do it.
    auto run = [] {
        if (!controller->exportImages())
            controller->cancelPlugin();
    };
    // The recorded style is chosen once the catalogue has unpacked, before any photo renders.
    if (QVStylesManager* s = styles())
        s->afterPendingLoads(run);
    else
        run();
    return true;
}

} // namespace QVPluginSession
