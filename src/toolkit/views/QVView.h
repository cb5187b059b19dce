#pragma once

#include "toolkit/views/QVBasicView.h"

#include <QColor>

// A QVBasicView with a look (background colour, corner radius or a pill shape
// that follows the height), a switch that hides it and its subviews from the
// mouse, and an explicit answer to whether a press on it drags the window.
class QVView : public QVBasicView {
    Q_OBJECT
public:
    using QVBasicView::QVBasicView;

    void initialize() override;

    QColor backgroundColor() const { return m_backgroundColor; }
    // Applied at the next layout; an invalid colour means none.
    virtual void setBackgroundColor(const QColor& color);
    double cornerRadius() const { return m_cornerRadius; }
    // Switches the pill shape off.
    virtual void setCornerRadius(double radius);
    bool roundsCornersToFitHeight() const { return m_roundsToFitHeight; }
    virtual void setRoundsCornersToFitHeight(bool on);

    bool userInteractionEnabled() const { return m_userInteractionEnabled; }
    virtual void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }

    // Stores the answer and sets the window's movable flag to it (when in a window).
    void setMouseDownCanMoveWindow(bool can);
    bool mouseDownCanMoveWindow() const override;
    bool mouseDownCanMoveWindowWasSet() const { return m_mouseDownCanMoveWindowWasSet; }

    QVLayerView* hitTest(const QPointF& pointInSuperview) override;
    void layout() override;
    QString description() const override;

    // Sets the flag on every QVView of the list whose flag differs; answers those, in order.
    static QList<QVView*> setViewsEnabled(const QList<QVLayerView*>& views, bool enabled);

protected:
    bool acceptsMouseEvents() const override { return m_userInteractionEnabled && QVBasicView::acceptsMouseEvents(); }

private:
    QColor m_backgroundColor;
    double m_cornerRadius = 0;
    bool m_roundsToFitHeight = false;
    bool m_userInteractionEnabled = true;
    bool m_mouseDownCanMoveWindow = false;
    bool m_mouseDownCanMoveWindowWasSet = false;
};
