#include "window/QVWindowScreens.h"
#include "window/single/QVBasicExportSingleImageViewController.h"

// The application's screens. Each real screen registers itself here, after
// the stand-ins, replacing its stand-in:
//   registry.registerOpenScreen([] { return QVMakeScreen<QVOpenViewController>(); });
void QVInstallWindowScreens(QVWindowScreenRegistry& registry)
{
    registry.screens = QVStandInScreenFactory(true);
    // Until the export panel's screen exists, the single image is the base screen with its own controls.
    registry.registerSingleScreen([](bool) { return QVMakeScreen<QVBasicExportSingleImageViewController>(); });
}
