/*
 * Slides the compare line in from outside the view on a spring and keeps the compare side and
 * labels attached to it. hideCurtainAndDisableConstraints() comes first: it switches off the
 * constraints and layout updates that would fight the movement. actualAnimateWithDuration() then
 * starts the spring, whose frames reach followLine() through the line's frame observer. Finishing
 * and cancelling both go through stopAnimationAndRestoreState(), which gives the line back to the
 * compare layout.
 */
#include "window/single/QVExportSingleImageAnimator.h"

#include "ui/spring/QVSpringEngine.h"
#include "window/single/QVSImageViewController.h"

#include <algorithm>
#include <cmath>

QVExportSingleImageAnimator::QVExportSingleImageAnimator(QVSImageViewController* vc) : m_vc(vc) {}

// The observer captures a bare this, so it has to be removed before the animator goes.
QVExportSingleImageAnimator::~QVExportSingleImageAnimator() { setObservesCurtainPosition(false); }

// For a view 900 wide, a container of 40 and a line of 2: 300 − 20 + 2 = 282, or 582 under
// right-to-left.
double QVExportSingleImageAnimator::curtainTargetX(double viewWidth, double containerWidth, double lineWidth,
                                                   bool rightToLeft)
{
    double x = viewWidth / 3;
    if (rightToLeft)
        x *= 2;
    return x - containerWidth * 0.5 + lineWidth;
}

void QVExportSingleImageAnimator::setObservesCurtainPosition(bool observes)
{
    if (observes == m_observesCurtainPosition)
        return;
    m_observesCurtainPosition = observes;
    if (!m_vc)
        return;
    if (observes)
        m_vc->splitLineContainer()->setFrameObserver([this](const QRectF& frame) { followLine(frame); });
    else
        m_vc->splitLineContainer()->setFrameObserver({});
}

void QVExportSingleImageAnimator::hideCurtainAndDisableConstraints()
{
    if (!m_vc)
        return;
    QVSImageViewController* vc = m_vc;
    vc->view();
    const bool rtl = QVSCompareViewController::isRightToLeft();
    const double W = vc->view()->frame().width();
    // Kept so that restoreConstraints() can tell whether the split was moved in the meantime.
    m_factorWhenHidden = vc->splitFactor();
    vc->setSplitLineLayoutUpdatesEnabled(false);
    QVLayoutConstraint::deactivateConstraints({vc->splitRightToCompareLeftC(), vc->beforeAfterCenterC()});
    // The compare side shrinks to nothing and the line leaves past the edge it comes in from.
    vc->compareLeftC()->setConstant(W);
    // Counted from the view's centre, so at W = 900 the line's centre goes to 1350, or to −450
    // under right-to-left.
    vc->sLineCenterXConstraint()->setConstant(rtl ? -W : W);
    // A second call would otherwise leave two label constraints active.
    if (m_tempLabelsC)
        m_tempLabelsC->setActive(false);
    m_tempLabelsC = QVLayoutConstraint::constraintWithItem(vc->beforeAfterLabelsContainer(), QVLayoutAttribute::CenterX,
                                                           QVLayoutRelation::Equal, vc->view(), QVLayoutAttribute::Left,
                                                           1.0, rtl ? -W : W);
    m_tempLabelsC->setActive(true);
    vc->view()->setNeedsLayout();
}

