/*
 * Gives the transitions a main window to drive through the QVTransitionWindow interface, with
 * geometry, size mode and the visibility of its controls as overrides over one guarded pointer.
 */
#pragma once

#include "window/transitions/QVTransitionWindow.h"

#include <QPointer>

class QVVantorelWindow;

// The main window as the transitions see it.
class QVVantorelTransitionWindow : public QVTransitionWindow {
public:
    explicit QVVantorelTransitionWindow(QVVantorelWindow* window);

    QRectF frame() const override;
    void setSizeMode(qint64 mode) override;
    void updateWindowShapeWithCurrentModeAndPreferredSize(const QSizeF& size, bool animated) override;
    void updateWindowShapeWithCurrentModeAndAnimated(bool animated) override;
    void setPosition(const QPointF& origin) override;
    void changeSizeMode(qint64 mode, const QPointF& origin, bool animated) override;
    void setTopConstrolsVisible(bool visible) override;
    void setTitleBarVisible(bool visible) override;
    void setShowImportMoreButton(bool show) override;
    // Our frameless windows draw no shadow of their own.
    void setHasShadow(bool) override {}
    QVAnimatableViews animatableViews() override;
    QRectF convertRectToScreen(const QRectF& rect) const override;

private:
    // A QPointer doesn't own the window and turns null by itself once the window is destroyed, so
    // test it before each use.
    QPointer<QVVantorelWindow> m_window;
};
