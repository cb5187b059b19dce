#pragma once

#include "window/QVWindowScreens.h"

#include "toolkit/views/QVView.h"
#include "ui/window/QVViewController.h"

#include <QPointer>

// A child controller (the export panel) gained or lost focus.
class QVViewControllerFocusable {
public:
    virtual ~QVViewControllerFocusable() = default;
    virtual void childViewControllerDidChangeFocus(QVViewController* child, bool focused) = 0;
};

// The base of the photo screens that can be dimmed (the gallery, the compare
// screen and through it the single image): one black view over the screen
// that fades to 0.6 to dim it and back to 0 to clear it. While clear it takes
// no mouse events, so the screen's own controls keep working under it.
// Main thread only.
class QVOverlayedViewController : public QVViewController, public QVOverlayable, public QVViewControllerFocusable {
    Q_OBJECT
public:
    static constexpr double kDimmedAlpha = 0.6;

    using QVViewController::QVViewController;

    // Subclasses call the base first: it embeds the dim view over the view.
    void viewDidLoad() override;

    // Made on first use: black, alpha 0.
    QVView* transparentOverlayView();
    void showOverlay(bool show) override { showOverlay(show, nullptr); }
    // With a view: the dim view moves directly below it (and stays there), so
    // that view stays bright.
    void showOverlay(bool show, QVLayerView* belowView);
    void childViewControllerDidChangeFocus(QVViewController*, bool focused) override { showOverlay(focused); }
    // The alpha the dim view is going to.
    bool isOverlayShown() const { return m_overlayShown; }

private:
    QPointer<QVView> m_overlay;
    bool m_overlayShown = false;
};
