/*
 * Chooses the controller for a mode change and holds the frame that the concrete transitions plug
 * into. makeTransition() and cancelTransition() wrap actualTransitionToMode() and actualCancel(),
 * passing them a completion that reports to the caller and does the shared clean-up. The screens
 * are found by the interface they adopt, and animations built with QVAddStandardAnimation() can
 * report back through one shared delegate that does not keep the controller alive.
 */
#include "window/transitions/QVExportAnimationTransitionController.h"

#include "window/transitions/QVMultiAnimationTransitionController.h"
#include "window/transitions/QVOpenAnimationTransitionController.h"
#include "window/transitions/QVSingleAnimationTransitionController.h"
#include "window/transitions/QVSingleMultiAnimationTransitionController.h"

#include <QPointer>

namespace {

// Animations hold their delegates strongly; this one only points back.
class ForwardingDelegate : public QVAnimationDelegate {
public:
    explicit ForwardingDelegate(QVExportAnimationTransitionController* controller) : m_controller(controller) {}
    void animationDidStop(QVBasicAnimation& animation, bool finished) override
    {
        if (m_controller)
            m_controller->animationDidStop(animation, finished);
    }

private:
    QPointer<QVExportAnimationTransitionController> m_controller;
};

template <class Marker>
QVScreenRef firstAdopting(const QList<QVScreenRef>& vcs)
{
    // The start screen comes first in allVCs(), so it wins when both adopt the interface.
    for (const QVScreenRef& vc : vcs)
        if (dynamic_cast<Marker*>(vc.get()))
            return vc;
    return nullptr;
}

} // namespace

QVExportAnimationTransitionController::QVExportAnimationTransitionController(QObject* parent)
    : QVAnimationTransitionController(parent)
{
}

QVExportAnimationTransitionController::~QVExportAnimationTransitionController() = default;

std::unique_ptr<QVExportAnimationTransitionController>
QVExportAnimationTransitionController::transitionControllerWithTransition(QVExportTransition t)
{
    // This pair is tested before the switch, which looks at the start mode alone: 1 -> 2 would
    // otherwise get the single controller and 2 -> 1 the multi one.
    if ((t.startMode == 1 && t.endMode == 2) || (t.startMode == 2 && t.endMode == 1))
        return std::make_unique<QVSingleMultiAnimationTransitionController>();
    switch (t.startMode) {
    case 0:
        return std::make_unique<QVOpenAnimationTransitionController>();
    case 2:
        return std::make_unique<QVMultiAnimationTransitionController>();
    case 1:
        return std::make_unique<QVSingleAnimationTransitionController>();
    default:
        return nullptr;
    }
}

QList<QVScreenRef> QVExportAnimationTransitionController::allVCs() const
{
    // With one screen missing the list is empty, so openVC(), singleVC() and multiVC() return null
    // even if the other screen would match.
    if (m_startVC && m_endVC)
        return {m_startVC, m_endVC};
    return {};
}

QVScreenRef QVExportAnimationTransitionController::openVC() const
{
    return firstAdopting<QVExportOpenContainerAnimatable>(allVCs());
}
QVScreenRef QVExportAnimationTransitionController::singleVC() const
{
    return firstAdopting<QVExportSingleContainerAnimatable>(allVCs());
}
QVScreenRef QVExportAnimationTransitionController::multiVC() const
{
    return firstAdopting<QVExportMultiContainerAnimatable>(allVCs());
}

void QVExportAnimationTransitionController::makeTransition(QVExportTransition transition, Completion completion)
{
    // Kept so that cancelTransition() can tell actualCancel() what to undo.
    m_currentTransition = transition;
    const qint64 endMode = transition.endMode;
    QPointer<QVExportAnimationTransitionController> weak(this);
    actualTransitionToMode(endMode, [weak, completion, endMode](bool finished) {
        // The caller hears first and may destroy the controller in doing so, hence the weak check
        // before the clean-up.
        if (completion)
            completion(finished);
        if (weak)
            weak->actualFinishTransitionWithMode(endMode);
    });
}

void QVExportAnimationTransitionController::cancelTransition(Completion completion)
{
    // Stays set until actualCancel() reports back; the caller's completion runs after the state is
    // reset, and also if the controller is gone.
    m_cancelling = true;
    QPointer<QVExportAnimationTransitionController> weak(this);
    actualCancel(m_currentTransition, [weak, completion](bool finished) {
        if (weak) {
            weak->m_currentTransition = QVExportTransitionNone();
            weak->m_cancelling = false;
        }
        if (completion)
            completion(finished);
    });
}

QVAnimatableViews QVExportAnimationTransitionController::animatableViewsOf(const QVScreenRef& vc)
{
    // A null screen or one without the interface gives an empty map.
    auto* animatable = dynamic_cast<QVExportContainerAnimatable*>(vc.get());
    return animatable ? animatable->animatableViews() : QVAnimatableViews();
}

void QVExportAnimationTransitionController::actualFinishTransitionWithMode(qint64)
{
    for (const QVScreenRef& vc : allVCs())
        for (const QPointer<QVLayerView>& view : animatableViewsOf(vc))
            if (view)
                view->removeAllAnimations();
}

std::shared_ptr<QVAnimationDelegate> QVExportAnimationTransitionController::animationDelegate()
{
    if (!m_animationDelegate)
        m_animationDelegate = std::make_shared<ForwardingDelegate>(this);
    return m_animationDelegate;
}

std::shared_ptr<QVBasicAnimation> QVAddStandardAnimation(QVLayerView* view, const QString& keyPath,
                                                         const QVariant& toValue, const QString& key,
                                                         const std::shared_ptr<QVAnimationDelegate>& delegate,
                                                         const QString& identifier)
{
    // No view means no animation and a null result, which callers must allow for.
    if (!view)
        return nullptr;
    auto animation = QVBasicAnimation::standardAnimationWithKeyPath(keyPath);
    animation->setToValue(toValue);
    animation->setDuration(0.3);
    // The identifier travels inside the animation, apart from the key it is added under, so a
    // delegate can read it back.
    if (!identifier.isEmpty())
        animation->setValue(identifier, kQVAnimationIdKey);
    if (delegate)
        animation->setDelegate(delegate);
    view->addAnimation(animation, key);
    return animation;
}
