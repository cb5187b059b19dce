/*
 * Runs an animation through the subclass's hooks, marking it as running first and handing over a
 * block that resets the state and then calls the completion.
 */
#include "toolkit/animators/QVAnimator.h"

void QVAnimator::animateWithDuration(double duration, Completion completion)
{
    m_completion = completion;
    onBegin();
    // Held weakly because a subclass may store the block in itself, which with a strong hold would
    // never be freed.
    std::weak_ptr<QVAnimator> weak = weak_from_this();
    auto finishing = [weak, completion](bool finished) {
        auto self = weak.lock();
        if (self)
            self->onFinish();
        if (completion)
            completion(finished);
        if (self)
            self->m_completion = nullptr;
    };
    actualAnimateWithDuration(duration, finishing);
}

void QVAnimator::animateWithDefaultDurationAndCompletion(Completion completion)
{
    animateWithDuration(defaultDuration(), std::move(completion));
}

void QVAnimator::cancel()
{
    m_cancelled = true;
    m_completion = nullptr;
    actualCancel();
}

void QVAnimator::onBegin()
{
    m_animating = true;
    m_cancelled = false;
}

void QVAnimator::onFinish()
{
    m_animating = false;
}
