/*
 * Connects the two host rows of the installer window to a plug-ins installer. A click only starts
 * an operation; the rows change when the installer announces a changed key path, which is turned
 * into a row type, moved to the main thread and answered by reading the installer's state afresh.
 * Observation must start before the checks are requested, so that no result is missed. The
 * installer may be shared, so launch details set through one controller are seen by others using
 * the same one.
 */
#include "export/plugin/QVPluginInstallViewController.h"

#include "export/plugin/QVVantorelPluginsInstaller.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVInterfaceRegistry.h"
#include "services/QVSLocalization.h"
#include "toolkit/images/QVImageNamed.h"
#include "toolkit/images/QVTintedImage.h"
#include "toolkit/theme/QVUIStyle.h"

#include <QFontMetricsF>

namespace {

const QColor kFailureColor(235, 87, 87);

QString loc(const char* key) { return QVSLocalization::localizedStringForKey(QString::fromUtf8(key)); }

void registerInterface()
{
    // The static local makes the registration run once per process, however many controllers are
    // created.
    static const bool registered = [] {
        QVInterfaceRegistry::shared().registerInterface(
            QString::fromLatin1(QVPluginInstallViewController::kInterfaceName),
            [] { return static_cast<QObject*>(QVPluginInstallView::makeFromInterface()); });
        return true;
    }();
    (void)registered;
}

// Maps a changed key path to its row by a case-sensitive search for the host's name; 0 means
// neither host, and callers treat it as nothing to do.
int typeForKeyPath(const QString& keyPath)
{
    if (keyPath.contains(QLatin1String("photoshop")))
        return QVPluginInstallViewController::PluginTypePhotoshop;
    if (keyPath.contains(QLatin1String("lightroom")))
        return QVPluginInstallViewController::PluginTypeLightroom;
    return 0;
}

// The action is a method name held in a string, so renaming onCancelButton or pluginButtonClicked
// also means changing the strings passed here; the compiler does not link the two.
void configureButton(QVRoundedSpringButton* button, const QString& title, QObject* target, const char* action)
{
    if (!button)
        return;
    button->setFontName(QStringLiteral("SF Pro Display Medium"));
    button->setFontSize(14);
    button->setFontColor(Qt::white);
    button->setTitle(title);
    button->setTarget(target);
    button->setAction(action);
}

} // namespace

// A null installer is accepted: the shared one is then looked up at first use rather than here.
QVPluginInstallViewController::QVPluginInstallViewController(QVSPluginsInstaller* installer)
    : QVViewController(QString::fromLatin1(kInterfaceName)), m_installer(installer)
{
    registerInterface();
}

QVPluginInstallViewController::~QVPluginInstallViewController()
{
    // Waits for a notice being delivered on the installer's thread.
    m_observation.reset();
}

QVSPluginsInstaller* QVPluginInstallViewController::pluginsInstaller()
{
    if (!m_installer)
        m_installer = &QVVantorelPluginsInstaller::sharedInstaller();
    return m_installer;
}

QVPluginInstallView* QVPluginInstallViewController::installView() { return qobject_cast<QVPluginInstallView*>(view()); }

void QVPluginInstallViewController::setLaunchInfo(const QVPluginLaunchInfo& info)
{
    // Equal details return early, leaving the installer's settings untouched.
    if (info == m_launchInfo)
        return;
    m_launchInfo = info;
    QVSPluginsInstaller* installer = pluginsInstaller();
    installer->setApplicationName(info.applicationName);
    installer->setPluginAppName(info.pluginAppName);
    installer->setApplicationUUID(info.applicationUUID);
}

void QVPluginInstallViewController::viewDidLoad()
{
    QVViewController::viewDidLoad();
    configureButton(cancelButton(), loc("Done"), this, "onCancelButton");
    configureButton(installPSButton(), loc("Install"), this, "pluginButtonClicked");
    configureButton(installLRButton(), loc("Install"), this, "pluginButtonClicked");
    initUI();
}

