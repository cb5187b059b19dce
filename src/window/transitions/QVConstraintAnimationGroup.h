#pragma once

#include "ui/layout/QVLayoutConstraint.h"

#include <QPointer>

#include <vector>

class QVAnimationClock;

#include <functional>
#include <memory>

// A group of changes animated together on the animation clock: constraint
// constants and view alphas, from their values at the start to the targets,
// with the default timing. Stopping it early jumps to the targets and runs
// the completion, as the platform's groups end when replaced. Main thread only.
class QVConstraintAnimationGroup : public std::enable_shared_from_this<QVConstraintAnimationGroup> {
public:
    static std::shared_ptr<QVConstraintAnimationGroup> make(double duration) {
        return std::shared_ptr<QVConstraintAnimationGroup>(new QVConstraintAnimationGroup(duration));
    }
    ~QVConstraintAnimationGroup();

    void animateConstant(const QVLayoutConstraintRef& constraint, double to);
    void animateAlpha(QVLayerView* view, double to);
    // The view whose tree is laid out at every step.
    void setLayoutRoot(QVLayerView* root) { m_root = root; }
    void start(std::function<void()> completion);
    // Jumps to the end; the completion runs.
    void stop();
    bool isRunning() const { return m_observer != 0; }

private:
    explicit QVConstraintAnimationGroup(double duration) : m_duration(duration) {}
    void apply(double progress);
    void finish();

    struct ConstantChange {
        std::weak_ptr<QVLayoutConstraint> constraint;
        double from = 0, to = 0;
    };
    struct AlphaChange {
        QPointer<QVLayerView> view;
        double from = 0, to = 0;
    };
    double m_duration;
    double m_start = 0;
    std::vector<ConstantChange> m_constants;
    std::vector<AlphaChange> m_alphas;
    QPointer<QVLayerView> m_root;
    std::function<void()> m_completion;
    QVAnimationClock* m_clock = nullptr;
    int m_observer = 0;
};
