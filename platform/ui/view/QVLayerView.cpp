/*
 * Puts layer behaviour on top of QGraphicsWidget: a tree of views with model values, and presented
 * values that running animations derive from them. Setters may start an implicit animation, then
 * write the model and push the presented value into Qt's geometry, transform, opacity or effect;
 * painting reads the presented values directly. Layout requests gather at the root, whose one
 * engine solves the constraints before the marked views are laid out. When a view changes trees,
 * crossing constraints are dropped and the old engine is invalidated before the parent changes,
 * and window notices follow afterwards.
 */
#include "ui/view/QVLayerView.h"

#include "foundation/QVLog.h"
#include "services/QVRunNoAnimationBlock.h"
#include "ui/animation/QVAnimationClock.h"
#include "ui/layout/QVLayoutEngine.h"
#include "ui/spring/QVSpringEngine.h"
#include "ui/view/QVLayerViewRunningAnimation.h"
#include "ui/view/QVRoundedRectPath.h"
#include "ui/window/QVWindow.h"

#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// The keys for which setLayerValue may start an implicit animation. Other keys are stored without
// one.
const QSet<QString>& animatableKeys()
{
    static const QSet<QString> keys{
        "opacity",        "position",          "position.x",          "position.y",   "bounds",
        "bounds.size",    "transform",         "transform.scale",     "transform.scale.x",
        "transform.scale.y", "transform.rotation.z", "cornerRadius", "backgroundColor", "borderWidth",
        "borderColor",    "shadowOpacity",     "zPosition"};
    return keys;
}

// Used for a key that was not set yet. Opacity and the scales start at 1 because they act as
// factors, and an invalid colour means that nothing is painted for it.
QVariant defaultModelValue(const QString& key)
{
    if (key == "opacity" || key.startsWith("transform.scale"))
        return 1.0;
    if (key == "transform")
        return QVariant::fromValue(QMatrix4x4());
    if (key == "backgroundColor" || key == "borderColor")
        return QColor();
    return 0.0;
}

} // namespace

QVLayerView::QVLayerView(QVLayerView* superview) : QGraphicsWidget(nullptr)
{
    setFlag(ItemUsesExtendedStyleOption, false);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    // The parent is joined through addSubview and not through the base constructor, so that the
    // engine and the layout flags learn of the new view.
    if (superview)
        superview->addSubview(this);
}

QVLayerView::QVLayerView(LayerOnlyTag, QVLayerView* superview) : QVLayerView(superview)
{
    m_layerOnly = true;
    m_implicitActions = true;
    m_anchor = QPointF(0.5, 0.5);
    setAcceptedMouseButtons(Qt::NoButton);
}

QVLayerView::~QVLayerView()
{
    // The clock must forget the observer before the view is gone, or a later tick would call into
    // a destroyed object.
    if (m_tickObserver)
        m_tickClock->removeTickObserver(m_tickObserver);
    // Animations cut short by the view's end still tell their delegates, once
    // the view is gone, so that group animations (fades) can finish.
    if (!QCoreApplication::instance())
        return;
    for (const auto& r : m_animations) {
        if (r->done)
            continue;
        // The lambda holds the animation by shared pointer because the view's list dies with it.
        // The timer's context is the application, since a timer bound to this view would be
        // cancelled along with it.
        std::shared_ptr<QVBasicAnimation> a = r->animation;
        QTimer::singleShot(0, QCoreApplication::instance(), [a] {
            if (auto d = a->delegate())
                d->animationDidStop(*a, false);
            if (a->stopHandler())
                a->stopHandler()(false);
        });
    }
}

// ---- hierarchy ----------------------------------------------------------------

QVLayerView* QVLayerView::superview() const
{
    return qobject_cast<QVLayerView*>(parentWidget());
}

QList<QVLayerView*> QVLayerView::subviews() const
{
    QList<QVLayerView*> result;
    // Child items that are not views, such as the proxy of an embedded widget, are left out. The
    // order is Qt's stacking order, lowest first.
    for (QGraphicsItem* item : childItems())
        if (auto* v = qobject_cast<QVLayerView*>(item->toGraphicsObject()))
            result.append(v);
    return result;
}

void QVLayerView::addSubview(QVLayerView* view)
{
    addSubview(view, true, nullptr);
}

