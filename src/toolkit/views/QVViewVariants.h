#pragma once

#include "toolkit/views/QVView.h"
#include "ui/view/QVRoundedRectPath.h"

#include <functional>

// Calls onViewFrameChanged() after every layout pass.
class QVFrameChangingView : public QVView {
    Q_OBJECT
public:
    using QVView::QVView;
    void layout() override;
    virtual void onViewFrameChanged() {}
    bool loadedFromNibFirstTime() const { return m_loadedFromNibFirstTime; }

private:
    bool m_loadedFromNibFirstTime = false;
};

// Corner mask (QVRectCorner bits; 15 is all four) and the four radii.
struct QVRoundParams {
    quint64 corners = 0;
    QVSCornerRadii radii;
};

// Clips itself and its subviews to a shape rounded per corner, rebuilt at
// every layout so it follows size changes.
class QVRoundedView : public QVView {
    Q_OBJECT
public:
    using QVView::QVView;
    QVRoundParams roundParams() const { return m_roundParams; }
    void setRoundParams(const QVRoundParams& params);
    void layout() override;
    // The clip shape for the parameters and a rectangle.
    static QPainterPath shapeLayerWithRoundedCornersParams(const QVRoundParams& params, const QRectF& rect);

private:
    QVRoundParams m_roundParams;
};

class QVFlippedView : public QVView {
    Q_OBJECT
public:
    using QVView::QVView;
    bool isFlipped() const override { return true; }
};

// Hides itself at every layout when its rule says so for its frame.
class QVAutohideView : public QVView {
    Q_OBJECT
public:
    using QVView::QVView;
    using Validation = std::function<bool(const QRectF& frame)>;
    void setFrameHideValidation(Validation validation) { m_validation = std::move(validation); }
    const Validation& frameHideValidation() const { return m_validation; }
    // Without a rule the view keeps its hidden state.
    void layout() override;

private:
    Validation m_validation;
};
