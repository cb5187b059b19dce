/*
 * Turns the part counters into a fill width and keeps track of whether the fill is still catching
 * up. The part setters record a number and ask for a layout; layout either starts a fill animation
 * or sets an empty fill at once. Each animation raises m_animationCount, and its end comes back
 * through animationDone, which may release the waiting block. m_isUpdating, the count and the
 * pending 0.1 s check together decide when that block runs.
 */
#include "toolkit/progress/QVProgressView.h"

#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVSystemClock.h"
#include "services/QVRunNoAnimationBlock.h"

#include <algorithm>
#include <chrono>
#include <cmath>

QVClock& QVProgressView::defaultClock()
{
    return QVSystemClock::mainThreadClock();
}

QVProgressView::QVProgressView(QVClock& clock) : m_clock(clock) {}

void QVProgressView::initialize()
{
    QVView::initialize();
    m_background = new QVProgressAnimatedBackgroundLayer(m_clock, this);
    m_background->setZPosition(-10);
    m_progressLayer = new QVLayer(this);
    m_progressLayer->setImplicitActionsEnabled(false);
    m_progressLayer->setLayerBackgroundColor(Qt::white);
}

// The colour has no field of its own: it lives in the fill layer, so reading or setting it needs
// initialize to have run.
QColor QVProgressView::progressColor() const
{
    return m_progressLayer->layerBackgroundColor();
}

void QVProgressView::setProgressColor(const QColor& color)
{
    m_progressLayer->setLayerBackgroundColor(color);
}

void QVProgressView::setPartsCount(quint64 count)
{
    m_partsCount = count;
    setNeedsLayout(true);
}

void QVProgressView::setCurrentPart(quint64 part)
{
    if (part == m_currentPart)
        return;
    // Marked before the layout is queued, so a wait check that fires in between sees an update
    // under way and keeps its block.
    setIsUpdating(true);
    m_currentPart = part;
    layoutSoon();
}

void QVProgressView::layoutSoon()
{
    QPointer<QVProgressView> self(this);
    QVDispatchAsyncMain([self] {
        if (!self)
            return;
        self->setNeedsLayout(true);
        self->layoutSubtreeIfNeeded();
    });
}

void QVProgressView::startAnimation()
{
    m_background->startAnimation();
    QPointer<QVProgressView> self(this);
    QVDispatchAsyncMain([self] {
        if (!self)
            return;
        self->m_progressStarted = true;
        self->setNeedsLayout(true);
        self->layoutSubtreeIfNeeded();
    });
}

void QVProgressView::stopAnimation()
{
    m_progressStarted = false;
    setIsUpdating(false);
    m_background->stopAnimation();
    // A waiting owner is not left hanging once the bar stops.
    resolveCompletion();
}

void QVProgressView::waitEndAnimationWithCompletion(std::function<void()> completion)
{
    m_completion = std::move(completion);
    m_waitCheck.cancel();
    QPointer<QVProgressView> self(this);
    m_waitCheckPending = true;
    m_waitCheck = m_clock.schedule(std::chrono::milliseconds(100), [self] {
        if (!self)
            return;
        self->m_waitCheckPending = false;
        if (!self->m_isUpdating)
            self->resolveCompletion();
    });
}

void QVProgressView::resolveCompletion()
{
    if (!m_completion)
        return;
    // Emptied before the call, so the block runs once and may itself register a new wait without
    // having it wiped afterwards.
    auto completion = std::move(m_completion);
    m_completion = nullptr;
    completion();
}

void QVProgressView::prepareForReuse()
{
    m_progressLayer->setHidden(true);
    m_progressStarted = false;
    m_partsCount = 0;
    setCurrentPart(0);
    m_animationCount = 0;
    // Together with the zeroed count this makes late ends of earlier fills drop out in
    // animationDone; the layout below then finds zero parts and takes the branch without a fill.
    ++m_generation;
    setNeedsLayout(true);
    layoutSubtreeIfNeeded();
}

// A request for false is granted only when no fill is counted: with m_animationCount at 2 the flag
// stays true, and the animationDone that brings the count to 0 clears it.
void QVProgressView::setIsUpdating(bool updating)
{
    if (updating != m_isUpdating)
        m_isUpdating = updating || m_animationCount != 0;
}

void QVProgressView::animationDone(quint64 generation)
{
    if (generation != m_generation)
        return;
    m_animationCount = std::max<qint64>(0, m_animationCount - 1);
    setIsUpdating(false);
    if (m_animationCount == 0)
        resolveCompletion();
}

void QVProgressView::layout()
{
    QVView::layout();
    const QRectF r = bounds().adjusted(kInset, kInset, -kInset, -kInset);
    m_background->layoutWithFrame(r);
    const quint64 step = std::min(m_partsCount, m_currentPart);
    QVRunNoAnimationBlock([&] { m_progressLayer->setLayerCornerRadius(r.height() * 0.5); });

    if (m_partsCount > 0 && m_progressStarted) {
        const double part = r.width() / double(m_partsCount);
        // With 5 parts in 200 points, step 2 gives 2.6 × 40 = 104; step 5 would give 224 and is
        // capped at 200.
        const double w = std::min(r.width(), std::round((double(step) + 0.6) * part));
        m_progressLayer->setHidden(false);
        ++m_animationCount;
        const double duration = step == m_partsCount ? kLastStepDuration : kStepDuration;
        const QRectF fill(r.x(), r.y(), w, r.height());
        QPointer<QVProgressView> self(this);
        const quint64 generation = m_generation;
        QVAnimationContext::runAnimationGroup(
            duration, QVTimingFunction::defaultTiming(),
            [&] {
                // Size and centre animate together, which holds the left edge at r.x() while the
                // width grows.
                m_progressLayer->animateLayerValue("bounds.size", fill.size());
                m_progressLayer->animateLayerValue("position", fill.center());
            },
            [self, generation] {
                if (self)
                    self->animationDone(generation);
            });
        return;
    }
    QVRunNoAnimationBlock([&] { m_progressLayer->setFrame(QRectF(r.x(), r.y(), 0, r.height())); });
    // No fill animation starts, so nothing else would end the update.
    setIsUpdating(false);
    // A pending 0.1 s check resolves the wait itself; after it, resolve here.
    if (!m_isUpdating && !m_waitCheckPending)
        resolveCompletion();
}