void QVLayerView::addSubview(QVLayerView* view, bool above, QVLayerView* relativeTo)
{
    // The last test prevents a cycle: a view cannot be added to itself or to something inside it.
    if (!view || view == this || isDescendantOf(view))
        return;
    // Root and window are found by walking up the tree, so both must be read before the parent
    // changes.
    QVLayerView* oldRoot = view->superview() ? view->rootView() : nullptr;
    QVWindow* oldWindow = view->window();
    if (oldRoot) {
        // Re-parenting is a removal the view's own removeFromSuperview never sees.
        view->dropConstraintsLeavingTree();
        oldRoot->engine().invalidate();
        oldRoot->engine().forgetFrames(view);
    }
    view->setParentItem(this);
    // Sibling order is the stacking order among equal z positions.
    const QList<QVLayerView*> siblings = subviews();
    if (relativeTo && relativeTo->superview() == this && relativeTo != view) {
        if (above) {
            // The list was read after the parent was set, so a new view already stands at its end.
            // With A, B, C and the new V, above A means before B: A, V, B, C. Above C the next
            // entry is V itself and nothing moves.
            const qsizetype next = siblings.indexOf(relativeTo) + 1;
            if (next < siblings.size() && siblings[next] != view)
                view->stackBefore(siblings[next]);
        } else {
            view->stackBefore(relativeTo);
        }
    } else if (!above && !siblings.isEmpty() && siblings.first() != view) {
        // Below without a reference view means beneath all siblings.
        view->stackBefore(siblings.first());
    }
    // A view that was a root may have an engine of its own. Inside this tree the root's engine
    // does the solving, so the old one is dropped.
    view->m_engine.reset();
    engine().invalidate();
    view->viewDidMoveToSuperview();
    view->notifyWindowChange(oldWindow);
    setNeedsLayout(true);
    view->setNeedsLayout(true);
}

void QVLayerView::removeFromSuperview()
{
    QVLayerView* parent = superview();
    if (!parent)
        return;
    // The old window and the ancestors' constraints can only be found while the view is still
    // attached.
    QVWindow* oldWindow = window();
    dropConstraintsLeavingTree();
    parent->engine().invalidate();
    parent->engine().forgetFrames(this);
    setParentItem(nullptr);
    // Clearing the parent leaves the view in the scene as a top-level item, so it is taken out
    // separately. The scene then no longer owns it, and its lifetime is up to the caller.
    if (scene())
        scene()->removeItem(this);
    viewDidMoveToSuperview();
    notifyWindowChange(oldWindow);
    parent->setNeedsLayout(true);
}

// Constraints held above this view that tie its subtree to the rest leave with it.
void QVLayerView::dropConstraintsLeavingTree()
{
    for (QVLayerView* ancestor = superview(); ancestor; ancestor = ancestor->superview()) {
        // Iterates over a copy, because removeConstraint changes the ancestor's own list.
        const QList<QVLayoutConstraintRef> held = ancestor->m_constraints;
        for (const QVLayoutConstraintRef& c : held) {
            // A view counts as its own descendant, so constraints on this view itself match as
            // well as those on views inside it.
            const bool first = c->firstItem() && c->firstItem()->isDescendantOf(this);
            const bool second = c->secondItem() && c->secondItem()->isDescendantOf(this);
            if (first || second)
                ancestor->removeConstraint(c);
        }
    }
}

bool QVLayerView::isDescendantOf(const QVLayerView* view) const
{
    for (const QVLayerView* v = this; v; v = v->superview())
        if (v == view)
            return true;
    return false;
}

QVWindow* QVLayerView::window() const
{
    const QVLayerView* root = this;
    while (root->superview())
        root = root->superview();
    // Only the root's window pointer is consulted, so a whole tree answers the same window.
    return root->m_lastWindow;
}

// Call it after the tree has changed, with the window from before. The whole subtree hears the
// will-move notice before any view hears the did-move one, parents ahead of their children.
void QVLayerView::notifyWindowChange(QVWindow* oldWindow)
{
    QVWindow* newWindow = window();
    if (newWindow == oldWindow)
        return;
    std::function<void(QVLayerView*)> willMove = [&](QVLayerView* v) {
        v->viewWillMoveToWindow(newWindow);
        for (QVLayerView* child : v->subviews())
            willMove(child);
    };
    std::function<void(QVLayerView*)> didMove = [&](QVLayerView* v) {
        v->viewDidMoveToWindow();
        for (QVLayerView* child : v->subviews())
            didMove(child);
    };
    willMove(this);
    didMove(this);
}

