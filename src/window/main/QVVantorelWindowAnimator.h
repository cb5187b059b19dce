#pragma once

#include <QPointer>
#include <QRectF>

#include <functional>

class QVAnimationClock;
class QVVantorelWindow;

// Animates the main window's frame frame by frame on the animation clock
// (the display's ticks, or a test's manual clock): at each tick the frame
// moves n/N of the way from the start frame to the target size, centred on
// the visible frame of the window's screen. Replacing or dropping the
// animator stops it: no callback runs afterwards. Main thread only.
class QVVantorelWindowAnimator {
public:
    using Progress = std::function<void(double elapsed, const QRectF& rect)>;
    using Completion = std::function<void()>;

    explicit QVVantorelWindowAnimator(QVVantorelWindow* window);
    ~QVVantorelWindowAnimator();
    QVVantorelWindowAnimator(const QVVantorelWindowAnimator&) = delete;
    QVVantorelWindowAnimator& operator=(const QVVantorelWindowAnimator&) = delete;

    void animateFrame(const QRectF& target, double duration, Progress progress, Completion completion);
    void stopDisplayLink();
    bool isRunning() const { return m_tickObserver != 0; }

    double frameRate() const { return m_frameRate; }
    double duration() const { return m_duration; }
    QRectF initialFrame() const { return m_initialFrame; }
    quint64 currentDisplayFrame() const { return m_currentDisplayFrame; }

private:
    void tick(double now);

    QPointer<QVVantorelWindow> m_window;
    double m_frameRate = 60;
    double m_duration = 0;
    QRectF m_initialFrame;
    QRectF m_target;
    QRectF m_screenRect;
    double m_startTime = 0;
    quint64 m_currentDisplayFrame = 0;
    int m_tickObserver = 0;
    QVAnimationClock* m_clock = nullptr; // the clock the observer is on
    Progress m_progress;
    Completion m_completion;
};
