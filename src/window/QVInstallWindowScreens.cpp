#include "window/QVWindowScreens.h"
#include "window/single/QVBasicExportSingleImageViewController.h"

#include "window/gallery/QVAppGalleryServices.h"
#include "window/gallery/QVGalleryViewController.h"
#include "window/quickpreview/QVQuickPreviewWindowScreen.h"

// The application's screens. Each real screen registers itself here, after
// the stand-ins, replacing its stand-in:
//   registry.registerOpenScreen([] { return QVMakeScreen<QVOpenViewController>(); });
void QVInstallWindowScreens(QVWindowScreenRegistry& registry)
{
    registry.screens = QVStandInScreenFactory(true);
    // Until the export panel's screen exists, the single image is the base screen with its own controls.
    registry.registerSingleScreen([](bool) { return QVMakeScreen<QVBasicExportSingleImageViewController>(); });
    registry.registerGalleryScreen([]() -> QVScreenRef {
        static QVAppGalleryServices* services = new QVAppGalleryServices();
        QVGalleryViewController::Environment env;
        env.services = services;
        // The quick preview shows each photo on the window's single-image screen.
        env.makeQuickPreviewScreen = QVQuickPreviewWindowScreen::factory([] { return services->isPluginMode(); });
        return QVMakeScreen<QVGalleryViewController>(env);
    });
}
