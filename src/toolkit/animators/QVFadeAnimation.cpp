/*
 * Starts fades on single views and cross-fades on view controllers, and keeps the running animator
 * of each owner in one shared map. A fade is registered under its owner before it starts, and its
 * completion takes the entry out again unless a newer fade has replaced it. Cancelling looks the
 * animator up in the same map.
 */
#include "toolkit/animators/QVFadeAnimation.h"

#include "toolkit/views/QVViewExtensions.h"
#include "ui/layout/QVLayoutHelpers.h"

#include <QHash>

namespace {

// One entry per owner; its connection to the owner's end goes with the entry,
// so owners that fade again and again do not pile up connections.
struct Association {
    std::shared_ptr<QVFadeAnimator> animator;
    QMetaObject::Connection ownerGone;
};

QHash<const QObject*, Association>& associations()
{
    static QHash<const QObject*, Association> map;
    return map;
}

// Clears the owner's animator only when it is still the one that ended, so a
// newer fade stays reachable for cancelling.
void clearIfCurrent(const QPointer<QObject>& owner, const std::weak_ptr<QVFadeAnimator>& animator)
{
    if (!owner)
        return;
    // If fade B replaced fade A on the same owner, A's end finds B here and leaves the entry
    // alone.
    auto current = QVFadeAnimatorOf(owner);
    if (current && current == animator.lock())
        QVSetFadeAnimator(owner, nullptr);
}

} // namespace

std::shared_ptr<QVFadeAnimator> QVFadeAnimatorOf(const QObject* owner)
{
    return associations().value(owner).animator;
}

void QVSetFadeAnimator(QObject* owner, std::shared_ptr<QVFadeAnimator> animator)
{
    if (!owner)
        return;
    auto& map = associations();
    auto it = map.find(owner);
    if (!animator) {
        if (it != map.end()) {
            QObject::disconnect(it->ownerGone);
            map.erase(it);
        }
        return;
    }
    if (it == map.end()) {
        // The captured pointer serves only as the map key, so the block never touches an object
        // that is being destroyed.
        const auto gone = QObject::connect(owner, &QObject::destroyed, [owner] { associations().remove(owner); });
        it = map.insert(owner, Association{nullptr, gone});
    }
    it->animator = std::move(animator);
}

void QVSwitchAlpha(QVLayerView* view, QVAnimator::Completion completion, double alpha)
{
    if (!view)
        return;
    // An alpha of 0.5 goes in the show list and rises from 0 to 0.5; an alpha of 0 goes in the
    // hide list and falls from the current value.
    auto animator = alpha != 0 ? QVFadeAnimator::make({view}, {}) : QVFadeAnimator::make({}, {view});
    animator->setFadeValue(alpha);
    QPointer<QObject> owner(view);
    // The animator stores the completion, so a strong capture would make it own itself.
    std::weak_ptr<QVFadeAnimator> weak = animator;
    QVSetFadeAnimator(view, animator);
    animator->animateWithDefaultDurationAndCompletion([owner, weak, completion](bool finished) {
        clearIfCurrent(owner, weak);
        if (completion)
            completion(finished);
    });
}

void QVHideAndRemoveOnCompletion(QVLayerView* view)
{
    QPointer<QVLayerView> weak(view);
    QVHide(view, [weak](bool finished) {
        if (finished && weak)
            weak->removeFromSuperview();
    });
}

void QVPrepareToAnimateShow(QVViewController* controller, const QList<QVLayerView*>& views)
{
    QVLayerView* container = controller->view();
    for (QVLayerView* v : views) {
        if (!v)
            continue;
        // A view already in the container is taken out first, so it is embedded the same way as a
        // new one.
        if (v->superview() == container)
            v->removeFromSuperview();
        QVEmbedInContainer(v, container);
    }
}

bool QVChangeVisibility(QVViewController* controller, const QList<QVLayerView*>& viewsToHide,
                        const QList<QVLayerView*>& viewsToShow, bool animated, std::function<void()> postHide)
{
    if (!controller)
        return false;
    QVPrepareToAnimateShow(controller, viewsToShow);
    // Guarded pointers, since a view may be deleted while the fade runs.
    QList<QPointer<QVLayerView>> hide;
    for (QVLayerView* v : viewsToHide)
        hide.append(v);
    auto removeHidden = [hide, postHide] {
        QList<QVLayerView*> views;
        for (const auto& v : hide)
            if (v)
                views.append(v);
        QVRemoveFromSuperviews(views);
        if (postHide)
            postHide();
    };
    if (!animated) {
        for (QVLayerView* v : viewsToShow)
            if (v)
                v->setAlphaValue(1);
        for (QVLayerView* v : viewsToHide)
            if (v)
                v->setAlphaValue(0);
        removeHidden();
        return !viewsToShow.isEmpty() || !viewsToHide.isEmpty();
    }
    auto animator = QVFadeAnimator::make(viewsToShow, viewsToHide);
    QPointer<QObject> owner(controller);
    std::weak_ptr<QVFadeAnimator> weak = animator;
    QVSetFadeAnimator(controller, animator);
    animator->animateWithDefaultDurationAndCompletion([owner, weak, removeHidden](bool finished) {
        // postHide may start another change on this controller; clearing afterwards compares
        // animators, so the newer one keeps its entry.
        if (finished)
            removeHidden();
        clearIfCurrent(owner, weak);
    });
    return animator->animatedViewsCount() != 0;
}

void QVCancelVisibilityChange(QVViewController* controller)
{
    if (auto animator = QVFadeAnimatorOf(controller)) {
        animator->cancel();
        // The cancelled animator drops the completion that would have cleared this entry, so it is
        // cleared by hand.
        QVSetFadeAnimator(controller, nullptr);
    }
}