QVLayerView* QVLayerView::rootView()
{
    QVLayerView* root = this;
    while (root->superview())
        root = root->superview();
    return root;
}

// Created on first use and kept by the root, so that constraints across the tree are solved
// together whichever view asks.
QVLayoutEngine& QVLayerView::engine()
{
    QVLayerView* root = rootView();
    if (!root->m_engine)
        root->m_engine = std::make_unique<QVLayoutEngine>();
    return *root->m_engine;
}

QVariant QVLayerView::itemChange(GraphicsItemChange change, const QVariant& value)
{
    return QGraphicsWidget::itemChange(change, value);
}

// ---- geometry and layout --------------------------------------------------------

void QVLayerView::setFrame(const QRectF& frame)
{
    // A NaN or infinite value would spread into the solver and the item's geometry, so the old
    // frame stays in place.
    if (!std::isfinite(frame.x()) || !std::isfinite(frame.y()) || !std::isfinite(frame.width())
        || !std::isfinite(frame.height())) {
        QVLogWarning("view: ignoring a frame that is not finite (%s)", qPrintable(description()));
        return;
    }
    // Frames written by a running spring are passing values and must not replace the frame that
    // was last assigned by other code. This is recorded before the equality test, so assigning the
    // current frame also counts.
    if (!QVSpringEngine::isApplyingValue(this))
        m_assignedFrame = frame;
    if (frame == m_frame)
        return;
    const bool resized = frame.size() != m_frame.size();
    m_frame = frame;
    applyGeometry();
    // A frame the layout does not own is fed to the solver on every pass, so a
    // change needs a pass, not a rebuild (springs change it every frame).
    if (resized) {
        // The transform pivots on anchor times size, so a new size moves the pivot even when scale
        // and rotation are unchanged.
        applyTransform();
        setNeedsLayout(true);
    } else if (m_translatesMask && superview()) {
        scheduleLayoutPass();
    }
}

void QVLayerView::setNeedsLayout(bool needsLayout)
{
    m_needsLayout = needsLayout;
    if (needsLayout)
        scheduleLayoutPass();
}

// Many requests in one turn become a single pass, because the flag sits on the root. During a pass
// nothing is scheduled, since the running rounds look at the layout flags again.
void QVLayerView::scheduleLayoutPass()
{
    QVLayerView* root = rootView();
    if (root->m_inLayoutPass || root->m_layoutScheduled)
        return;
    root->m_layoutScheduled = true;
    QPointer<QVLayerView> guard(root);
    QTimer::singleShot(0, root, [guard] {
        if (!guard)
            return;
        // Cleared before the pass, so that a request made after it can schedule the next one.
        guard->m_layoutScheduled = false;
        guard->layoutSubtreeIfNeeded();
    });
}

// Starts at the root even when called on an inner view, because constraints may tie it to views
// elsewhere in the tree.
void QVLayerView::layoutSubtreeIfNeeded()
{
    rootView()->runLayoutPass();
}

void QVLayerView::runLayoutPass()
{
    // A layout method that asks for layout again returns here and does not recurse.
    if (m_inLayoutPass)
        return;
    m_inLayoutPass = true;
    // Laying out views can change constraints or mark other views, so solving and layout repeat
    // until a round finds nothing to do. A simple change takes two rounds, one that works and one
    // that confirms. The limit of four ends trees whose layouts keep invalidating each other.
    for (int round = 0; round < 4; ++round) {
        engine().solve(this);
        // The tree is flattened beforehand because layout may add, move or delete views. The
        // guarded pointers turn null for deleted ones, which the loop then skips.
        QList<QPointer<QVLayerView>> order;
        std::function<void(QVLayerView*)> walk = [&](QVLayerView* v) {
            order.append(v);
            for (QVLayerView* c : v->subviews())
                walk(c);
        };
        walk(this);
        bool any = false;
        for (const QPointer<QVLayerView>& v : order) {
            if (!v || !v->m_needsLayout)
                continue;
            any = true;
            // Cleared before the call, so that a layout method which marks its own view again is
            // seen in the next round.
            v->m_needsLayout = false;
            v->layout();
            // Checked again because layout may have deleted the view.
            if (v && v->m_layoutObserver)
                v->m_layoutObserver();
        }
        if (!any && !engine().isDirty())
            break;
    }
    m_inLayoutPass = false;
}

