#include "window/QVWindowScreens.h"

#include "window/open/QVDragViewAssistant.h"
#include "window/open/QVOpenDragView.h"
#include "window/open/QVOpenViewController.h"
#include "window/transitions/QVExportAnimationHelper.h"
#include "window/transitions/QVVantorelTransitionWindow.h"
#include "window/gallery/QVAppGalleryServices.h"
#include "window/gallery/QVGalleryExportViewController.h"
#include "window/gallery/QVGalleryViewController.h"
#include "window/quickpreview/QVQuickPreviewWindowScreen.h"
#include "window/single/QVExportPanelPills.h"
#include "window/single/QVExportSingleImageViewController.h"
#include "window/single/QVPluginSingleImageViewController.h"

// The application's screens. Each real screen registers itself here, after
// the stand-ins, replacing its stand-in:
//   registry.registerOpenScreen([] { return QVMakeScreen<QVOpenViewController>(); });
void QVInstallWindowScreens(QVWindowScreenRegistry& registry)
{
    registry.screens = QVStandInScreenFactory(true);
    // The export panel's begin views carry the screen's own boost slider and styles strip.
    QVInstallExportPanelPills();
    registry.registerSingleScreen([](bool pluginMode) -> QVScreenRef {
        if (pluginMode)
            return QVMakeScreen<QVPluginSingleImageViewController>();
        return QVMakeScreen<QVExportSingleImageViewController>();
    });
    registry.registerOpenScreen([] { return QVMakeScreen<QVOpenViewController>(); });
    registry.registerDragView([] {
        auto* dragView = QVMakeView<QVOpenDragView>();
        // Drops follow the export state for as long as the view lives.
        new QVDragViewAssistant(dragView, dragView);
        return static_cast<QVLayerView*>(dragView);
    });
    registry.registerTransitionCoordinator(QVExportAnimationHelper::factory());
    QVExportAnimationHelper::setWindowProvider([](QVExportWindowControllable& wc) -> std::unique_ptr<QVTransitionWindow> {
        return std::make_unique<QVVantorelTransitionWindow>(wc.vantorelWindow());
    });
    registry.registerGalleryScreen([]() -> QVScreenRef {
        static QVAppGalleryServices* services = new QVAppGalleryServices();
        QVGalleryViewController::Environment env;
        env.services = services;
        env.makeExportPanel = [](QVGalleryViewController* gallery) -> std::unique_ptr<QVGalleryExportPanel> {
            return QVGalleryExportViewController::make(gallery, services->isPluginMode());
        };
        // The quick preview shows each photo on the window's single-image screen.
        env.makeQuickPreviewScreen = QVQuickPreviewWindowScreen::factory([] { return services->isPluginMode(); });
        return QVMakeScreen<QVGalleryViewController>(env);
    });
}
