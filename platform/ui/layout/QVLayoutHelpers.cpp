/*
 * Builds equality constraints that tie a view to its superview, or fix its size, and installs them
 * at once. Each helper that creates constraints first turns off the view's autoresizing
 * translation, then adds the set to the superview for edges and centres, or to the view itself for
 * sizes. The caller gets the same handles back, and nothing here removes constraints added by an
 * earlier call.
 */
#include "ui/layout/QVLayoutHelpers.h"

#include "foundation/QVLog.h"
#include "ui/view/QVLayerView.h"

namespace {
using A = QVLayoutAttribute;
using R = QVLayoutRelation;

// Relates the same attribute on both sides, so callers must have checked that there is a
// superview.
QVLayoutConstraintRef toSuper(QVLayerView* view, A attribute, double constant)
{
    return QVLayoutConstraint::constraintWithItem(view, attribute, R::Equal, view->superview(), attribute, 1, constant);
}
} // namespace

QList<QVLayoutConstraintRef> QVEmbedInContainer(QVLayerView* view, QVLayerView* container)
{
    if (!view || !container)
        return {};
    // The superview has to be in place first, because the pinning below reads it and gives up
    // without one.
    if (view->superview() != container)
        container->addSubview(view);
    return QVPinEdgesToSuperview(view);
}

QList<QVLayoutConstraintRef> QVPinEdgesToSuperview(QVLayerView* view, const QMarginsF& insets)
{
    if (!view || !view->superview()) {
        QVLogWarning("layout: pinning a view that has no superview");
        return {};
    }
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Right and bottom insets are negated to move those edges inwards: in a superview 200 wide, a
    // right inset of 10 puts the edge at 190.
    QList<QVLayoutConstraintRef> cs{toSuper(view, A::Left, insets.left()), toSuper(view, A::Top, insets.top()),
                                    toSuper(view, A::Right, -insets.right()),
                                    toSuper(view, A::Bottom, -insets.bottom())};
    view->superview()->addConstraints(cs);
    return cs;
}

QList<QVLayoutConstraintRef> QVCenterInSuperview(QVLayerView* view)
{
    if (!view || !view->superview()) {
        QVLogWarning("layout: centring a view that has no superview");
        return {};
    }
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    QList<QVLayoutConstraintRef> cs{toSuper(view, A::CenterX, 0), toSuper(view, A::CenterY, 0)};
    view->superview()->addConstraints(cs);
    return cs;
}

QList<QVLayoutConstraintRef> QVSetFixedSize(QVLayerView* view, const QSizeF& size)
{
    if (!view)
        return {};
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    QList<QVLayoutConstraintRef> cs;
    // Zero is a real size and gets a constraint; only a negative or NaN value leaves the axis
    // free.
    if (size.width() >= 0)
        cs.append(QVLayoutConstraint::constraintWithItem(view, A::Width, R::Equal, nullptr, A::NotAnAttribute, 1,
                                                         size.width()));
    if (size.height() >= 0)
        cs.append(QVLayoutConstraint::constraintWithItem(view, A::Height, R::Equal, nullptr, A::NotAnAttribute, 1,
                                                         size.height()));
    view->addConstraints(cs);
    return cs;
}