// Both rows start in the unknown state: button dimmed and not clickable, spinner and check icon
// hidden, until the first check reports. The temporary pack lives until the call ends, which is
// long enough because the update does not keep it.
void QVPluginInstallViewController::initUI()
{
    for (int type : {PluginTypePhotoshop, PluginTypeLightroom})
        updateUIForPluginType(type, StatusUnknown, uiPackForPluginType(type).get());
}

QStringList QVPluginInstallViewController::observablePaths()
{
    return {QVSPluginsInstaller::kPhotoshopPluginInstalled, QVSPluginsInstaller::kPhotoshopInstallationExecuting,
            QVSPluginsInstaller::kLightroomPluginInstalled, QVSPluginsInstaller::kLightroomInstallationExecuting};
}

void QVPluginInstallViewController::viewWillAppear()
{
    QVSPluginsInstaller* installer = pluginsInstaller();
    // The view can appear more than once; without this test each appearance would register again.
    // The checks below are repeated every time, so the rows catch up with changes made meanwhile.
    if (!m_observation.isActive()) {
        const QStringList paths = observablePaths();
        // One registration serves all four paths, and the handler does the filtering itself.
        m_observation = installer->addObserver(QString(), this, [this, paths](const QString& keyPath) {
            // The centre delivers nothing once this controller is being destroyed.
            if (paths.contains(keyPath))
                observeValueForKeyPath(keyPath);
        });
    }
    installer->checkAndUpdatePluginsAsync();
    installer->validateLightroomInstallStatusAsync();
    installer->validatePhotoshopInstallStatusAsync();
}

void QVPluginInstallViewController::observeValueForKeyPath(const QString& keyPath)
{
    const int type = typeForKeyPath(keyPath);
    if (!type)
        return;
    // Nothing of this controller is touched off the main thread; the status is
    // read when the row is redrawn, so a late redraw never shows an older state.
    QPointer<QVPluginInstallViewController> guard(this);
    QVDispatchOnMainThread([guard, type] {
        if (!guard)
            return;
        guard->updateUIForPluginType(type, guard->pluginStatusForType(type), guard->uiPackForPluginType(type).get());
    });
}

// The title is not consulted: Install and Uninstall on a row both reach the same installer method.
// The row is not redrawn here either, but when the installer reports a change.
void QVPluginInstallViewController::pluginButtonClicked(QObject* button)
{
    if (!button)
        return;
    if (button == installPSButton())
        pluginsInstaller()->installPhotoshopPlugin();
    else if (button == installLRButton())
        pluginsInstaller()->installLightroomPlugin();
}

// The controller does not close anything itself; without a delegate the click has no effect.
void QVPluginInstallViewController::onCancelButton()
{
    if (m_delegate)
        m_delegate->pluginInstallViewControllerDidClickFinish(this);
}

// A running operation wins over the installed flag, so a plug-in being replaced or removed, with
// both flags true, reads as executing. The unknown status is never returned, and a type that is
// neither host gives not installed.
int QVPluginInstallViewController::pluginStatusForType(int type)
{
    QVSPluginsInstaller* installer = pluginsInstaller();
    bool executing = false, installed = false;
    if (type == PluginTypePhotoshop) {
        executing = installer->isPhotoshopInstallationExecuting();
        installed = installer->isPhotoshopPluginInstalled();
    } else if (type == PluginTypeLightroom) {
        executing = installer->isLightroomInstallationExecuting();
        installed = installer->isLightroomPluginInstalled();
    }
    return executing ? StatusExecuting : installed ? StatusInstalled : StatusNotInstalled;
}

