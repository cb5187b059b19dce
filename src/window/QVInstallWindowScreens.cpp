#include "window/QVWindowScreens.h"

// The application's screens. Each real screen registers itself here, after
// the stand-ins, replacing its stand-in:
//   registry.registerOpenScreen([] { return QVMakeScreen<QVOpenViewController>(); });
void QVInstallWindowScreens(QVWindowScreenRegistry& registry)
{
    registry.screens = QVStandInScreenFactory(true);
}