// Stronger than setNeedsLayout alone: the engine is marked for rebuilding too, which is needed
// when the constraints change and not just a frame.
void QVLayerView::layoutChanged()
{
    engine().invalidate();
    setNeedsLayout(true);
}

void QVLayerView::setTranslatesAutoresizingMaskIntoConstraints(bool v)
{
    if (m_translatesMask == v)
        return;
    m_translatesMask = v;
    layoutChanged();
}

void QVLayerView::invalidateIntrinsicContentSize()
{
    layoutChanged();
}

void QVLayerView::addConstraint(const QVLayoutConstraintRef& c)
{
    if (!c || m_constraints.contains(c))
        return;
    // A constraint has one holder at a time, so adding it here first takes it from the previous
    // one.
    if (c->m_holder && c->m_holder != this)
        c->m_holder->removeConstraint(c);
    c->m_holder = this;
    m_constraints.append(c);
    layoutChanged();
}

void QVLayerView::addConstraints(const QList<QVLayoutConstraintRef>& cs)
{
    for (const auto& c : cs)
        addConstraint(c);
}

void QVLayerView::removeConstraint(const QVLayoutConstraintRef& ref)
{
    const QVLayoutConstraintRef c = ref; // ref may live in the list it leaves
    if (!c || !m_constraints.removeOne(c))
        return;
    c->m_holder = nullptr;
    layoutChanged();
}

void QVLayerView::removeConstraints(const QList<QVLayoutConstraintRef>& list)
{
    const QList<QVLayoutConstraintRef> cs = list; // may be our own list
    for (const auto& c : cs)
        removeConstraint(c);
}

QList<QVLayoutConstraintRef> QVLayerView::constaintsForAttribute(QVLayoutAttribute attribute) const
{
    QList<QVLayoutConstraintRef> result;
    for (const auto& c : m_constraints)
        if (c->firstAttribute() == attribute)
            result.append(c);
    return result;
}

QVLayoutConstraintRef QVLayerView::constraintForAttribute(QVLayoutAttribute attribute) const
{
    for (const auto& c : m_constraints)
        if (c->firstAttribute() == attribute)
            return c;
    return nullptr;
}

void QVLayerView::removeAllConstraints()
{
    removeConstraints(m_constraints);
    // Constraints held further up go only when they name this view itself; those that name one of
    // its subviews stay, unlike in dropConstraintsLeavingTree.
    for (QVLayerView* ancestor = superview(); ancestor; ancestor = ancestor->superview()) {
        const QList<QVLayoutConstraintRef> held = ancestor->m_constraints;
        for (const auto& c : held)
            if (c->firstItem() == this || c->secondItem() == this)
                ancestor->removeConstraint(c);
    }
}

// ---- layer values ------------------------------------------------------------------

bool QVLayerView::isAnimatableKeyPath(const QString& keyPath)
{
    return animatableKeys().contains(keyPath);
}

// Position and bounds are computed from the frame and are not kept in the value table, so the two
// cannot drift apart.
QVariant QVLayerView::modelValue(const QString& key) const
{
    if (key == "position")
        return position();
    if (key == "position.x")
        return position().x();
    if (key == "position.y")
        return position().y();
    if (key == "bounds")
        return bounds();
    if (key == "bounds.size")
        return m_frame.size();
    return m_model.value(key, defaultModelValue(key));
}

QVariant QVLayerView::presentationValue(const QString& key) const
{
    QVariant value = modelValue(key);
    const double now = QVAnimationClock::current().now();
    // Animations are applied in list order, and a later one with the same key replaces the result
    // of an earlier one.
    for (const auto& running : m_animations) {
        const QVBasicAnimation& a = *running->animation;
        if (a.keyPath() != key)
            continue;
        if (running->done) {
            // A finished animation counts only if it fills forwards. Otherwise the value so far
            // stands, which is the model value when nothing else animates the key.
            if (a.fillMode() == QVFillMode::Forwards)
                value = a.toValue().isValid() ? a.toValue() : modelValue(key);
            continue;
        }
        const double t = a.progressAt(now - running->begin);
        value = QVInterpolate(running->from, a.toValue().isValid() ? a.toValue() : modelValue(key), t);
    }
    // Component keys refine their compound value.
    if (key == "position") {
        // With only "position.x" animated, x comes from that animation and y from the whole
        // position. The component keys do not enter this branch, so the recursion ends after one
        // step.
        QPointF p = value.toPointF();
        for (const char* sub : {"position.x", "position.y"}) {
            bool animated = false;
            for (const auto& r : m_animations)
                animated |= r->animation->keyPath() == sub;
            if (animated) {
                const double c = presentationValue(sub).toDouble();
                (QString(sub) == "position.x") ? p.setX(c) : p.setY(c);
            }
        }
        return p;
    }
    if (key == "bounds.size") {
        // An animation of the whole bounds decides the size too, even over one of "bounds.size".
        for (const auto& r : m_animations)
            if (r->animation->keyPath() == "bounds")
                return presentationValue("bounds").toRectF().size();
    }
    return value;
}

