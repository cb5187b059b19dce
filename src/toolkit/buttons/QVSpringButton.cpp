/*
 * Turns pointer and window events into spring animations on the button, its title, its icon and
 * its corners. Hover changes pass through setHovering, which ignores repeats and changes while
 * tracking is off. A press runs from mouseDown through the tracking loop to a release spring,
 * whose end clears the press flag and sends the action if the release was inside. The keys of the
 * running hover and click springs are kept so that a new look can cancel the one before it.
 */
#include "toolkit/buttons/QVSpringButton.h"

#include "foundation/QVDispatchOnMainThread.h"
#include "services/QVServiceAdditions.h"
#include "toolkit/spring/QVViewSpringHelpers.h"
#include "toolkit/views/QVViewExtensions.h"
#include "ui/text/QVFontFactory.h"
#include "ui/window/QVWindow.h"

QVSpringButton::~QVSpringButton()
{
    removeObserversForWindow();
}

void QVSpringButton::initialize()
{
    QVTitledButton::initialize();
    m_tracksHovering = true;
    m_hoverEnabled = true;
    // With these scales a button of 100 by 40 grows to 110 by 44 under the pointer and goes back
    // to 100 by 40 when pressed.
    m_hoverParams = QVSpringSizeScaleParams::paramsWithScale(1.1, 15, 10);
    m_clickParams = QVSpringSizeScaleParams::paramsWithScale(1.0, 25, 10);
    setMouseDownCanMoveWindow(false);
    addTrackingArea();
}

std::shared_ptr<QVSpringSizeScaleParams> QVSpringButton::hoverParams()
{
    if (!m_hoverParams)
        m_hoverParams = QVSpringSizeScaleParams::defaultParams();
    return m_hoverParams;
}

std::shared_ptr<QVSpringSizeScaleParams> QVSpringButton::clickParams()
{
    if (!m_clickParams) {
        m_clickParams = QVSpringSizeScaleParams::defaultParams();
        m_clickParams->setScale(1.0);
    }
    return m_clickParams;
}

std::shared_ptr<QVSpringSizeScaleParams> QVSpringButton::initialParams()
{
    if (!m_initialParams) {
        // Copied because the scale is changed next, and on a shared record that would take away
        // the hover growth. Once made, the copy does not follow a later setHoverParams.
        m_initialParams = m_hoverParams ? QVCopySpringParams(m_hoverParams) : QVSpringSizeScaleParams::defaultParams();
        m_initialParams->setScale(1.0);
    }
    return m_initialParams;
}

void QVSpringButton::setAnchor(const QPointF& anchor)
{
    if (anchor == m_anchor)
        return;
    m_anchor = anchor;
    initialParams()->setAnchor(anchor);
    clickParams()->setAnchor(anchor);
    hoverParams()->setAnchor(anchor);
}

void QVSpringButton::onViewFrameChanged()
{
    QVTitledButton::onViewFrameChanged();
    // The size the owner or the layout gave, not a spring's step: the looks
    // scale the button's own size.
    const QSizeF size = assignedFrame().size();
    // If a size in mid-spring were taken, the scale would build up: a width of 100 caught at 110
    // would next grow to 121.
    clickParams()->setOriginalSize(size);
    hoverParams()->setOriginalSize(size);
    initialParams()->setOriginalSize(size);
    addTrackingArea();
    QVCenterAnchorPointIfNeeded(titleLabel());
}

void QVSpringButton::addTrackingArea()
{
    // The old area goes first, so resizing does not pile up areas of earlier sizes.
    m_areas.remove(m_trackingArea);
    m_trackingArea = m_areas.add(bounds(), QVTrackingMouseEnteredAndExited | QVTrackingActiveAlways);
}

void QVSpringButton::mouseEntered(QGraphicsSceneHoverEvent* event)
{
    QVTitledButton::mouseEntered(event);
    updateHover(true);
}

void QVSpringButton::mouseExited(QGraphicsSceneHoverEvent* event)
{
    QVTitledButton::mouseExited(event);
    updateHover(false);
}

