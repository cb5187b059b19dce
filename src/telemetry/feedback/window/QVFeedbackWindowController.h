#pragma once

#include "telemetry/feedback/window/QVFeedbackViewController.h"
#include "toolkit/windows/QVWindowController.h"

class QVVantorelWindow;

// The feedback window: a fixed 557 x 577 main-window-class window with a
// title bar without title, holding a fresh form. Main thread only.
class QVFeedbackWindowController : public QVWindowController {
    Q_OBJECT
public:
    static constexpr const char* kInterfaceName = "QVFeedbackWindowController";

    QVFeedbackWindowController(std::shared_ptr<QVFeedbackSending> sender, std::shared_ptr<QVFeedbackAlerting> alerts,
                               QVFeedbackViewController::ChooseFiles chooseFiles);

    QString windowControllerNibName() const override { return QString::fromLatin1(kInterfaceName); }
    std::optional<QVViewControllerClass> viewControllerClass() const override;
    QSizeF fixedSize() const override { return QSizeF(557, 577); }
    void windowDidLoad() override;
    void configureViewController() override;

    QVVantorelWindow* vantorelWindow();
    QVFeedbackViewController* feedbackViewController() const;

private:
    std::shared_ptr<QVFeedbackSending> m_sender;
    std::shared_ptr<QVFeedbackAlerting> m_alerts;
    QVFeedbackViewController::ChooseFiles m_chooseFiles;
};

// The application's form alerts (QVVantorelAlerts).
class QVFeedbackAppAlerts : public QVFeedbackAlerting {
public:
    void showAlertCompleteFields() override;
    void showAlertInvalidEmail() override;
    void showAlertNetworkError(const QVError& error) override;
    int showAlertFeedbackSent() override;
};

// The main window's feedback command: each call makes a new window with an
// empty form, keeps it in place of the previous one and shows it.
std::function<void()> QVMakeShowFeedbackCommand(std::shared_ptr<QVFeedbackSending> sender);