void QVLayerView::setLayerValue(const QString& key, const QVariant& value)
{
    // Implicit animation needs the layer's own switch, animations enabled globally, a known key,
    // consent from the action provider if there is one, and a real change of value.
    if (m_implicitActions && !QVAnimationsDisabled() && isAnimatableKeyPath(key)
        && (!m_actionProvider || m_actionProvider(key)) && modelValue(key) != value) {
        auto implicit = QVBasicAnimation::animationWithKeyPath(key);
        // Starts from what is on screen, so a change in mid-animation continues without a jump. It
        // must be read before the model is written below, since without an animation the presented
        // value is the model value.
        implicit->setFromValue(presentationValue(key));
        implicit->setToValue(value);
        addAnimation(implicit, key);
    }
    if (key == "position" || key == "position.x" || key == "position.y") {
        QPointF p = position();
        if (key == "position")
            p = value.toPointF();
        else if (key == "position.x")
            p.setX(value.toDouble());
        else
            p.setY(value.toDouble());
        // Ends up in setFrame, which stores the result, so the key is not written to the table.
        setPosition(p);
        return;
    }
    if (key == "bounds" || key == "bounds.size") {
        const QSizeF size = key == "bounds" ? value.toRectF().size() : value.toSizeF();
        const QPointF p = position();
        // Resizes about the anchor and keeps the position. With anchor (0.5, 0.5), position (100,
        // 100) and size 40 by 20, the origin becomes (80, 90). The origin of a given bounds
        // rectangle is not used.
        setFrame(QRectF(p - QPointF(m_anchor.x() * size.width(), m_anchor.y() * size.height()), size));
        return;
    }
    m_model.insert(key, value);
    applyPresentation(key);
}

// Opacity, z order, geometry, transform and shadow have to be handed to Qt. Colours, border and
// corner radius are read while painting, so the update at the end is enough for them.
void QVLayerView::applyPresentation(const QString& key)
{
    if (key == "opacity")
        setOpacity(std::clamp(presentationValue(key).toDouble(), 0.0, 1.0));
    else if (key == "zPosition")
        setZValue(presentationValue(key).toDouble());
    else if (key.startsWith("position") || key.startsWith("bounds"))
        applyGeometry();
    else if (key.startsWith("transform"))
        applyTransform();
    else if (key == "shadowOpacity")
        applyShadow();
    update();
}

void QVLayerView::applyGeometry()
{
    const QSizeF size = presentationValue("bounds.size").toSizeF();
    const QPointF p = presentationValue("position").toPointF();
    const QPointF origin = p - QPointF(m_anchor.x() * size.width(), m_anchor.y() * size.height());
    // Qt gets no negative size, while the origin above is computed from the size as presented.
    const QSizeF qtSize(std::max(0.0, size.width()), std::max(0.0, size.height()));
    if (geometry() != QRectF(origin, qtSize)) {
        // The scene must hear of the change before it happens, so that the old area is repainted
        // as well.
        prepareGeometryChange();
        setGeometry(QRectF(origin, qtSize));
    }
}

