#pragma once

#include "export/plugin/QVPluginInstallView.h"
#include "export/plugin/QVPluginLaunchInfo.h"
#include "foundation/QVObserverToken.h"
#include "ui/window/QVViewController.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class QVSPluginsInstaller;
class QVPluginInstallViewController;

class QVPluginInstallViewControllerDelegate {
public:
    virtual ~QVPluginInstallViewControllerDelegate() = default;
    virtual void pluginInstallViewControllerDidClickFinish(QVPluginInstallViewController*) {}
};

// The four controls of one host's row, so that one routine updates either row.
// A new pack is made for every request.
struct QVPluginInstallUIPack {
    QPointer<QVLoadingSpinnerView> spinnerView;
    QPointer<QVRoundedSpringButton> installButton;
    QPointer<QVImageView> icon;
    QPointer<QVLabel> statusTitle;
    // Where the row says why its last installation failed.
    QPointer<QVLabel> detailTitle;
    QString detailText;
};

// The installer window's content: mirrors the installer's four flags in the
// two rows and forwards the buttons to it. Flag notices may come on any
// thread; only the host's status is read there, and the row is redrawn on
// the main thread while the controller still exists. Main thread otherwise.
class QVPluginInstallViewController : public QVViewController {
    Q_OBJECT
public:
    static constexpr const char* kInterfaceName = "QVPluginInstallViewController";
    enum PluginType : int { PluginTypePhotoshop = 1, PluginTypeLightroom = 2 };
    enum Status : int { StatusUnknown = 0, StatusNotInstalled = 1, StatusExecuting = 2, StatusInstalled = 3 };

    // installer: the shared one (QVVantorelPluginsInstaller) when none is given.
    explicit QVPluginInstallViewController(QVSPluginsInstaller* installer = nullptr);
    // Observation ends here.
    ~QVPluginInstallViewController() override;

    QVPluginInstallViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(QVPluginInstallViewControllerDelegate* delegate) { m_delegate = delegate; }
    const QVPluginLaunchInfo& launchInfo() const { return m_launchInfo; }
    // A different one is kept and its three names handed to the installer.
    void setLaunchInfo(const QVPluginLaunchInfo& info);
    QVSPluginsInstaller* pluginsInstaller();

    QVPluginInstallView* installView();
    QVRoundedSpringButton* installPSButton() { return outlet(&QVPluginInstallView::installPSButton); }
    QVRoundedSpringButton* installLRButton() { return outlet(&QVPluginInstallView::installLRButton); }
    QVLoadingSpinnerView* progressPS() { return outlet(&QVPluginInstallView::progressPS); }
    QVLoadingSpinnerView* progressLR() { return outlet(&QVPluginInstallView::progressLR); }
    QVImageView* photoshopInstalledIcon() { return outlet(&QVPluginInstallView::photoshopInstalledIcon); }
    QVImageView* lightroomInstalledIcon() { return outlet(&QVPluginInstallView::lightroomInstalledIcon); }
    QVLabel* photoshopPluginInstallStatus() { return outlet(&QVPluginInstallView::photoshopPluginInstallStatus); }
    QVLabel* lightroomPluginInstallStatus() { return outlet(&QVPluginInstallView::lightroomPluginInstallStatus); }
    QVRoundedSpringButton* cancelButton() { return outlet(&QVPluginInstallView::cancelButton); }

    void viewDidLoad() override;
    void initUI();
    // Starts observing (once) and asks the installer for its three checks.
    void viewWillAppear();
    bool isObserving() const { return m_observation.isActive(); }
    static QStringList observablePaths();
    // Any thread.
    void observeValueForKeyPath(const QString& keyPath);

    Q_INVOKABLE void pluginButtonClicked(QObject* button);
    Q_INVOKABLE void onCancelButton();

    // From the installer's flags; any thread.
    int pluginStatusForType(int type);
    // Nothing for a number that names no row. Main thread.
    std::unique_ptr<QVPluginInstallUIPack> uiPackForPluginType(int type);
    void updateUIForPluginType(int type, int status, const QVPluginInstallUIPack* pack);
    // The row's last failure, as the row shows it; empty when there is none.
    QString failureTextForType(int type);

private:
    template <class T>
    T* outlet(T* (QVPluginInstallView::*get)() const)
    {
        QVPluginInstallView* v = installView();
        return v ? (v->*get)() : nullptr;
    }

    QVSPluginsInstaller* m_installer = nullptr;
    QVPluginInstallViewControllerDelegate* m_delegate = nullptr;
    QVPluginLaunchInfo m_launchInfo;
    QVObserverToken m_observation;
};
