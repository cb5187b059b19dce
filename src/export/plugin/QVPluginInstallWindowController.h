#pragma once

#include "export/plugin/QVPluginInstallViewController.h"
#include "export/plugin/QVPluginLaunchInfo.h"
#include "toolkit/windows/QVWindowController.h"

// The plug-in installer window: fixed 560 x 215, modeless, holding a
// QVPluginInstallViewController; "Done" closes it while the installer's work
// goes on. Make it with QVMakeWindowController<...>(false, info). Main thread.
class QVPluginInstallWindowController : public QVWindowController, public QVPluginInstallViewControllerDelegate {
    Q_OBJECT
public:
    static constexpr const char* kInterfaceName = "QVPluginInstallWindowController";
    static QSizeF windowSize() { return QSizeF(560, 215); }

    // installer: the shared one when none is given.
    explicit QVPluginInstallWindowController(const QVPluginLaunchInfo& launchInfo,
                                             QVSPluginsInstaller* installer = nullptr);

    const QVPluginLaunchInfo& launchInfo() const { return m_launchInfo; }
    QVPluginInstallViewController* installViewController() const;

    QString windowControllerNibName() const override { return QString::fromLatin1(kInterfaceName); }
    std::optional<QVViewControllerClass> viewControllerClass() const override;
    QSizeF fixedSize() const override { return windowSize(); }
    void windowDidLoad() override;
    void configureViewController() override;

    void pluginInstallViewControllerDidClickFinish(QVPluginInstallViewController*) override { hide(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVPluginLaunchInfo m_launchInfo;
    QVSPluginsInstaller* m_installer = nullptr;
};
