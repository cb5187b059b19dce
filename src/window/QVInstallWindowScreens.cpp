#include "window/QVWindowScreens.h"
#include "window/single/QVBasicExportSingleImageViewController.h"

// Each real screen registers itself here, replacing its stand-in:
//   registry.registerOpenScreen([] { return QVMakeScreen<QVOpenViewController>(); });
void QVInstallWindowScreens(QVWindowScreenRegistry& registry)
{
    // Until the export panel's screen exists, the single image is the base screen with its own controls.
    registry.registerSingleScreen([](bool) { return QVMakeScreen<QVBasicExportSingleImageViewController>(); });
}
