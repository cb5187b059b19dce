/*
 * Shows a tinted icon that keeps turning by chaining single-turn animations. Initialization starts
 * the first turn, and the stop handler of a finished turn adds the next while m_animating is set.
 * The icon is created on first use, so layout, subview setup and animation can ask for it in
 * whatever order they run.
 */
#include "toolkit/loading/QVLoadingSpinnerView.h"

#include "toolkit/images/QVImageNamed.h"
#include "toolkit/images/QVTintedImage.h"
#include "toolkit/theme/QVUIStyle.h"
#include "ui/layout/QVLayoutConstraint.h"
#include "ui/spring/QVViewSpringAnimation.h"

#include <QPainter>

#include <numbers>

void QVLoadingSpinnerView::initialize()
{
    QVView::initialize();
    startAnimating();
}

void QVLoadingSpinnerView::addSubviews()
{
    QVView::addSubviews();
    addSubview(spinnerIcon());
}

void QVLoadingSpinnerView::setupLayoutConstraints()
{
    QVView::setupLayoutConstraints();
    using A = QVLayoutAttribute;
    using R = QVLayoutRelation;
    QVImageView* icon = spinnerIcon();
    // Size follows the view by ratio: a view 50 wide gives an icon 30 wide.
    addConstraints({QVLayoutConstraint::constraintWithItem(icon, A::CenterX, R::Equal, this, A::CenterX, 1, 0),
                    QVLayoutConstraint::constraintWithItem(icon, A::CenterY, R::Equal, this, A::CenterY, 1, 0),
                    QVLayoutConstraint::constraintWithItem(icon, A::Width, R::Equal, this, A::Width, 0.6, 0),
                    QVLayoutConstraint::constraintWithItem(icon, A::Height, R::Equal, this, A::Height, 0.6, 0)});
}

QVImageView* QVLoadingSpinnerView::spinnerIcon()
{
    if (!m_icon) {
        m_icon = QVMakeView<QVImageView>();
        m_icon->setContentMode(QVImageView::ContentModeAspectFit);
        m_icon->setTranslatesAutoresizingMaskIntoConstraints(false);
        m_icon->setImage(QVTintedImage(QVImageNamed("torn_spinner"), QVUIStyle::themeColor()));
        m_icon->setUserInteractionEnabled(false);
    }
    return m_icon;
}

void QVLoadingSpinnerView::startAnimating()
{
    QVImageView* icon = spinnerIcon();
    icon->removeAllAnimations();
    QVCenterAnchorPoint(icon);
    m_animating = true;
    addTurn();
}

void QVLoadingSpinnerView::addTurn()
{
    // One turn per animation; the next one starts when it ends, for as long as
    // the spinner runs (the animation itself does not repeat).
    auto turn = QVBasicAnimation::animationWithKeyPath("transform.rotation.z");
    // Top-left coordinates: a clockwise turn on screen is an increasing angle.
    turn->setFromValue(0.0);
    // A full turn ends at an angle that looks the same as the start, so the next turn begins
    // without a jump.
    turn->setToValue(2 * std::numbers::pi);
    turn->setDuration(kTurnDuration);
    // Constant speed hides the joints; easing would slow the icon once per turn.
    turn->setTimingFunction(QVTimingFunction::linear());
    turn->setRemovedOnCompletion(false);
    turn->setFillMode(QVFillMode::Forwards);
    QPointer<QVLoadingSpinnerView> self(this);
    turn->setStopHandler([self](bool finished) {
        // The weak pointer covers a spinner destroyed in mid-turn, and the finished check keeps an
        // interrupted turn from starting a second chain beside a restarted one.
        if (self && finished && self->m_animating)
            self->addTurn();
    });
    spinnerIcon()->addAnimation(turn, "rotate");
}

void QVLoadingSpinnerView::stopAnimating()
{
    // Cleared before the animations are removed, so a stop handler run by the removal finds the
    // flag off and adds no turn.
    m_animating = false;
    spinnerIcon()->removeAllAnimations();
}
