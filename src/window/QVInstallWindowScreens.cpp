#include "window/QVWindowScreens.h"

#include "window/gallery/QVAppGalleryServices.h"
#include "window/gallery/QVGalleryViewController.h"

// Each real screen registers itself here, replacing its stand-in:
//   registry.registerOpenScreen([] { return QVMakeScreen<QVOpenViewController>(); });
void QVInstallWindowScreens(QVWindowScreenRegistry& registry)
{
    registry.registerGalleryScreen([]() -> QVScreenRef {
        static QVAppGalleryServices* services = new QVAppGalleryServices();
        QVGalleryViewController::Environment env;
        env.services = services;
        return QVMakeScreen<QVGalleryViewController>(env);
    });
}