void QVLayerView::applyTransform()
{
    const QSizeF size = presentationValue("bounds.size").toSizeF();
    const double ax = m_anchor.x() * size.width(), ay = m_anchor.y() * size.height();
    const double scale = presentationValue("transform.scale").toDouble();
    // The uniform scale multiplies the scale of each axis: 2 with an x scale of 0.5 leaves the
    // width unchanged.
    const double sx = scale * presentationValue("transform.scale.x").toDouble();
    const double sy = scale * presentationValue("transform.scale.y").toDouble();
    const double rotation = presentationValue("transform.rotation.z").toDouble();
    const QMatrix4x4 m = presentationValue("transform").value<QMatrix4x4>();
    // Qt applies the leftmost factor first: move the anchor to the origin, scale, rotate, apply
    // the layer's transform, move back. For a 100 by 50 view anchored at its centre and scaled by
    // 2, the corner (0, 0) goes to (-50, -25), then (-100, -50), and back to (-50, -25), so it
    // grows evenly on both sides.
    QTransform t = QTransform::fromTranslate(-ax, -ay) * QTransform::fromScale(sx, sy)
        * QTransform().rotateRadians(rotation) * m.toTransform() * QTransform::fromTranslate(ax, ay);
    setTransform(t);
}

void QVLayerView::applyShadow()
{
    const double opacity = presentationValue("shadowOpacity").toDouble();
    if (opacity <= 0) {
        // Removing the effect also deletes it. With no shadow to show, the view is then painted
        // without the detour through an offscreen image.
        if (graphicsEffect())
            setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsDropShadowEffect;
        // The item takes ownership of the effect and deletes one of another kind that was set
        // before.
        setGraphicsEffect(effect);
    }
    QColor c = m_shadow.color;
    // The colour's own alpha and the shadow opacity multiply: 0.5 and 0.5 give 0.25.
    c.setAlphaF(float(std::clamp(c.alphaF() * opacity, 0.0, 1.0)));
    effect->setColor(c);
    effect->setBlurRadius(m_shadow.blurRadius * 2); // Qt's radius spreads half as far
    effect->setOffset(m_shadow.offset);
}

double QVLayerView::alphaValue() const { return modelValue("opacity").toDouble(); }
void QVLayerView::setAlphaValue(double alpha) { setLayerValue("opacity", alpha); }

void QVLayerView::setHidden(bool hidden)
{
    m_hidden = hidden;
    setVisible(!hidden);
}

QColor QVLayerView::layerBackgroundColor() const { return modelValue("backgroundColor").value<QColor>(); }
void QVLayerView::setLayerBackgroundColor(const QColor& color) { setLayerValue("backgroundColor", color); }
double QVLayerView::layerCornerRadius() const { return modelValue("cornerRadius").toDouble(); }
void QVLayerView::setLayerCornerRadius(double radius)
{
    // A radius that is infinite or NaN becomes 0, which means square corners.
    setLayerValue("cornerRadius", std::isfinite(radius) ? radius : 0.0);
}
double QVLayerView::borderWidth() const { return modelValue("borderWidth").toDouble(); }
void QVLayerView::setBorderWidth(double width) { setLayerValue("borderWidth", width); }
QColor QVLayerView::borderColor() const { return modelValue("borderColor").value<QColor>(); }
void QVLayerView::setBorderColor(const QColor& color) { setLayerValue("borderColor", color); }

void QVLayerView::setShadow(const QVShadow& shadow)
{
    m_shadow = shadow;
    // Written straight into the table, so setting a shadow starts no implicit animation.
    m_model.insert("shadowOpacity", shadow.opacity);
    applyShadow();
}

void QVLayerView::setMasksToBounds(bool masks)
{
    m_masksToBounds = masks;
    // The mask path and this setting share one Qt flag, so each setter has to consider both;
    // otherwise switching one off would also end the clipping of the other.
    setFlag(ItemClipsChildrenToShape, masks || m_maskPath.has_value());
    update();
}

void QVLayerView::setMaskPath(std::optional<QPainterPath> path)
{
    // The path is the item's shape, so the scene has to be told before it changes.
    prepareGeometryChange();
    m_maskPath = std::move(path);
    setFlag(ItemClipsChildrenToShape, m_masksToBounds || m_maskPath.has_value());
    update();
}

void QVLayerView::setAnchorPoint(const QPointF& anchor)
{
    if (anchor == m_anchor)
        return;
    // Keep the frame where it is: position follows the anchor.
    m_anchor = anchor;
    // The frame itself is untouched; only the position derived from it changes. For a frame at
    // (10, 10) of 100 by 50, going from anchor (0, 0) to (0.5, 0.5) moves the position from (10,
    // 10) to (60, 35). The transform follows because its pivot has moved.
    applyGeometry();
    applyTransform();
}

