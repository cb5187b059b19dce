#pragma once

#include "window/transitions/QVExportAnimationTransitionController.h"

#include <QPointer>

class QVConstraintAnimationGroup;

// The four distances of the first cell from the transition view's edges.
struct QVCellInsets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;
    bool operator==(const QVCellInsets&) const = default;
};

// Single image ↔ gallery. The gallery lies underneath at full size; above
// it the single-image screen shrinks into the first cell's frame while it
// fades out, uncovering a small picture of the first photo in that place
// (single → gallery), or grows from there to the whole window while it fades
// in (gallery → single). Single → gallery runs while files are dragged over
// the single screen and is cancelled, animating back, when the drag leaves.
// Main thread only.
class QVSingleMultiAnimationTransitionController : public QVExportAnimationTransitionController {
    Q_OBJECT
public:
    static constexpr double kDuration = 0.3;

    using QVExportAnimationTransitionController::QVExportAnimationTransitionController;
    ~QVSingleMultiAnimationTransitionController() override;

    bool isAnimating() const override { return m_animCount > 0; }
    void willBeginTransitionToMode(qint64 mode) override;
    void didFinishTransitionToMode(qint64 mode) override;
    void actualTransitionToMode(qint64 mode, Completion completion) override;
    void actualCancel(QVExportTransition transition, Completion completion) override;

    // The cell's insets in a view of that size; right-to-left swaps leading and trailing.
    static QVCellInsets edgeInsetsForCellRect(const QRectF& cell, const QSizeF& size, bool rightToLeft);
    QVCellInsets edgeInsetsForCellRect() const;
    // Tests choose the direction; else the application's.
    void setRightToLeft(std::optional<bool> rtl) { m_rightToLeft = rtl; }
    bool isRightToLeft() const;

    void prepareForTransition();
    void configureViews();
    void startAnimationFromSingletoMultiModeWithCompletionHandler(std::function<void()> completion);
    void animateFromMultiToSingleModeWithCompletionHandler(std::function<void()> completion);
    void cancelAnimationFromSingletoMultiModeWithCompletionHandler(std::function<void()> completion)
    {
        animateFromMultiToSingleModeWithCompletionHandler(std::move(completion));
    }

    QVLayerView* multiViewContainer() const { return m_multiViewContainer; }
    QVLayerView* singleViewContainer() const { return m_singleViewContainer; }
    QVLayerView* singleFullView() const { return m_singleFullView; }
    void setSingleFullView(QVLayerView* view);
    QVLayerView* singleSmallView() const { return m_singleSmallView; }
    void setSingleSmallView(QVLayerView* view);
    QVLayerView* multiView() const { return m_multiView; }
    void setMultiView(QVLayerView* view);
    QRectF cellRect() const { return m_cellRect; }
    void setCellRect(const QRectF& rect) { m_cellRect = rect; }
    const QList<QVLayoutConstraintRef>& startVCRetainedConstraints() const { return m_startVCRetainedConstraints; }
    QVLayoutConstraintRef singleLeadingConstraint() const { return m_leading; }
    QVLayoutConstraintRef singleTrailingConstraint() const { return m_trailing; }
    QVLayoutConstraintRef singleTopConstraint() const { return m_top; }
    QVLayoutConstraintRef singleBottomConstraint() const { return m_bottom; }
    qint64 animCount() const { return m_animCount; }

private:
    void setConstants(const QVCellInsets& insets);
    void animateTransition(double fullAlpha, const QVCellInsets& insets, std::function<void()> completion);

    QPointer<QVLayerView> m_multiViewContainer;
    QPointer<QVLayerView> m_singleViewContainer;
    QPointer<QVLayerView> m_singleFullView;
    QPointer<QVLayerView> m_singleSmallView;
    QPointer<QVLayerView> m_multiView;
    QRectF m_cellRect;
    QVLayoutConstraintRef m_leading, m_trailing, m_top, m_bottom;
    QList<QVLayoutConstraintRef> m_startVCRetainedConstraints;
    qint64 m_animCount = 0;
    std::shared_ptr<QVConstraintAnimationGroup> m_runningGroup;
    std::optional<bool> m_rightToLeft;
};
