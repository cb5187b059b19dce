/*
 * Runs the press feedback of a clickable view. mouseDown() starts the shrink spring and a tracking
 * loop; pointer moves go through setShrunk(), and a release inside the view ends in
 * onClickReleased(). Both directions pass through animateClickParams() to actualClickAnimation(),
 * which cancels the running spring before it starts the next. m_clickAnimationKey ties these steps
 * together: it names the current press spring and is empty when none runs.
 */
#include "toolkit/tracking/QVScalableSpringView.h"

#include "toolkit/spring/QVViewSpringHelpers.h"
#include "toolkit/views/QVViewExtensions.h"

void QVScalableSpringView::initialize()
{
    QVMouseEventTrackingView::initialize();
    m_clickParams = QVSpringSizeScaleParams::paramsWithScale(0.9, 10, 10);
    m_originalParams = QVSpringSizeScaleParams::paramsWithScale(1.0, 10, 10);
}

// Scaling the assigned size stops presses from compounding: if a view 100 wide were measured in
// mid-press at 90, the next 0.9 would aim at 81 and the release at 90. Either record can be null,
// since the setters accept that and a layout may come before initialize().
void QVScalableSpringView::onViewFrameChanged()
{
    QVMouseEventTrackingView::onViewFrameChanged();
    // The size the owner or the layout gave, not a spring's step in between.
    const QSizeF size = assignedFrame().size();
    if (m_clickParams)
        m_clickParams->setOriginalSize(size);
    if (m_originalParams)
        m_originalParams->setOriginalSize(size);
}

void QVScalableSpringView::setShrunk(bool shrunk)
{
    // The loop reports each pointer move, so only a change of state, at the view's edge, may start
    // a spring.
    if (shrunk == m_shrunk)
        return;
    m_shrunk = shrunk;
    animateClick(shrunk);
}

void QVScalableSpringView::animateClick(bool pressed)
{
    animateClickParams(pressed ? m_clickParams : m_originalParams);
}

void QVScalableSpringView::animateClickParams(const std::shared_ptr<QVSpringSizeScaleParams>& params)
{
    if (params && shouldAnimateClick())
        actualClickAnimation(params);
}

void QVScalableSpringView::actualClickAnimation(const std::shared_ptr<QVSpringSizeScaleParams>& params)
{
    // Two springs at once would both drive the view's size, so the old one goes first.
    cancelClickAnimation();
    // A press can come before the first layout pass has told the records.
    params->setOriginalSize(assignedFrame().size());
    QPointer<QVScalableSpringView> self(this);
    // The completion needs a key that exists only once the call below returns, so both share one
    // string that is filled in afterwards.
    auto key = std::make_shared<QString>();
    *key = QVAnimateSpringScale(this, params, [self, key](bool) {
        // Only this spring's own key: a newer press spring keeps its key.
        if (self && self->m_clickAnimationKey == *key)
            self->m_clickAnimationKey.clear();
    });
    // A spring refused at once has already ended.
    m_clickAnimationKey = QVSpringEngine::animationForKey(this, *key) ? *key : QString();
}

void QVScalableSpringView::cancelClickAnimation()
{
    if (!shouldAnimateClick() || m_clickAnimationKey.isEmpty())
        return;
    // The field is emptied before the removal, so a completion triggered by it no longer matches
    // and leaves the field alone.
    const QString key = m_clickAnimationKey;
    m_clickAnimationKey.clear();
    QVRemoveSpringAnimationForKey(this, key);
}

void QVScalableSpringView::mouseDown(QGraphicsSceneMouseEvent*)
{
    // Set directly and not through setShrunk(), whose early return would swallow the animation if
    // the view still counted as shrunk from an earlier press.
    m_shrunk = true;
    animateClick(true);
    // The callbacks outlive this call's local state and may find the view deleted, hence the
    // guarded pointer in each.
    QPointer<QVScalableSpringView> self(this);
    trackingLoop().run(
        [self](QGraphicsSceneMouseEvent* e) {
            if (self)
                self->setShrunk(QVIsMouseLocationWithinView(self, e->scenePos()));
        },
        [self](QGraphicsSceneMouseEvent* e) {
            if (self && QVIsMouseLocationWithinView(self, e->scenePos()))
                self->onClickReleased();
        });
}
