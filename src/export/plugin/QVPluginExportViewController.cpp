/*
 * Fits the ordinary export panel to a host-driven plug-in session, swapping its start and end and
 * leaving the rest to the base class. Apply and cancel requests arrive as notifications, or as a
 * click in the begin state, and are passed to the plug-in controller found behind the panel's
 * export manager. Loading must run the base class first, because the progress title belongs to a
 * view that class provides. The running flag is read from the controller each time, so the panel
 * keeps no copy of it.
 */
#include "export/plugin/QVPluginExportViewController.h"

#include "export/plugin/QVPluginController.h"
#include "export/plugin/QVPluginSingleExportView.h"
#include "foundation/QVLog.h"
#include "foundation/QVNotificationCenter.h"
#include "services/QVSLocalization.h"
#include "window/QVWindowScreens.h"

QVPluginExportViewController::QVPluginExportViewController(QVOverlayElementLayoutDelegate* layoutDelegate,
                                                           QVExportPanelServices services)
    : QVExportViewController(std::move(services)), m_layoutDelegate(layoutDelegate)
{
}

QVPluginExportViewController::~QVPluginExportViewController() = default;

QString QVPluginExportViewController::progressTitleKeyForOwner(QVPluginOwner owner)
{
    switch (owner) {
    case QVPluginOwner::Photoshop:
        return QStringLiteral("SAVING TO PHOTOSHOP");
    case QVPluginOwner::Lightroom:
        return QStringLiteral("SAVING COPY TO LIGHTROOM");
    default:
        return QStringLiteral("Unknown");
    }
}

// The delegate is asked only when it exists and says it answers, so a null delegate is allowed;
// otherwise the button, slider and styles are all shown, whatever the number of photos.
unsigned QVPluginExportViewController::overlayElementsForDelegate(QVOverlayElementLayoutDelegate* delegate,
                                                                  unsigned pathsCount)
{
    if (delegate && delegate->respondsToOverlayElementsLayout())
        return delegate->overlayElementsLayoutWithPathsCount(pathsCount);
    return QVPluginOverlayButton | QVPluginOverlaySlider | QVPluginOverlayStyles;
}

void QVPluginExportViewController::viewDidLoad()
{
    QVExportViewController::viewDidLoad();
    QVNotificationCenter& center = QVNotificationCenter::defaultCenter();
    // Both handlers capture this, so their tokens are members and share the controller's lifetime.
    m_applyToken = center.addObserver(kQVApplyPluginNotificationName, {}, this, [this](const QVNotification&) { onApply(); });
    m_cancelToken = center.addObserver(kQVCancelPluginNotificationName, {}, this, [this](const QVNotification&) { onCancel(); });
    applyTitle();
}

void QVPluginExportViewController::applyTitle()
{
    QVLabel* title = exportInProgressView()->titleLabel();
    title->setTitle(QVSLocalization::localizedStringForKey(
        progressTitleKeyForOwner(QVSPluginModeManager::sharedManager().pluginOwner())));
    title->setSpacing(2);
}

// The result is null when there is no export manager or it is of another class, so callers must
// test it before use.
QVPluginController* QVPluginExportViewController::pluginController()
{
    return dynamic_cast<QVPluginController*>(exportManager());
}

void QVPluginExportViewController::onApply()
{
    QVPluginController* plugin = pluginController();
    if (!plugin) {
        QVLogWarning("no plug-in controller: apply ignored");
        return;
    }
    // A second Apply while the run goes is ignored (the controller refuses it too).
    if (plugin->isRunning() || plugin->paths().isEmpty())
        return;
    // The plug-in controller is passed as the manager too, so the panel follows the same object
    // that does the saving.
    beginExport(plugin->paths(), QVExportTypeDisk, plugin);
    // The title set at loading named the owner known then; it is read again here so that the
    // progress view names the host of this run.
    applyTitle();
}

// The running flag decides what is cancelled: during a run only the export stops, while an idle
// controller ends the whole plug-in session.
void QVPluginExportViewController::onCancel()
{
    QVPluginController* plugin = pluginController();
    if (plugin && plugin->isRunning())
        cancelExport();
    else if (plugin)
        plugin->cancelPlugin();
}

void QVPluginExportViewController::exportActionedBasicViewDidClickActionButton(QVExportActionedBasicView* view)
{
    if (currentState() == QVExportStateBegin)
        onApply();
    else
        QVExportViewController::exportActionedBasicViewDidClickActionButton(view);
}

// The base version is not called: closing a finished export here means leaving plug-in mode, after
// which the application terminates.
void QVPluginExportViewController::finishExport()
{
    if (QVPluginController* plugin = pluginController())
        plugin->cancelPlugin();
}

QVLayerView* QVPluginExportViewController::createBeginView()
{
    // A missing manager counts as zero photos, and the layout delegate is still asked with that
    // count.
    QVExportManagable* manager = exportManager();
    const unsigned count = manager ? unsigned(manager->paths().size()) : 0;
    auto* overlay = new QVPluginSingleExportView(overlayElementsForDelegate(m_layoutDelegate, count),
                                                 services().beginPills ? services().beginPills()
                                                                       : QVExportBeginPills::shared());
    overlay->initialize();
    if (m_layoutDelegate) {
        const QStringList originals = m_layoutDelegate->originalImagesPaths();
        // A single original can stand for the whole overlay; with none or several, no path is set.
        if (originals.size() == 1)
            overlay->setOriginalImagePath(originals.first());
    }
    overlay->setDelegate(this);
    return overlay;
}
