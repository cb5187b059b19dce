#pragma once

#include "foundation/QVClock.h"
#include "foundation/QVTimer.h"
#include "ui/view/QVLayer.h"

#include <memory>

// The faint sawtooth behind the progress fill: teeth 13 points wide and 33
// high whose lines fade from white at the top to black at the bottom, sliding
// left by one tooth per second (a step every 1/30 s) and jumping back by ten
// teeth, which shows no seam. Main thread only.
class QVProgressAnimatedBackgroundLayer : public QVLayer {
    Q_OBJECT
public:
    static constexpr double kToothWidth = 13;
    static constexpr double kToothHeight = 33;
    static constexpr double kExtraWidth = 100;
    static constexpr double kWrapDistance = 130;
    static constexpr double kStep = 13.0 / 30.0;

    // The pattern is made as wide as the main screen (at least the travel).
    explicit QVProgressAnimatedBackgroundLayer(QVClock& clock, QVLayerView* superview = nullptr);

    QVLayer* sawtoothLayer() const { return m_sawtooth; }
    // r: the bar's inset rectangle, in the bar's coordinates. The strip is
    // centred on it and clipped to exactly that rectangle.
    void layoutWithFrame(const QRectF& r);
    // Starts the slide; a running slide is replaced, never left running unreachable.
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return m_timer != nullptr; }
    // One slide step.
    void updateLineBar();

private:
    class Sawtooth;
    void buildPattern(double width);

    QVClock& m_clock;
    QVLayer* m_sawtooth = nullptr;
    std::unique_ptr<QVTimer> m_timer;
    double m_patternWidth = 0;
};
