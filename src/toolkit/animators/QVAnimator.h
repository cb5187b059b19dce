#pragma once

#include <functional>
#include <memory>

// The animation hooks a subclass supplies; all optional.
class QVAnimatable {
public:
    virtual ~QVAnimatable() = default;
    virtual double defaultDuration() const { return 0.5; }
    // Runs the animation for the duration and calls finishing once, at its end.
    virtual void actualAnimateWithDuration(double, std::function<void(bool finished)>) {}
    virtual void actualCancel() {}
};

// A cancellable animation with a completion. Made as a shared object
// (std::make_shared) so that its finishing block can hold it weakly.
// Main thread only; completions run on it.
class QVAnimator : public QVAnimatable, public std::enable_shared_from_this<QVAnimator> {
public:
    using Completion = std::function<void(bool finished)>;

    bool isAnimating() const { return m_animating; }
    bool isCancelled() const { return m_cancelled; }
    const Completion& completion() const { return m_completion; }

    void animateWithDuration(double duration, Completion completion);
    void animateWithDefaultDurationAndCompletion(Completion completion);
    // The caller's completion never runs after a cancel.
    virtual void cancel();

protected:
    void onBegin();
    void onFinish();

private:
    bool m_animating = false;
    bool m_cancelled = false;
    Completion m_completion;
};
