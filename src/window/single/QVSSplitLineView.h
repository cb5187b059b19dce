#pragma once

#include "toolkit/views/QVView.h"

// The drawn before/after line: a bar lineWidth wide centred in the bounds,
// filled with borderColor, with the bar inset by borderWidth on each side
// filled with lineColor. It takes no mouse: presses go to the tracking view
// under it, which drags the line. Main thread only.
class QVSSplitLineView : public QVView {
    Q_OBJECT
public:
    using QVView::QVView;

    // lineWidth takes the current bounds width; no other set-up.
    void initialize() override;

    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);
    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor& color);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);

    // The outer bar in the bounds: lineWidth wide at floor((width - lineWidth) / 2).
    static QRectF lineRectInBounds(const QRectF& bounds, double lineWidth);

    QVLayerView* hitTest(const QPointF&) override { return nullptr; }

protected:
    void drawContents(QPainter* painter) override;

private:
    double m_lineWidth = 0;
    QColor m_lineColor;
    double m_borderWidth = 0;
    QColor m_borderColor;
};
