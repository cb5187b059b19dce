#pragma once

#include "toolkit/tracking/QVMouseEventTrackingView.h"
#include "ui/spring/QVSpringParams.h"


// A tracking view that shrinks with a spring while pressed, springs back when
// the pointer is dragged off, and calls onClickReleased() when the button is
// released over it. Its press loop replaces the tracking view's: no delegate
// callbacks, no cursor push. The press records are size-scale records whose
// originalSize follows assignedFrame() (the size layout or the owner gives, not
// a spring step), so the press resizes the view about the records' anchor (the
// centre when none). Main thread only.
class QVScalableSpringView : public QVMouseEventTrackingView {
    Q_OBJECT
public:
    using QVMouseEventTrackingView::QVMouseEventTrackingView;

    void initialize() override;

    // Scale 0.9, speed 10, bounciness 10: the pressed look.
    std::shared_ptr<QVSpringSizeScaleParams> clickParams() const { return m_clickParams; }
    void setClickParams(std::shared_ptr<QVSpringSizeScaleParams> p) { m_clickParams = std::move(p); }
    // Scale 1.0, speed 10, bounciness 10: the released look.
    std::shared_ptr<QVSpringSizeScaleParams> originalParams() const { return m_originalParams; }
    void setOriginalParams(std::shared_ptr<QVSpringSizeScaleParams> p) { m_originalParams = std::move(p); }
    QString clickAnimationKey() const { return m_clickAnimationKey; }

    bool isShrunk() const { return m_shrunk; }
    void setShrunk(bool shrunk);
    void animateClick(bool pressed);
    void animateClickParams(const std::shared_ptr<QVSpringSizeScaleParams>& params);
    // Subclasses call the base first and add their own springs.
    virtual void actualClickAnimation(const std::shared_ptr<QVSpringSizeScaleParams>& params);
    void cancelClickAnimation();
    virtual void onClickReleased() {}
    virtual bool shouldAnimateClick() const { return true; }

    void onViewFrameChanged() override;
    void mouseDown(QGraphicsSceneMouseEvent* event) override;

private:
    std::shared_ptr<QVSpringSizeScaleParams> m_clickParams, m_originalParams;
    QString m_clickAnimationKey;
    bool m_shrunk = false;
};