// Gathers one row's controls so that the update code need not know which host it draws. The result
// is null for another type or when the view is not the expected class, and the update then does
// nothing.
std::unique_ptr<QVPluginInstallUIPack> QVPluginInstallViewController::uiPackForPluginType(int type)
{
    QVPluginInstallView* v = installView();
    if (!v || (type != PluginTypePhotoshop && type != PluginTypeLightroom))
        return nullptr;
    auto pack = std::make_unique<QVPluginInstallUIPack>();
    const bool ps = type == PluginTypePhotoshop;
    pack->spinnerView = ps ? v->progressPS() : v->progressLR();
    pack->installButton = ps ? v->installPSButton() : v->installLRButton();
    pack->icon = ps ? v->photoshopInstalledIcon() : v->lightroomInstalledIcon();
    pack->statusTitle = ps ? v->photoshopPluginInstallStatus() : v->lightroomPluginInstallStatus();
    pack->detailTitle = ps ? v->photoshopDetailLabel() : v->lightroomDetailLabel();
    pack->detailText = ps ? QVPluginInstallView::photoshopDetailText() : QVPluginInstallView::lightroomDetailText();
    return pack;
}

// An empty result means there is no failure to show. An installer error of "disk full" becomes the
// localized "Failed:", a space and "disk full".
QString QVPluginInstallViewController::failureTextForType(int type)
{
    if (type != PluginTypePhotoshop && type != PluginTypeLightroom)
        return {};
    const QString error = pluginsInstaller()->lastError(
        type == PluginTypePhotoshop ? QVSPluginsInstaller::Host::Photoshop : QVSPluginsInstaller::Host::Lightroom);
    return error.isEmpty() ? QString() : loc("Failed:") + QLatin1Char(' ') + error;
}

// Redraws a whole row from its status alone, so calls may repeat or come in any order of states.
// Each control is tested for null separately, so a missing one does not stop the others from being
// updated.
void QVPluginInstallViewController::updateUIForPluginType(int type, int status, const QVPluginInstallUIPack* pack)
{
    if (!pack)
        return;
    const bool installed = status == StatusInstalled;
    // Clicks are accepted only in the two settled states; an unknown or executing row stays
    // dimmed, which prevents a second operation from being started by its button.
    const bool enabled = status == StatusNotInstalled || installed;
    if (QVRoundedSpringButton* button = pack->installButton) {
        button->setTitle(installed ? loc("Uninstall") : loc("Install"));
        button->setUserInteractionEnabled(enabled);
        button->setAlphaValue(enabled ? 1.0 : 0.3);
    }
    if (QVLoadingSpinnerView* spinner = pack->spinnerView) {
        if (status == StatusExecuting) {
            spinner->startAnimating();
            spinner->setHidden(false);
        } else {
            spinner->stopAnimating();
            spinner->setHidden(true);
        }
    }
    if (QVImageView* icon = pack->icon) {
        // The image is set only when it is about to show; in other states hiding the view is
        // enough.
        if (installed)
            icon->setImage(QVTintedImage(QVImageNamed(QStringLiteral("plugin_installed_icon")), QVUIStyle::themeColor()));
        icon->setHidden(!installed);
    }
    if (QVLabel* label = pack->statusTitle) {
        label->setTitle(installed ? loc("Installed") : loc("Not Installed"));
        label->setTitleColor(installed ? QVUIStyle::themeColor() : QColor(Qt::white));
    }
    if (QVLabel* detail = pack->detailTitle) {
        // Until the next operation on the host, its row says why the last one failed.
        const QString failure = status == StatusUnknown || status == StatusExecuting ? QString() : failureTextForType(type);
        // The row has room for a line; the whole reason is in its tool tip.
        detail->setToolTip(failure);
        // Text and colour are restored together, because an earlier failure may have replaced
        // both.
        if (failure.isEmpty()) {
            detail->setTitle(pack->detailText);
            detail->setTitleColor(QColor(145, 145, 145));
        } else {
            const std::optional<QFont> font = detail->font();
            // Before the first layout the label has no width, and eliding to zero would lose the
            // message, so the column's nominal width of 236 is used instead.
            const double width = detail->frame().width() > 0 ? detail->frame().width() : QVPluginInstallView::kDetailWidth;
            // Cutting in the middle keeps both the "Failed:" prefix and the end of the reason.
            // Without a font the text cannot be measured and is set whole.
            detail->setTitle(font ? QFontMetricsF(*font).elidedText(failure, Qt::ElideMiddle, width) : failure);
            detail->setTitleColor(kFailureColor);
        }
    }
}