// The spring's speed and bounciness set the timing; the duration passed in has no effect.
void QVExportSingleImageAnimator::actualAnimateWithDuration(double, std::function<void(bool finished)> finishing)
{
    if (!m_vc) {
        if (finishing)
            finishing(false);
        return;
    }
    QVSImageViewController* vc = m_vc;
    // Applies the hidden position now, so the frame read next is the spring's true start.
    vc->view()->layoutSubtreeIfNeeded();
    QVSSplitLineContainerView* line = vc->splitLineContainer();
    const QRectF frame = line->frame();
    const double target = curtainTargetX(vc->view()->frame().width(), frame.width(), vc->splitLineWidth(),
                                         QVSCompareViewController::isRightToLeft());
    auto spring = QVSpringAnimation::animationWithProperty(QVSpringProperty::Position);
    spring->setSpringSpeed(kSpringSpeed);
    spring->setSpringBounciness(kSpringBounciness);
    spring->setFromValue(frame.topLeft());
    spring->setToValue(QPointF(target, frame.y()));
    std::weak_ptr<QVAnimator> weak = weak_from_this();
    spring->setCompletionBlock([weak, finishing](bool finished) {
        // A cancelled or destroyed animator ends here without calling back. On a normal finish the
        // constraints are restored before the caller's completion runs.
        auto self = std::static_pointer_cast<QVExportSingleImageAnimator>(weak.lock());
        if (!self || self->isCancelled())
            return;
        if (finished)
            self->stopAnimationAndRestoreState();
        if (finishing)
            finishing(finished);
    });
    m_curtainAnimationKey = kCurtainAnimationKey;
    setObservesCurtainPosition(true);
    QVSpringEngine::addAnimation(line, spring, m_curtainAnimationKey);
}

// With W = 900 and a container of 40 at x 282.4, x rounds to 282 and both labels and compare side
// go to 302. Mirrored, at x 582, the compare side's inset is 900 − 20 − 582 = 298.
void QVExportSingleImageAnimator::followLine(const QRectF& lineFrame)
{
    if (!m_vc)
        return;
    QVSImageViewController* vc = m_vc;
    const double x = std::round(lineFrame.x());
    const double half = lineFrame.width() * 0.5;
    const double W = vc->view()->frame().width();
    if (m_tempLabelsC)
        m_tempLabelsC->setConstant(x + half);
    // The processed side begins at the line's centre; clamped while the line is past an edge.
    const double inner = QVSCompareViewController::isRightToLeft() ? W - half - x : x + half;
    vc->compareLeftC()->setConstant(std::clamp(inner, 0.0, W));
}

void QVExportSingleImageAnimator::stopAnimationAndRestoreState()
{
    // The observer goes first, or followLine() could overwrite what is restored next.
    stopAnimationAndRemoveObservers();
    restoreConstraints();
}

void QVExportSingleImageAnimator::stopAnimationAndRemoveObservers()
{
    const QString key = m_curtainAnimationKey;
    // Cleared before the removal: if that runs the completion block, the nested call finds no key
    // and does not remove again.
    m_curtainAnimationKey.clear();
    setObservesCurtainPosition(false);
    if (!key.isEmpty() && m_vc)
        QVSpringEngine::removeAnimationForKey(m_vc->splitLineContainer(), key);
}

void QVExportSingleImageAnimator::restoreConstraints()
{
    if (!m_vc)
        return;
    QVSImageViewController* vc = m_vc;
    const bool rtl = QVSCompareViewController::isRightToLeft();
    const double W = vc->view()->frame().width();
    const double containerWidth = vc->splitLineContainer()->frame().width();
    // The resting place the spring aims at, in both layout directions.
    const double centre = curtainTargetX(W, containerWidth, vc->splitLineWidth(), rtl) + containerWidth * 0.5;
    // The constant counts from the middle: a centre of 302 in a width of 900 gives −148.
    vc->sLineCenterXConstraint()->setConstant(centre - W / 2);
    vc->setSplitLineLayoutUpdatesEnabled(true);
    QVLayoutConstraint::activateConstraints({vc->splitRightToCompareLeftC(), vc->beforeAfterCenterC()});
    if (m_tempLabelsC) {
        m_tempLabelsC->setActive(false);
        m_tempLabelsC.reset();
    }
    // The line stays where it came to rest, unless a drag meanwhile chose another place.
    if (vc->splitFactor() == m_factorWhenHidden) {
        vc->updateSplitLineRange();
        vc->updateScaleFactorWithSplitLinePosition(centre);
    }
    vc->view()->setNeedsLayout();
}
