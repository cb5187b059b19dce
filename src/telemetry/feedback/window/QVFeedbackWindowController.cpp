/*
 * Hosts the feedback form in its own window and supplies the command that opens it. The controller
 * keeps the sender, alerts and chooser only to hand them to the view controller it creates. Once
 * the window has loaded it gets a title bar, and the form's close request is connected to hiding
 * the window. The command remembers the last window across calls and replaces it each time.
 */
#include "telemetry/feedback/window/QVFeedbackWindowController.h"

#include "core/QVVantorelAlerts.h"
#include "core/QVVantorelHelpers.h"
#include "foundation/QVInterfaceRegistry.h"
#include "ui/layout/QVLayoutHelpers.h"
#include "window/main/QVVantorelWindow.h"
#include "window/topbar/QVVantorelTopBarView.h"

#include <QPointer>

#include <mutex>

namespace {

// Every new controller comes through here, but the window factory is registered once per process.
// The name is the same one windowControllerNibName() returns, so the two must stay equal.
void registerInterface()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QVInterfaceRegistry::shared().registerInterface(
            QString::fromLatin1(QVFeedbackWindowController::kInterfaceName), [] { return new QVVantorelWindow; });
    });
}

} // namespace

QVFeedbackWindowController::QVFeedbackWindowController(std::shared_ptr<QVFeedbackSending> sender,
                                                       std::shared_ptr<QVFeedbackAlerting> alerts,
                                                       QVFeedbackViewController::ChooseFiles chooseFiles)
    : m_sender(std::move(sender)), m_alerts(std::move(alerts)), m_chooseFiles(std::move(chooseFiles))
{
    registerInterface();
}

std::optional<QVViewControllerClass> QVFeedbackWindowController::viewControllerClass() const
{
    // The factory lambda holds its own copies instead of this, so it does not depend on the
    // controller's lifetime.
    auto sender = m_sender;
    auto alerts = m_alerts;
    auto chooseFiles = m_chooseFiles;
    return QVViewControllerClass{QStringLiteral("QVFeedbackViewController"),
                                 [sender, alerts, chooseFiles](const QString&) -> QVViewController* {
                                     return new QVFeedbackViewController(sender, alerts, chooseFiles);
                                 }};
}

QVVantorelWindow* QVFeedbackWindowController::vantorelWindow() { return qobject_cast<QVVantorelWindow*>(window()); }

// Null when there is no current view controller or it is of another class; windowDidLoad() checks
// for that.
QVFeedbackViewController* QVFeedbackWindowController::feedbackViewController() const
{
    return qobject_cast<QVFeedbackViewController*>(currentVC());
}

void QVFeedbackWindowController::windowDidLoad()
{
    QVWindowController::windowDidLoad();
    auto* w = qobject_cast<QVVantorelWindow*>(window());
    // A window of another class has no place for the top bar, so the bar and the close hook are
    // both skipped.
    if (!w)
        return;
    QVVantorelTopBarView* bar = QVVantorelTopBarView::topBar();
    bar->setShowTitle(false);
    w->setTitleBarView(bar);
    w->setTitleBarVisible(true);
    if (QVFeedbackViewController* vc = feedbackViewController()) {
        // The form can outlast this controller for a while, so the hook holds it weakly. Closing
        // hides the window and does not destroy it.
        QPointer<QVFeedbackWindowController> self(this);
        vc->onClose = [self] {
            if (self)
                self->hide();
        };
    }
}

void QVFeedbackWindowController::configureViewController()
{
    // Below the title bar's layer, in the window's screen container.
    auto* w = qobject_cast<QVVantorelWindow*>(window());
    // Without the expected window or a view controller, the base class does the placing.
    if (w && currentVC())
        QVEmbedInContainer(currentVC()->view(), w->vcContainer());
    else
        QVWindowController::configureViewController();
}

void QVFeedbackAppAlerts::showAlertCompleteFields() { QVVantorelAlerts::showAlertCompleteFields(); }
void QVFeedbackAppAlerts::showAlertInvalidEmail() { QVVantorelAlerts::showAlertInvalidEmail(); }
void QVFeedbackAppAlerts::showAlertNetworkError(const QVError& error) { QVVantorelAlerts::showAlertNetworkError(error); }
int QVFeedbackAppAlerts::showAlertFeedbackSent() { return QVVantorelAlerts::showAlertFeedbackSent(); }

std::function<void()> QVMakeShowFeedbackCommand(std::shared_ptr<QVFeedbackSending> sender)
{
    // The slot is shared, so copies of the returned command replace the same window. Being a
    // QPointer, it reads as null once that window controller is destroyed, and the next call then
    // skips the hiding.
    auto kept = std::make_shared<QPointer<QVFeedbackWindowController>>();
    auto alerts = std::make_shared<QVFeedbackAppAlerts>();
    return [kept, sender, alerts] {
        // The old window may be inside one of its own alerts: it goes later.
        if (*kept) {
            (*kept)->hide();
            (*kept)->deleteLater();
        }
        *kept = QVMakeWindowController<QVFeedbackWindowController>(
            false, sender, alerts, [](std::function<void(const std::optional<QStringList>&)> done) {
                QVVantorelHelpers::showChooseFilesPanel(false, std::move(done));
            });
        (*kept)->show();
    };
}