void QVSpringButton::updateHover(bool hovering)
{
    // With hover disabled the look stays as it is, but window dragging below is still switched.
    if (m_hoverEnabled)
        setHovering(hovering);
    // The window must not move while the pointer is over the button.
    setMouseDownCanMoveWindow(!hovering);
}

void QVSpringButton::setHovering(bool hovering)
{
    if (!m_tracksHovering || hovering == m_hovering)
        return;
    m_hovering = hovering;
    animateToHover(hovering);
}

bool QVSpringButton::cancelAnimationInNeededForKey(QString& key)
{
    if (key.isEmpty())
        return false;
    // The argument is the member key itself. It is copied and cleared before the removal, so an
    // end block that runs inside the removal no longer finds its key there.
    const QString k = key;
    key.clear();
    QVRemoveSpringAnimationForKey(this, k);
    return true;
}

QString QVSpringButton::applyParams(const std::shared_ptr<QVSpringSizeScaleParams>& params, std::function<void()> ended)
{
    // A press or hover can come before the first layout pass has told the records.
    params->setOriginalSize(assignedFrame().size());
    // Only the button's own scale spring reports the end; the title, icon and corner springs run
    // with the same record but without a callback.
    const QString key = QVAnimateSpringScale(this, params, [ended](bool) {
        if (ended)
            ended();
    });
    QVAnimateProportionallySizeScaleAndCentering(titleLabel(), params);
    QVAnimateProportionallySizeScale(iconView(), params);
    QVAnimateProportionallyCornersWithSizeScale(this, params);
    return key;
}

void QVSpringButton::animateToHover(bool hovering)
{
    cancelHoverAnimationInNeeded();
    const auto params = hovering ? (m_hoverEnabled ? hoverParams() : clickParams()) : initialParams();
    QPointer<QVSpringButton> self(this);
    // Shared with the end block, because the block has to exist before applyParams can answer the
    // key. The block compares keys so that an old spring's end does not clear the key of a newer
    // one.
    auto key = std::make_shared<QString>();
    *key = applyParams(params, [self, key] {
        if (self && self->m_hoverKey == *key)
            self->m_hoverKey.clear();
    });
    // A spring that has already ended is no longer in the engine. Storing its key would leave it
    // set, since the block that clears it has already run.
    m_hoverKey = QVSpringEngine::animationForKey(this, *key) ? *key : QString();
}

void QVSpringButton::performClickAnimation(bool pressed, std::function<void()> completion)
{
    cancelHoverAnimationInNeeded();
    // On a quick click the press spring may still be running; it is cut short here and the release
    // spring takes over.
    cancelClickAnimationInNeeded();
    const auto params = pressed ? clickParams() : (m_hoverEnabled ? hoverParams() : initialParams());
    QPointer<QVSpringButton> self(this);
    auto key = std::make_shared<QString>();
    *key = applyParams(params, [self, key, completion] {
        // Finished or not, the key goes and then the completion runs.
        if (self && self->m_clickKey == *key)
            self->m_clickKey.clear();
        if (completion)
            completion();
    });
    // The same check as for hover; a stale key here would keep mouseDown from starting its press
    // spring.
    m_clickKey = QVSpringEngine::animationForKey(this, *key) ? *key : QString();
}

void QVSpringButton::sendActionToTarget()
{
    QPointer<QVSpringButton> self(this);
    QVDispatchAsyncMain([self] {
        // Checked when the turn comes, not at the release, so a button deleted or disabled in
        // between, or one whose target was cleared, sends nothing.
        if (self && self->userInteractionEnabled() && self->target() && !self->action().isEmpty())
            QVPerformSelector(self->target(), self->action().constData(), self);
    });
}

