// The panel the gallery embeds: the plug-in panel with DONE alone in plug-in
// mode, the ordinary destination panel otherwise.
#include "../NullExportManager.h"
#include "GalleryTestSupport.h"

#include "export/panel/QVExportBeginPills.h"
#include "export/plugin/QVPluginExportViewController.h"
#include "export/plugin/QVPluginSingleExportView.h"
#include "ui/animation/QVAnimationClock.h"
#include "window/gallery/QVGalleryExportViewController.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace gallerytest;

namespace {

// A gallery of two photos in a 900 × 600 window, its panel made as the
// application makes it for the mode.
struct PanelFixture {
    // Declared first so the manual clock is in place before the services, window and gallery are
    // built and, since members are destroyed in reverse order, is still there when they go.
    QVScopedManualClock scoped;
    Fixture base{photoPaths(2)};
    std::unique_ptr<QVWindow> window;
    std::unique_ptr<QVGalleryViewController> gallery;

    explicit PanelFixture(bool pluginMode)
    {
        base.services.pluginMode = pluginMode;
        QVExportPanelServices panel = QVExportPanelServices::defaults();
        const QStringList paths = photoPaths(2);
        // Captures the paths by value, because the factory is copied into the environment and may
        // run after the constructor's locals are gone. The manager starts out already holding the
        // same two paths as the gallery.
        panel.makeManager = [paths](unsigned) {
            auto manager = std::make_unique<NullExportManager>();
            manager->handed = paths;
            return std::unique_ptr<QVExportManagable>(std::move(manager));
        };
        panel.playCompleteSound = [] {};
        panel.beginPills = [] { return QVExportBeginPills::standIns(); };
        QVGalleryViewController::Environment env;
        env.services = &base.services;
        env.makeExportPanel = [panel, pluginMode](QVGalleryViewController* g) -> std::unique_ptr<QVGalleryExportPanel> {
            return QVGalleryExportViewController::make(g, pluginMode, panel);
        };
        gallery = std::make_unique<QVGalleryViewController>(env);
        gallery->setDatasource(&base.datasource);
        window = std::make_unique<QVWindow>();
        window->setContentSize(QSizeF(900, 600));
        window->setContentView(gallery->view());
        gallery->view()->setFrame(QRectF(0, 0, 900, 600));
        gallery->reloadData();
        base.services.finishAll();
        // Past the panel's fade in.
        for (double t = 0; t < 2; t += 0.1) {
            // Small steps of 0.1 s instead of one jump of 2 s: work queued by one step is drained
            // at the start of the next, so animations that such work starts still get clock time,
            // and each layout sees the new state.
            drainMainQueue();
            scoped.clock.advance(0.1);
            gallery->view()->layoutSubtreeIfNeeded();
        }
    }
    ~PanelFixture()
    {
        // The gallery goes before the window that shows its view, and both go before base, whose
        // services and data source the gallery was given by pointer.
        gallery.reset();
        window.reset();
    }
    QVExportViewController* panel()
    {
        // The cast gives null both for no export controller and for one of another type, so a
        // caller has to check the result before using it.
        auto* embedded = dynamic_cast<QVGalleryExportViewController*>(gallery->exportViewController());
        return embedded ? embedded->panel() : nullptr;
    }
};

TEST(QVGalleryPluginPanel, PluginModeEmbedsThePluginPanelWithDoneAlone)
{
    PanelFixture f(true);
    EXPECT_EQ(f.gallery->overlayElementsLayoutWithPathsCount(1), 1u);
    EXPECT_EQ(f.gallery->overlayElementsLayoutWithPathsCount(2), 1u);
    auto* plugin = dynamic_cast<QVPluginExportViewController*>(f.panel());
    ASSERT_NE(plugin, nullptr) << "the ordinary panel in plug-in mode";
    EXPECT_EQ(plugin->layoutDelegate(), static_cast<QVOverlayElementLayoutDelegate*>(f.gallery.get()));
    EXPECT_EQ(f.gallery->originalImagesPaths(), photoPaths(2));

    auto* overlay = dynamic_cast<QVPluginSingleExportView*>(plugin->exportBeginView());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->elements(), 1u);
    EXPECT_EQ(overlay->actionButton()->superview(), overlay);
    // Compares parents instead of asking for null, so the slider menu may exist and even sit
    // elsewhere as long as it is not a direct child of the overlay.
    EXPECT_NE(overlay->sliderMenu()->superview(), overlay) << "no boost pill for several photos";
    EXPECT_NE(overlay->stylesContainer()->superview(), overlay) << "no styles strip for several photos";
    EXPECT_EQ(overlay->actionButton()->title(), QStringLiteral("DONE"));
    // DONE at 11 from the window's bottom right corner, where the e2e test clicks it.
    QVLayerView* button = overlay->actionButton();
    // The button is 123 x 44, so its left edge is at 900 - 11 - 123 = 766 and its top at 600 - 11
    // - 44 = 545. Mapping into the gallery's view, which fills the window's content, turns its own
    // rect into those coordinates.
    EXPECT_EQ(button->mapRectToItem(f.gallery->view(), button->rect()), QRectF(900 - 11 - 123, 600 - 11 - 44, 123, 44));

    const QString dir = vantorel::test::binaryDir() + "/shots";
    QDir().mkpath(dir);
    f.window->contentView()->layoutSubtreeIfNeeded();
    f.window->renderToImage(1.0).save(dir + "/gallery-plugin-begin.png");
}

TEST(QVGalleryPluginPanel, OutsidePluginModeTheOrdinaryPanel)
{
    PanelFixture f(false);
    QVExportViewController* panel = f.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(dynamic_cast<QVPluginExportViewController*>(panel), nullptr);
    EXPECT_NE(dynamic_cast<QVExportBeginView*>(panel->exportBeginView()), nullptr);
}

} // namespace
