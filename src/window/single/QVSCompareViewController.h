#pragma once

#include "toolkit/tracking/QVMouseEventTrackingView.h"
#include "window/base/QVOverlayedViewController.h"

#include <functional>
#include <limits>

class QVSSplitLineView;

// Horizontal span, in the compare view's coordinates, over which the split
// factor places the line.
struct QVSPositionRange {
    quint64 location = std::numeric_limits<quint64>::max();
    quint64 length = 0;
    friend bool operator==(const QVSPositionRange&, const QVSPositionRange&) = default;
};

// The line's container: tells its owner of every frame change, spring steps
// included, so the curtain can make the processed side and the labels follow.
class QVSSplitLineContainerView : public QVView {
    Q_OBJECT
public:
    using QVView::QVView;
    void setFrameObserver(std::function<void(const QRectF&)> observer) { m_observer = std::move(observer); }
    void setFrame(const QRectF& frame) override;

private:
    std::function<void(const QRectF&)> m_observer;
};

// Two views on top of each other, the main one (the original) underneath and
// the compare one (the enhanced photo) clipped to one side of a draggable
// vertical line, with a pair of labels riding on the line. The line's place
// is a split factor of the position range, so it keeps its relative place
// when the view is resized.
//
// One model for both layout directions: the factor measures from the left
// edge of the view, a drag puts the line's centre under the pointer, and the
// sides are mirrored under right-to-left (compare side on the left).
// Main thread only.
class QVSCompareViewController : public QVOverlayedViewController, public QVMouseEventTrackingViewDelegate {
    Q_OBJECT
public:
    explicit QVSCompareViewController(QObject* parent = nullptr);
    ~QVSCompareViewController() override;

    // Width of the line's container (the drag area around the drawn line).
    static constexpr double kSplitLineContainerWidth = 40;
    // Gap of the labels from the top of the view, below the window's title bar.
    static constexpr double kLabelsTop = 52;
    // The line starts below the band the window's title bar covers (the main
    // window and the quick preview both lay a 36 pt bar over the screen), so
    // it never runs through the window buttons or the import button.
    static constexpr double kSplitLineTop = 36;

    // The application's layout direction.
    static bool isRightToLeft();

    // Builds the compare's views and constraints, then initialize().
    void loadView() override;
    // Line and labels from the three factory steps, defaults; subclasses call it first.
    virtual void initialize();
    void viewDidLoad() override;
    void viewDidLayout() override;

    virtual QVSSplitLineView* createSplitLineView();
    virtual QVLayerView* createLeftLabelView();
    virtual QVLayerView* createRightLabelView();

    // Not owned: the containers hold them. Another view replaces the old one,
    // which then belongs to the caller.
    QVLayerView* mainView() const { return m_mainView; }
    void setMainView(QVLayerView* view);
    QVLayerView* compareView() const { return m_compareView; }
    void setCompareView(QVLayerView* view);

    double splitFactor() const { return m_splitFactor; }
    void setSplitFactor(double factor);
    double defaultSplitFactor() const { return m_defaultSplitFactor; }
    void setDefaultSplitFactor(double factor);
    void resetSplitFactor();

    QVSPositionRange positionRange() const { return m_positionRange; }
    void setPositionRange(const QVSPositionRange& range);
    void updateSplitLineRange();
    void updateSplitLinePositionConstraint();
    // x: the line container's centre the pointer asks for, in view coordinates.
    void updateScaleFactorWithSplitLinePosition(double x);

    quint64 compareMode() const { return m_compareMode; }
    void setCompareMode(quint64 mode);
    void updateCompareLayout();

    bool curtainEnabled() const;
    void setCurtainEnabled(bool enabled);
    double splitLineOffsetRatio() const { return m_splitLineOffsetRatio; }
    void setSplitLineOffsetRatio(double ratio) { m_splitLineOffsetRatio = ratio; }
    bool splitLineLayoutUpdatesEnabled() const { return m_layoutUpdatesEnabled; }
    void setSplitLineLayoutUpdatesEnabled(bool enabled) { m_layoutUpdatesEnabled = enabled; }
    double splitLineWidth() const;
    // The line container's width (kSplitLineContainerWidth unless changed).
    void setSplitLineContainerWidth(double width);
    QVSSplitLineView* splitLineView() const { return m_splitLineView; }

    // Outlets.
    QVView* mainViewContainer() const { return m_mainViewContainer; }
    QVView* compareViewContainer() const { return m_compareViewContainer; }
    QVSSplitLineContainerView* splitLineContainer() const { return m_splitLineContainer; }
    QVMouseEventTrackingView* splitLineMouseTrackingView() const { return m_splitLineTracking; }
    QVMouseEventTrackingView* beforeAfterLabelsContainer() const { return m_labelsContainer; }
    QVView* leftLabelContainer() const { return m_leftLabelContainer; }
    QVView* rightLabelContainer() const { return m_rightLabelContainer; }
    // The compare side's inner edge when the line does not drive it (priority
    // 250): its distance from the left edge, or under right-to-left from the
    // right edge.
    QVLayoutConstraintRef compareLeftC() const { return m_compareLeftC; }
    // The compare side's inner edge at the drawn line (priority 750).
    QVLayoutConstraintRef splitRightToCompareLeftC() const { return m_splitToCompareC; }
    // The line container's centre relative to the view's centre.
    QVLayoutConstraintRef sLineCenterXConstraint() const { return m_lineCenterXC; }
    // The labels' gap centred on the line.
    QVLayoutConstraintRef beforeAfterCenterC() const { return m_labelsCenterC; }
    QVLayoutConstraintRef labelsDistanceConstraint() const { return m_labelsDistanceC; }

    // Tracking views: a press (a double click resets the factor first) and drags.
    void mouseTrackingViewLeftMouseDown(QVMouseEventTrackingView* view, QGraphicsSceneMouseEvent* event) override;
    void mouseTrackingViewLeftMouseDragged(QVMouseEventTrackingView* view, QGraphicsSceneMouseEvent* event) override;

protected:
    void adjustViewConstraint();
    static void addShadowToView(QVLayerView* view);
    double viewWidth() const;

private:
    void buildInterface();
    double mouseXInView(QGraphicsSceneMouseEvent* event) const;

    QVView* m_root = nullptr;
    QVView* m_mainViewContainer = nullptr;
    QVView* m_compareViewContainer = nullptr;
    QVSSplitLineContainerView* m_splitLineContainer = nullptr;
    QVMouseEventTrackingView* m_splitLineTracking = nullptr;
    QVMouseEventTrackingView* m_labelsContainer = nullptr;
    QVView* m_leftLabelContainer = nullptr;
    QVView* m_rightLabelContainer = nullptr;
    QVSSplitLineView* m_splitLineView = nullptr;
    QPointer<QVLayerView> m_mainView, m_compareView;
    QList<QVLayoutConstraintRef> m_compareViewPins;
    QVLayoutConstraintRef m_lineWidthC, m_compareLeftC, m_splitToCompareC, m_lineCenterXC, m_labelsCenterC, m_labelsDistanceC;

    double m_splitFactor = 0.5;
    double m_defaultSplitFactor = 0.5;
    QVSPositionRange m_positionRange;
    double m_startDragDelta = 0;
    double m_splitLineOffsetRatio = 0;
    bool m_layoutUpdatesEnabled = true;
    quint64 m_compareMode = 1;
};