void QVSpringButton::mouseDown(QGraphicsSceneMouseEvent*)
{
    // Until the release spring has ended, a new press does nothing.
    if (m_pressInProgress)
        return;
    // A click spring started by a direct call to performClickAnimation may still be running; the
    // press then goes on without a spring of its own.
    if (m_clickKey.isEmpty())
        performClickAnimation(true);
    m_pressInProgress = true;
    QPointer<QVSpringButton> self(this);
    // The first block follows drags and the second handles the release; mouseDragged, mouseUp and
    // ungrabMouseEvent pass their events on to the loop.
    m_loop.run(
        [self](QGraphicsSceneMouseEvent* e) {
            if (!self)
                return;
            const bool inside = QVIsMouseLocationWithinView(self, e->scenePos());
            self->setHovering(self->m_hoverEnabled ? !inside : inside);
        },
        [self](QGraphicsSceneMouseEvent* e) {
            if (!self)
                return;
            const bool inside = QVIsMouseLocationWithinView(self, e->scenePos());
            // Whether the pointer was inside is settled at the release, so moving away while the
            // spring runs does not stop the action.
            self->performClickAnimation(false, [self, inside] {
                if (!self)
                    return;
                self->m_pressInProgress = false;
                if (inside)
                    self->sendActionToTarget();
            });
        });
}

void QVSpringButton::mouseDragged(QGraphicsSceneMouseEvent* event)
{
    if (!m_loop.handleDragged(event))
        QVTitledButton::mouseDragged(event);
}

void QVSpringButton::mouseUp(QGraphicsSceneMouseEvent* event)
{
    if (!m_loop.handleMouseUp(event))
        QVTitledButton::mouseUp(event);
}

void QVSpringButton::ungrabMouseEvent(QEvent* event)
{
    QVTitledButton::ungrabMouseEvent(event);
    // Without this a lost grab would leave the press flag set, and mouseDown would turn away later
    // presses.
    m_loop.handleGrabLost();
}

void QVSpringButton::removeObserversForWindow()
{
    for (const auto& c : m_windowConnections)
        QObject::disconnect(c);
    m_windowConnections.clear();
}

void QVSpringButton::viewWillMoveToWindow(QVWindow* window)
{
    removeObserversForWindow();
    QVTitledButton::viewWillMoveToWindow(window);
    // A button taken out of its window may get no exit event, so the hover look is ended here.
    if (!window)
        updateHover(false);
}

void QVSpringButton::viewDidMoveToWindow()
{
    QVTitledButton::viewDidMoveToWindow();
    QVWindow* w = window();
    if (!w)
        return;
    // Dropped again before connecting, so a repeated call does not leave each handler connected
    // twice.
    removeObserversForWindow();
    m_windowConnections.append(connect(w, &QVWindow::didResignKey, this, &QVSpringButton::handleWindowDidResignKey));
    m_windowConnections.append(connect(w, &QVWindow::didBecomeKey, this, &QVSpringButton::handleWindowDidBecomeKey));
}

void QVSpringButton::handleWindowDidResignKey()
{
    // Freezes the hover state while the window is not key: a button that was hovering keeps that
    // look even if the pointer leaves.
    m_tracksHovering = false;
}

void QVSpringButton::handleWindowDidBecomeKey()
{
    // Tracking must be on before the reset, or setHovering would return early and a hover look
    // kept since the window lost key would stay.
    m_tracksHovering = true;
    setHovering(false);
}

void QVRoundedSpringButton::initialize()
{
    QVSpringButton::initialize();
    setRoundsCornersToFitHeight(true);
}

QVRoundedSpringButton* QVRoundedSpringButton::roundedSpringButtonWithTitle(const QString& title, const QFont& font,
                                                                           const QColor& textColor,
                                                                           const QColor& bgColor, QObject* target,
                                                                           const QByteArray& action)
{
    auto* button = QVMakeView<QVRoundedSpringButton>();
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    button->setTitle(title);
    // Only the name and size are taken from the font; other settings, such as an underline, are
    // not carried over.
    button->setFontName(QVFontFactory::nameOfFont(font));
    button->setFontSize(QVFontFactory::sizeOfFont(font));
    button->setFontColor(textColor);
    button->setBackgroundColor(bgColor);
    button->setTarget(target);
    button->setAction(action);
    return button;
}
