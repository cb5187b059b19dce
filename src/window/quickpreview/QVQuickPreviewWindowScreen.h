#pragma once

#include "window/QVWindowScreens.h"
#include "window/quickpreview/QVQuickPreviewImageScreen.h"

// The quick preview's photo on the window's own single-image screen (the one
// the screen registry makes), through the single-screen seam.
class QVQuickPreviewWindowScreen : public QVQuickPreviewImageScreen {
public:
    explicit QVQuickPreviewWindowScreen(QVScreenRef screen);
    ~QVQuickPreviewWindowScreen() override;

    QVLayerView* view() override;
    QVViewController* viewController() override { return m_screen.get(); }
    void showProcessedImageWithPath(const QString& path) override;
    void cancelStateTransition() override;

    // A screen from the shared registry (the plug-in variant in plug-in mode).
    static QVQuickPreviewImageScreenFactory factory(std::function<bool()> isPluginMode);

private:
    QVScreenRef m_screen;
};
