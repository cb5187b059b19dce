#pragma once

#include "foundation/QVClock.h"
#include "foundation/QVUserDefaults.h"
#include "toolkit/text/QVLabel.h"

#include <functional>

// What the lines that walk through processing phases share: the injected
// clock, defaults and random source (the global generator when none is
// given), and their look. Main thread only.
class QVPhaseLabel : public QVLabel {
    Q_OBJECT
public:
    using RandomSource = std::function<quint32()>;

    static QVClock& defaultClock();

protected:
    QVPhaseLabel(QVClock& clock, QVUserDefaults& defaults, RandomSource random);

    // Clear, empty, "SF UI Display Heavy" 15, white, sized to fit.
    void applyPhaseLook();

    QVClock& m_clock;
    QVUserDefaults& m_defaults;
    RandomSource m_random;
};
