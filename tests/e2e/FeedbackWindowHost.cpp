// Shows the application's feedback window on its own, wired as the main
// window wires it (the real sender on the real network manager), for the
// end-to-end run: the main menu's Help items have no on-screen place here.
#include "core/QVApplication.h"
#include "foundation/QVLog.h"
#include "telemetry/feedback/QVFeedbackSender.h"
#include "telemetry/feedback/window/QVFeedbackWindowController.h"
#include "telemetry/network/QVNetworkManager.h"

int main(int argc, char** argv)
{
    QVApplication app(argc, argv);
    QVNetworkManager network([] { return true; });
    const std::function<void()> showFeedback = QVMakeShowFeedbackCommand(std::make_shared<QVFeedbackSender>(network));
    showFeedback();
    QVLogInfo("feedback window requested");
    return app.exec();
}
