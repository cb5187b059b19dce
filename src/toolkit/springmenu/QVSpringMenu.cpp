/*
 * Runs the switch between a menu's two sizes and keeps its content in step. switchExpanded asks
 * for permission, announces the change, lets a hook prepare the record in m_springParams and
 * starts the size spring, whose end flips m_expanded and calls the finishing hooks. Size changes
 * made through setFrame are reported to onDidAnimateToFrame. The container subclass supplies the
 * sizes, copies each reported size into its content view's constraints and settles them on the
 * final size when a switch ends.
 */
#include "toolkit/springmenu/QVSpringMenu.h"

#include "foundation/QVNotificationCenter.h"
#include "toolkit/spring/QVViewSpringHelpers.h"
#include "ui/layout/QVLayoutHelpers.h"

#include <QGuiApplication>

void QVSpringMenu::initialize()
{
    QVScalableSpringView::initialize();
    const QPointF anchor = menuAnchor();
    clickParams()->setAnchor(anchor);
    originalParams()->setAnchor(anchor);
    m_initialized = true;
}

void QVSpringMenu::addSubviews()
{
    QVScalableSpringView::addSubviews();
    addSubview(contentView());
}

QVView* QVSpringMenu::contentView()
{
    if (!m_contentView) {
        m_contentView = QVMakeView<QVView>();
        m_contentView->setBackgroundColor(Qt::transparent);
        m_contentView->setMasksToBounds(true);
        m_contentView->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    return m_contentView;
}

void QVSpringMenu::setDelegate(QVSpringMenuDelegate* delegate)
{
    m_menuDelegate.reset(delegate);
    QVScalableSpringView::setDelegate(delegate);
}

QPointF QVSpringMenu::menuAnchor() const
{
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QPointF(0, 0) : QPointF(1, 0);
}

bool QVSpringMenu::shouldStartAnimation() const
{
    QVSpringMenuDelegate* d = delegate();
    // The delegate is asked first, even during a running switch, and a yes from it does not lift
    // the m_animating refusal below.
    if (d && d->respondsToShouldStartAnimation() && !d->springMenuShouldStartAnimation(const_cast<QVSpringMenu*>(this)))
        return false;
    return !m_animating;
}

void QVSpringMenu::actualClickAnimation(const std::shared_ptr<QVSpringSizeScaleParams>& params)
{
    QVScalableSpringView::actualClickAnimation(params);
    if (!m_expanded)
        QVAnimateProportionallyCornersWithSizeScale(this, params);
}

void QVSpringMenu::onWillBeginExpanding()
{
    auto params = QVSpringSizeParams::defaultParams();
    // The size comes from the click record, not from the current frame, and onWillBeginCollapsing
    // later reads it back as the size to return to.
    params->setOriginalSize(clickParams()->originalSize());
    params->setTargetSize(contentSizeForState(true));
    params->setAnchor(menuAnchor());
    m_springParams = params;
}

void QVSpringMenu::onWillBeginCollapsing()
{
    // Back to the size the menu had before it expanded, from where it is now.
    const QSizeF before = m_springParams ? m_springParams->originalSize() : contentSizeForState(false);
    auto params = m_springParams ? QVCopySpringParams(m_springParams) : QVSpringSizeParams::defaultParams();
    // The two sizes swap roles: a record from 44 × 44 to 465 × 200 becomes one from the current
    // frame back to 44 × 44. The next expansion builds a new record, so the swap does not carry
    // over.
    params->setOriginalSize(frame().size());
    params->setTargetSize(before);
    params->resetSpringEffect();
    m_springParams = params;
}

void QVSpringMenu::onDidAnimateToFrame(const QRectF&)
{
    if (QVSpringMenuDelegate* d = delegate())
        d->springMenuDidAnimateToFrame(this, frame());
}

void QVSpringMenu::setFrame(const QRectF& newFrame)
{
    const QSizeF before = frame().size();
    QVScalableSpringView::setFrame(newFrame);
    // The bounds observation starts once the menu is set up, as it does after initialize.
    if (m_initialized && frame().size() != before)
        onDidAnimateToFrame(bounds());
}

void QVSpringMenu::switchExpanded(std::function<void(bool)> completion)
{
    if (!shouldStartAnimation())
        return;
    QPointer<QVSpringMenu> self(this);
    cancelClickAnimation();
    if (QVSpringMenuDelegate* d = delegate())
        d->springMenuWillBeginAnimating(this);
    // The delegate may have destroyed the menu; the same holds after the notification and after
    // the finishing calls.
    if (!self)
        return;
    QVNotificationCenter::defaultCenter().post(QString::fromLatin1(QVSpringViewWillChangeState),
                                               QVariant::fromValue<QObject*>(this));
    if (!self)
        return;
    // m_expanded still has its old value here, so true means the menu is about to collapse. The
    // hook must leave a record in m_springParams, since the spring below uses it.
    m_expanded ? onWillBeginCollapsing() : onWillBeginExpanding();
    m_animating = true;
    // Held by the callback, so the end size is read from the record that started the spring even
    // if setSpringParams installs another one meanwhile.
    auto params = m_springParams;
    QVAnimateSpringSize(this, params, [self, params, completion](bool) {
        if (!self)
            return;
        // Lands on the exact target size; when that differs from the last step, setFrame reports
        // one more size change while m_expanded is still old.
        self->setFrame(QRectF(self->frame().topLeft(), params->targetSize()));
        self->m_expanded = !self->m_expanded;
        if (QVSpringMenuDelegate* d = self->delegate())
            d->springMenuDidFinishAnimating(self);
        if (!self)
            return;
        // Cleared only after the delegate call, so a switch requested from
        // springMenuDidFinishAnimating is refused, while the hooks and the completion may start
        // the next one.
        self->m_animating = false;
        self->m_expanded ? self->onDidFinishExpanding() : self->onDidFinishCollapsing();
        if (self && completion)
            completion(self->m_expanded);
    });
}

// ---- QVHorizontalRoundedSpringContainer ----------------------------------------

void QVHorizontalRoundedSpringContainer::initialize()
{
    QVSpringMenu::initialize();
    // expandedHeight is not set here and starts at 0, so the owner has to give a height before the
    // panel expands.
    m_expandedWidth = 465;
    contentView()->setUserInteractionEnabled(false);
    setRoundsCornersToFitHeight(true);
    clickParams()->setScale(1.0);
}

void QVHorizontalRoundedSpringContainer::setupLayoutConstraints()
{
    QVSpringMenu::setupLayoutConstraints();
    const QSizeF size = intrinsicContentSize();
    QVPinEdgesToSuperview(contentView());
    const QList<QVLayoutConstraintRef> fixed = QVSetFixedSize(contentView(), size);
    m_widthC = fixed.value(0);
    m_heightC = fixed.value(1);
}

QPointF QVHorizontalRoundedSpringContainer::menuAnchor() const
{
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QPointF(1, 0) : QPointF(0, 0);
}

QSizeF QVHorizontalRoundedSpringContainer::contentSizeForState(bool expanded) const
{
    return expanded ? QSizeF(double(m_expandedWidth), double(m_expandedHeight)) : QSizeF(44, 44);
}

void QVHorizontalRoundedSpringContainer::onWillBeginExpanding()
{
    QVSpringMenu::onWillBeginExpanding();
    // Only after the base call, which creates the record this speed belongs to.
    springParams()->setSpeed(20);
}

void QVHorizontalRoundedSpringContainer::onWillBeginCollapsing()
{
    QVSpringMenu::onWillBeginCollapsing();
    contentView()->setUserInteractionEnabled(false);
    springParams()->setSpeed(30);
}

void QVHorizontalRoundedSpringContainer::onDidAnimateToFrame(const QRectF& bounds)
{
    // Null until setupLayoutConstraints has run, and a size change may come before that.
    if (m_widthC)
        m_widthC->setConstant(bounds.width());
    if (m_heightC)
        m_heightC->setConstant(bounds.height());
    QVSpringMenu::onDidAnimateToFrame(bounds);
}

void QVHorizontalRoundedSpringContainer::onDidFinishExpanding()
{
    contentView()->setUserInteractionEnabled(true);
    updateContentSize();
}

void QVHorizontalRoundedSpringContainer::onDidFinishCollapsing()
{
    updateContentSize();
}

// intrinsicContentSize follows m_expanded, which is flipped before the finishing hooks run, so
// this picks 44 × 44 after a collapse and the expanded size after an expansion. The setters for
// the expanded size only store a number; call this to apply it to an open panel.
void QVHorizontalRoundedSpringContainer::updateContentSize()
{
    const QSizeF size = intrinsicContentSize();
    if (m_widthC)
        m_widthC->setConstant(size.width());
    if (m_heightC)
        m_heightC->setConstant(size.height());
}

void QVHorizontalRoundedSpringContainer::addContentWithFitToSize(QVLayerView* view)
{
    if (!view)
        return;
    QVView* content = contentView();
    content->addSubview(view);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    const QMap<QString, QVLayerView*> views{{QStringLiteral("view"), view}};
    content->addConstraints(QVLayoutConstraint::constraintsWithVisualFormat("|-0-[view]-0-|", {}, views));
    content->addConstraints(QVLayoutConstraint::constraintsWithVisualFormat("V:|-0-[view]-0-|", {}, views));
}

// Only the centre is fixed, so the view's size has to come from elsewhere.
void QVHorizontalRoundedSpringContainer::addContentWithAlignCenter(QVLayerView* view, double xShift, double yShift)
{
    if (!view)
        return;
    QVView* content = contentView();
    content->addSubview(view);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    using A = QVLayoutAttribute;
    content->addConstraint(QVLayoutConstraint::constraintWithItem(view, A::CenterX, QVLayoutRelation::Equal, content,
                                                                  A::CenterX, 1, xShift));
    content->addConstraint(QVLayoutConstraint::constraintWithItem(view, A::CenterY, QVLayoutRelation::Equal, content,
                                                                  A::CenterY, 1, yShift));
}

// Takes out whatever sits in the content view, whichever method added it; the content view itself
// stays in place.
void QVHorizontalRoundedSpringContainer::removeContent()
{
    for (QVLayerView* child : contentView()->subviews())
        child->removeFromSuperview();
}

void QVHorizontalRoundedSpringContainer::updateContentWithFitToSize(QVLayerView* view)
{
    if (view && view->superview() == this)
        return;
    removeContent();
    addContentWithFitToSize(view);
}