QPointF QVLayerView::position() const
{
    return m_frame.topLeft() + QPointF(m_anchor.x() * m_frame.width(), m_anchor.y() * m_frame.height());
}

void QVLayerView::setPosition(const QPointF& p)
{
    // The inverse of position(): the size stays and the origin is placed so that the anchor lands
    // on the point.
    setFrameOrigin(p - QPointF(m_anchor.x() * m_frame.width(), m_anchor.y() * m_frame.height()));
}

QMatrix4x4 QVLayerView::layerTransform() const { return modelValue("transform").value<QMatrix4x4>(); }
void QVLayerView::setLayerTransform(const QMatrix4x4& t) { setLayerValue("transform", QVariant::fromValue(t)); }
double QVLayerView::zPosition() const { return modelValue("zPosition").toDouble(); }
void QVLayerView::setZPosition(double z) { setLayerValue("zPosition", z); }

void QVLayerView::setContents(const QImage& image)
{
    m_contents = image;
    update();
}

void QVLayerView::setContentsGravity(QVContentsGravity g)
{
    m_gravity = g;
    update();
}

// ---- events --------------------------------------------------------------------------

bool QVLayerView::acceptsMouseInHierarchy() const
{
    // Qt delivers events straight to the item under the pointer, so a superview that refuses the
    // mouse has to be looked for here to switch off everything inside it.
    for (const QVLayerView* v = this; v; v = v->superview())
        if (!v->acceptsMouseEvents())
            return false;
    return true;
}

QVLayerView* QVLayerView::hitTest(const QPointF& pointInSuperview)
{
    // A view that fails here also rules out its subviews, because they are not asked.
    if (m_hidden || m_layerOnly || !acceptsMouseEvents())
        return nullptr;
    // A root has no parent to map from, so its frame's origin is subtracted instead. Below a
    // superview the mapping also takes the view's transform into account.
    const QPointF local = superview() ? mapFromParent(pointInSuperview) : pointInSuperview - m_frame.topLeft();
    const QRectF b = bounds();
    // The right and bottom edges lie outside, so two views that touch do not both claim the shared
    // edge. In this negated form a NaN coordinate misses as well.
    if (!(local.x() >= b.left() && local.y() >= b.top() && local.x() < b.right() && local.y() < b.bottom()))
        return nullptr;
    QList<QVLayerView*> children = subviews();
    // The stable sort keeps sibling order among equal z values, and the reverse walk then asks the
    // topmost view first.
    std::stable_sort(children.begin(), children.end(),
                     [](QVLayerView* a, QVLayerView* b) { return a->zValue() < b->zValue(); });
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (QVLayerView* hit = (*it)->hitTest(local))
            return hit;
    return this;
}

QString QVLayerView::description() const
{
    return QStringLiteral("<%1: %2>").arg(QString::fromLatin1(metaObject()->className()))
        .arg(quintptr(this), 0, 16);
}

void QVLayerView::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!acceptsMouseInHierarchy()) {
        // An ignored press is offered by Qt to the item beneath. An accepted one makes this view
        // the mouse grabber, so the drag and release handlers below need no check of their own.
        event->ignore();
        return;
    }
    event->accept();
    if (event->button() == Qt::RightButton)
        rightMouseDown(event);
    else
        mouseDown(event);
}

void QVLayerView::mouseMoveEvent(QGraphicsSceneMouseEvent* event) { mouseDragged(event); }
void QVLayerView::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) { mouseUp(event); }

void QVLayerView::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    if (acceptsMouseInHierarchy())
        mouseEntered(event);
}

void QVLayerView::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    if (acceptsMouseInHierarchy())
        mouseExited(event);
}

void QVLayerView::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    if (acceptsMouseInHierarchy())
        mouseMoved(event);
}

// ---- drawing -----------------------------------------------------------------------

QPainterPath QVLayerView::shape() const
{
    QPainterPath path;
    const QRectF b = boundingRect();
    // A mask path wins over the corner radius. The result serves as fill area, as clip for
    // contents and border, and as the children's clip when that flag is set.
    if (m_maskPath)
        return *m_maskPath;
    const double r = presentationValue("cornerRadius").toDouble();
    if (r > 0)
        return QVRoundedRectPath(b, QVSMakeCornerRadii(r, r, r, r));
    path.addRect(b);
    return path;
}

