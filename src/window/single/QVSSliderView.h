#pragma once

#include "toolkit/views/QVView.h"

#include <QImage>

#include <functional>

// A horizontal slider: a three-part back bar, a fill bar up to the knob and
// the knob. A press or a drag anywhere moves the knob under the pointer and
// reports the new value (live); the release reports the end of the change.
// Setting the value from code reports nothing. Main thread only.
class QVSSliderView : public QVView {
    Q_OBJECT
public:
    using QVView::QVView;

    void initialize() override;

    double minValue() const { return m_min; }
    void setMinValue(double v) { m_min = v, update(); }
    double maxValue() const { return m_max; }
    void setMaxValue(double v) { m_max = v, update(); }
    double defaultValue() const { return m_default; }
    void setDefaultValue(double v) { m_default = v; }
    double value() const { return m_value; }
    // Clamped to the range; no report.
    void setValue(double value);

    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool on) { m_continuous = on; }
    void setDidChangeValue(std::function<void(double)> block) { m_didChange = std::move(block); }
    void setDidEndChanging(std::function<void()> block) { m_didEnd = std::move(block); }

    void setKnobImage(const QImage& image) { m_knob = image, update(); }
    QImage knobImage() const { return m_knob; }
    // Three-part images: the ends keep their width, the middle stretches.
    void setBarBackImage(const QImage& image) { m_back = image, update(); }
    void setBarFillImage(const QImage& image) { m_fill = image, update(); }
    void setTitleTextColor(const QColor& c) { m_titleColor = c; }
    void setValueTextColor(const QColor& c) { m_valueColor = c; }
    void setLabelsOffsetY(double y) { m_labelsOffsetY = y; }
    void setUseFullWidth(bool on) { m_fullWidth = on; }
    void setRoundsToHalfPixel(bool on) { m_halfPixel = on; }
    // Settings are in place: draw with them.
    void load() { update(); }

    // The knob's centre for a value, and the value under an x, in the bounds.
    double knobCentreForValue(double value) const;
    double valueForX(double x) const;

    void mouseDown(QGraphicsSceneMouseEvent* event) override;
    void mouseDragged(QGraphicsSceneMouseEvent* event) override;
    void mouseUp(QGraphicsSceneMouseEvent* event) override;
    bool mouseDownCanMoveWindow() const override { return false; }

protected:
    void drawContents(QPainter* painter) override;

private:
    double knobWidth() const;
    void trackTo(QGraphicsSceneMouseEvent* event);

    double m_min = 0, m_max = 1, m_default = 0, m_value = 0;
    bool m_continuous = true;
    std::function<void(double)> m_didChange;
    std::function<void()> m_didEnd;
    QImage m_knob, m_back, m_fill;
    QColor m_titleColor = Qt::black, m_valueColor = Qt::black;
    double m_labelsOffsetY = 0;
    bool m_fullWidth = false;
    bool m_halfPixel = true;
};
