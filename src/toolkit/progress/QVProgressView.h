#pragma once

#include "foundation/QVCancellable.h"
#include "foundation/QVClock.h"
#include "toolkit/progress/QVProgressAnimatedBackgroundLayer.h"
#include "toolkit/views/QVView.h"

#include <functional>

// The stepped progress bar of the export screen: a thin rounded bar whose
// fill grows one part per finished step, each step animated over 3 s (the
// step that completes the bar over 1 s), showing 0.6 of a part more than is
// done. Behind the fill the sawtooth slides while the bar runs.
//
// A caller can wait for the fill to catch up: the block runs 0.1 s after the
// wait starts when nothing is updating, else when the last fill animation
// ends, and at the latest when the bar stops; it runs once. A new wait
// replaces the block still waiting. Main thread only.
class QVProgressView : public QVView {
    Q_OBJECT
public:
    // The clock drives the 0.1 s wait check and the sawtooth's ticks.
    explicit QVProgressView(QVClock& clock = defaultClock());
    static QVClock& defaultClock();

    void initialize() override;
    void layout() override;

    quint64 partsCount() const { return m_partsCount; }
    void setPartsCount(quint64 count);
    quint64 currentPart() const { return m_currentPart; }
    // A change lays the bar out on a later turn of the main thread.
    void setCurrentPart(quint64 part);
    bool isProgressStarted() const { return m_progressStarted; }
    bool isUpdating() const { return m_isUpdating; }
    qint64 animationCount() const { return m_animationCount; }

    void startAnimation();
    void stopAnimation();
    void waitEndAnimationWithCompletion(std::function<void()> completion);
    bool hasWaitingCompletion() const { return bool(m_completion); }
    // Back to idle with zero parts and the fill hidden.
    void prepareForReuse();

    QColor progressColor() const;
    void setProgressColor(const QColor& color);

    QVLayer* progressLayer() const { return m_progressLayer; }
    QVProgressAnimatedBackgroundLayer* animatedBackgroundLayer() const { return m_background; }

    static constexpr double kInset = 1;
    static constexpr double kStepDuration = 3.0;
    static constexpr double kLastStepDuration = 1.0;

private:
    void setIsUpdating(bool updating);
    void animationDone(quint64 generation);
    void resolveCompletion();
    void layoutSoon();

    QVClock& m_clock;
    quint64 m_partsCount = 0;
    quint64 m_currentPart = 0;
    bool m_progressStarted = false;
    bool m_isUpdating = false;
    qint64 m_animationCount = 0;
    // Fill animations started before a reuse belong to an older generation
    // and no longer count.
    quint64 m_generation = 0;
    std::function<void()> m_completion;
    QVCancellable m_waitCheck;
    bool m_waitCheckPending = false;
    QVLayer* m_progressLayer = nullptr;
    QVProgressAnimatedBackgroundLayer* m_background = nullptr;
};