void QVLayerView::drawContents(QPainter* painter)
{
    if (m_contents.isNull())
        return;
    const QRectF b = boundingRect();
    const QSizeF is = m_contents.size();
    if (is.isEmpty() || b.isEmpty())
        return;
    // A gravity that is not handled below stretches the image over the whole rectangle.
    QRectF target = b;
    if (m_gravity == QVContentsGravity::ResizeAspect || m_gravity == QVContentsGravity::ResizeAspectFill) {
        const double fx = b.width() / is.width(), fy = b.height() / is.height();
        // An image of 200 by 100 in a 100 by 100 view has factors 0.5 and 1. Fitting takes 0.5 and
        // draws 100 by 50 centred; filling takes 1 and draws 200 by 100, with the overhang removed
        // by the clip.
        const double f = m_gravity == QVContentsGravity::ResizeAspect ? std::min(fx, fy) : std::max(fx, fy);
        const QSizeF s(is.width() * f, is.height() * f);
        target = QRectF(b.center() - QPointF(s.width() / 2, s.height() / 2), s);
    } else if (m_gravity == QVContentsGravity::Center) {
        target = QRectF(b.center() - QPointF(is.width() / 2, is.height() / 2), is);
    }
    painter->save();
    painter->setClipPath(shape(), Qt::IntersectClip);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, m_contents);
    painter->restore();
}

void QVLayerView::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = shape();
    const QColor bg = presentationValue("backgroundColor").value<QColor>();
    if (bg.isValid() && bg.alpha() > 0)
        painter->fillPath(outline, bg);
    // The contents come after the background and before the border, so the border stays visible on
    // top of them.
    drawContents(painter);
    const double bw = presentationValue("borderWidth").toDouble();
    const QColor bc = presentationValue("borderColor").value<QColor>();
    if (bw > 0 && bc.isValid()) {
        // The border lies inside the bounds, as a layer's does.
        painter->save();
        painter->setClipPath(outline, Qt::IntersectClip);
        // A stroke is centred on the outline, and the clip removes its outer half. A border of 2
        // is therefore drawn with a pen of 4, which leaves 2 inside.
        QPen pen(bc, bw * 2);
        painter->strokePath(outline, pen);
        painter->restore();
    }
}

QImage QVLayerView::renderToImage(double scale)
{
    const QSizeF size = m_frame.size() * scale;
    // Partial pixels round up, so 10.2 units at scale 2 give 21 pixels. The minimum of 1 keeps the
    // image valid for an empty frame.
    QImage image(QSize(std::max(1, int(std::ceil(size.width()))), std::max(1, int(std::ceil(size.height())))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QVLayerView* root = rootView();
    std::unique_ptr<QGraphicsScene> temporary;
    // A tree outside any scene is put into a temporary one as a whole, since only a scene can
    // render it.
    if (!scene()) {
        temporary = std::make_unique<QGraphicsScene>();
        temporary->addItem(root);
    }
    // Only this view's subtree (over what its superviews paint): views beside
    // it or beside a superview, such as controls stacked above, stay out of
    // the picture. They are made transparent for the moment, not hidden, so
    // focus and hover stay as they are.
    std::vector<std::pair<QGraphicsItem*, qreal>> muted;
    auto mute = [&muted](QGraphicsItem* item) {
        muted.emplace_back(item, item->opacity());
        item->setOpacity(0);
    };
    // Walks from this view to its root and mutes the siblings at each level, but not the
    // superviews themselves.
    for (QGraphicsItem* item = this; item->parentItem(); item = item->parentItem())
        for (QGraphicsItem* sibling : item->parentItem()->childItems())
            if (sibling != item)
                mute(sibling);
    for (QGraphicsItem* top : scene()->items())
        if (!top->parentItem() && top != root)
            mute(top);
    {
        // The inner block ends the painter before the opacities are restored and the image is
        // returned.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The view's area is mapped to scene coordinates, so its place and the transforms above it
        // are accounted for.
        const QRectF source = mapRectToScene(QRectF(QPointF(0, 0), m_frame.size()));
        scene()->render(&painter, QRectF(QPointF(0, 0), size), source, Qt::IgnoreAspectRatio);
    }
    for (const auto& [item, opacity] : muted)
        item->setOpacity(opacity);
    // A scene deletes the items it still holds, so the root has to be taken out before the
    // temporary scene is destroyed.
    if (temporary)
        temporary->removeItem(root);
    return image;
}
