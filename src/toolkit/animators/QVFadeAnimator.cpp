/*
 * Fades views by adding one opacity animation to each under a key of the animator's own, with
 * itself as their delegate. Each stop is counted, and the last one triggers the clean-up:
 * animations off, final alphas set, finishing block called. A cancel takes the animations off
 * without setting final alphas or calling the block.
 */
#include "toolkit/animators/QVFadeAnimator.h"

namespace {
QList<QPointer<QVLayerView>> guarded(const QList<QVLayerView*>& views)
{
    QList<QPointer<QVLayerView>> out;
    for (QVLayerView* v : views)
        if (v)
            out.append(v);
    return out;
}
QList<QVLayerView*> alive(const QList<QPointer<QVLayerView>>& views)
{
    QList<QVLayerView*> out;
    for (const auto& v : views)
        if (v)
            out.append(v);
    return out;
}
// Numbers the keys, so two fades on the same view do not replace or remove each other's
// animations.
int g_nextFade = 1;
} // namespace

QVFadeAnimator::QVFadeAnimator(const QList<QVLayerView*>& viewsToShow, const QList<QVLayerView*>& viewsToHide)
    : m_show(guarded(viewsToShow)), m_hide(guarded(viewsToHide)), m_key(QStringLiteral("QVFadeAnimator.%1").arg(g_nextFade++))
{
}

QList<QVLayerView*> QVFadeAnimator::viewsToShow() const { return alive(m_show); }
QList<QVLayerView*> QVFadeAnimator::viewsToHide() const { return alive(m_hide); }

void QVFadeAnimator::actualAnimateWithDuration(double duration, std::function<void(bool)> finishing)
{
    m_finishing = std::move(finishing);
    m_finishedAnimationsCount = 0;
    m_animatedViewsCount = int(m_show.size() + m_hide.size());
    applyOpacityAnimationToViews(m_show, 1, duration);
    applyOpacityAnimationToViews(m_hide, 0, duration);
}

void QVFadeAnimator::applyOpacityAnimationToViews(const QList<QPointer<QVLayerView>>& views, double opacity,
                                                  double duration)
{
    const bool pureHide = opacity == 0 && m_show.isEmpty();
    const double to = pureHide ? 0.0 : m_fadeValue;
    std::shared_ptr<QVFadeAnimator> self = std::static_pointer_cast<QVFadeAnimator>(shared_from_this());
    for (const QPointer<QVLayerView>& view : views) {
        if (!view)
            continue;
        // With a fade value of 0.5, shown views go from 0 to 0.5 while hidden ones stay at 0.5. A
        // pure hide starts from the value on screen, so a view caught at 0.3 fades from there
        // without a jump.
        const double from = pureHide ? view->presentationValue("opacity").toDouble()
                                     : (opacity == 0 ? m_fadeValue : 0.0);
        view->setAlphaValue(from);
        auto a = QVBasicAnimation::animationWithKeyPath("opacity");
        a->setFromValue(from);
        a->setToValue(to);
        a->setDuration(duration);
        // An ended animation stays and holds its last value until all the others have ended too.
        a->setRemovedOnCompletion(false);
        a->setFillMode(QVFillMode::Forwards);
        a->setDelegate(self);
        view->addAnimation(a, m_key);
    }
}

void QVFadeAnimator::animationDidStop(QVBasicAnimation&, bool)
{
    if (isCancelled())
        return;
    // Interrupted animations count as ended too.
    if (++m_finishedAnimationsCount != m_animatedViewsCount)
        return;
    // Keep ourselves alive: removing our animations drops their hold on us.
    std::shared_ptr<QVAnimator> keep = shared_from_this();
    removeAllAnimations();
    double final = m_fadeValue;
    // The provider's value replaces the fade value for shown views only.
    if (auto* provider = dynamic_cast<QVLastAlphaValueProvider*>(m_provider.data()))
        if (auto v = provider->lastAlphaValue())
            final = float(*v);
    for (QVLayerView* v : viewsToShow())
        v->setAlphaValue(final);
    for (QVLayerView* v : viewsToHide())
        v->setAlphaValue(0);
    // Moved out and cleared before the call, so a block set during the call is not lost.
    if (auto finishing = std::move(m_finishing)) {
        m_finishing = nullptr;
        finishing(true);
    }
}

void QVFadeAnimator::cancel()
{
    std::shared_ptr<QVAnimator> keep = shared_from_this();
    // Sets the cancelled flag before the removal, so stops reported by it are ignored in
    // animationDidStop.
    QVAnimator::cancel();
    removeAllAnimations();
    m_finishing = nullptr;
}

void QVFadeAnimator::removeAllAnimations()
{
    for (const QPointer<QVLayerView>& view : m_show + m_hide)
        if (view && view->animationForKey(m_key))
            view->removeAnimationForKey(m_key);
}
