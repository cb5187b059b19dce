#include "window/QVWindowScreens.h"
#include "window/single/QVExportPanelPills.h"
#include "window/single/QVExportSingleImageViewController.h"

// Each real screen registers itself here, replacing its stand-in:
//   registry.registerOpenScreen([] { return QVMakeScreen<QVOpenViewController>(); });
void QVInstallWindowScreens(QVWindowScreenRegistry& registry)
{
    // The export panel's begin views carry the screen's own boost slider and styles strip.
    QVInstallExportPanelPills();
    registry.registerSingleScreen([](bool) { return QVMakeScreen<QVExportSingleImageViewController>(); });
}
