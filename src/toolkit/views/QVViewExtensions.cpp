/*
 * Free functions that act on single views or lists of them and accept null pointers. The removing
 * and fading helpers answer the views they affected, so a caller can take ownership or undo the
 * step.
 */
#include "toolkit/views/QVViewExtensions.h"

QList<QVLayerView*> QVRemoveAllSubviews(QVLayerView* view)
{
    if (!view)
        return {};
    // A copy, because each removal changes the parent's own list while the loop runs.
    const QList<QVLayerView*> removed = view->subviews();
    for (QVLayerView* child : removed)
        child->removeFromSuperview();
    return removed;
}

QList<QVLayerView*> QVRemoveFromSuperviews(const QList<QVLayerView*>& views)
{
    QList<QVLayerView*> removed;
    for (QVLayerView* v : views) {
        if (v && v->superview()) {
            v->removeFromSuperview();
            removed.append(v);
        }
    }
    return removed;
}

QList<QVLayerView*> QVAppear(bool appear, bool animated, double duration, const QList<QVLayerView*>& views,
                             std::function<void()> completion)
{
    // The comparison with the target is exact: fading in, a view at 0.5 or 0.999 counts as changed
    // and one at 1.0 does not.
    const double target = appear ? 1.0 : 0.0;
    QList<QVLayerView*> changed;
    for (QVLayerView* v : views)
        if (v && v->alphaValue() != target)
            changed.append(v);
    if (animated) {
        // The body refers to this function's locals, so it must run before the call returns; the
        // completion comes later and therefore holds its own copy of the callback.
        QVAnimationContext::runAnimationGroup(
            duration, QVTimingFunction::easeInEaseOut(),
            [&] {
                for (QVLayerView* v : changed)
                    v->animateLayerValue("opacity", target);
            },
            [completion] {
                if (completion)
                    completion();
            });
    } else {
        for (QVLayerView* v : views)
            if (v)
                v->setAlphaValue(target);
        if (completion)
            completion();
    }
    return changed;
}

void QVAppear(QVLayerView* view, bool appear, bool animated, double duration, std::function<void()> completion)
{
    // A null view becomes a list of one null, which is skipped, and the completion is still passed
    // on.
    QVAppear(appear, animated, duration, QList<QVLayerView*>{view}, std::move(completion));
}

bool QVIsMouseLocationWithinView(const QVLayerView* view, const QPointF& windowLocation)
{
    if (!view)
        return false;
    const QPointF p = view->mapFromScene(windowLocation);
    const QRectF b = view->bounds();
    // Half-open on both axes: a view 100 wide contains x = 0 and 99.9 but not 100, so neighbours
    // that share an edge never both claim a point, and empty bounds contain none.
    return p.x() >= b.left() && p.y() >= b.top() && p.x() < b.right() && p.y() < b.bottom();
}

void QVAddDefaultShadow(QVLayerView* view)
{
    if (!view)
        return;
    QVShadow shadow;
    // The softness comes from the colour's alpha, 128 of 255 or about 0.502, with the opacity left
    // at full.
    shadow.color = QColor(0, 0, 0, 128);
    shadow.opacity = 1;
    shadow.blurRadius = 10;
    // (0, 4) in bottom-left coordinates: 4 points up.
    shadow.offset = QPointF(0, -4);
    view->setShadow(shadow);
}
