#pragma once

#include "window/QVWindowScreens.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// What the transitions ask of the main window: its frame, the size mode and
// reshapes, its title bar and shadow. The main window answers through an
// adapter (QVMakeTransitionWindow); tests give a fake. Frames are in screen
// coordinates with a top-left origin. Main thread only.
class QVTransitionWindow {
public:
    virtual ~QVTransitionWindow() = default;
    virtual QRectF frame() const = 0;
    virtual void setSizeMode(qint64 mode) = 0;
    // Refits the window to the photo for the current mode, centred on its screen.
    virtual void updateWindowShapeWithCurrentModeAndPreferredSize(const QSizeF& size, bool animated) = 0;
    // Sizes the window for the current mode, centred on its screen.
    virtual void updateWindowShapeWithCurrentModeAndAnimated(bool animated) = 0;
    // Moves the frame's origin, keeping its size.
    virtual void setPosition(const QPointF& origin) = 0;
    // Size mode and frame origin at once.
    virtual void changeSizeMode(qint64 mode, const QPointF& origin, bool animated) = 0;
    virtual void setTopConstrolsVisible(bool visible) = 0;
    virtual void setTitleBarVisible(bool visible) = 0;
    virtual void setShowImportMoreButton(bool show) = 0;
    virtual void setHasShadow(bool shadow) = 0;
    // The window's own title bar's views (import, title and window buttons).
    virtual QVAnimatableViews animatableViews() = 0;
    // A rectangle of the content view in screen coordinates.
    virtual QRectF convertRectToScreen(const QRectF& rect) const = 0;
};
