#include "window/QVWindowScreens.h"

// Each real screen registers itself here, replacing its stand-in:
//   registry.registerOpenScreen([] { return QVMakeScreen<QVOpenViewController>(); });
void QVInstallWindowScreens(QVWindowScreenRegistry& registry)
{
    (void)registry;
}
