#include "window/base/QVOverlayedViewController.h"

#include "toolkit/animators/QVFadeAnimation.h"
#include "ui/layout/QVLayoutHelpers.h"

void QVOverlayedViewController::viewDidLoad()
{
    QVViewController::viewDidLoad();
    QVEmbedInContainer(transparentOverlayView(), view());
}

QVView* QVOverlayedViewController::transparentOverlayView()
{
    if (!m_overlay) {
        QVView* overlay = QVMakeView<QVView>();
        overlay->setTranslatesAutoresizingMaskIntoConstraints(false);
        overlay->setBackgroundColor(Qt::black);
        overlay->setLayerBackgroundColor(Qt::black);
        overlay->setAlphaValue(0);
        overlay->setUserInteractionEnabled(false);
        m_overlay = overlay;
    }
    return m_overlay;
}

void QVOverlayedViewController::showOverlay(bool show, QVLayerView* belowView)
{
    QVView* overlay = transparentOverlayView();
    // The panel may sit deeper in the screen: the dim view goes below its branch.
    while (belowView && belowView->superview() && belowView->superview() != view())
        belowView = belowView->superview();
    if (belowView && belowView->superview() == view() && belowView != overlay) {
        overlay->removeFromSuperview();
        view()->addSubview(overlay, false, belowView);
        QVPinEdgesToSuperview(overlay);
    }
    m_overlayShown = show;
    // Dimmed, the view holds the mouse back from the screen below it.
    overlay->setUserInteractionEnabled(show);
    QVSwitchToAlpha(overlay, show ? kDimmedAlpha : 0.0);
}
