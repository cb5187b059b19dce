/*
 * Supplies the clock, random source and text look that phase labels build on.
 */
#include "toolkit/loading/QVPhaseLabel.h"

#include "foundation/QVSystemClock.h"
#include "ui/text/QVLocalizationFontFactory.h"

#include <QRandomGenerator>

QVClock& QVPhaseLabel::defaultClock()
{
    return QVSystemClock::mainThreadClock();
}

QVPhaseLabel::QVPhaseLabel(QVClock& clock, QVUserDefaults& defaults, RandomSource random)
    : m_clock(clock), m_defaults(defaults), m_random(std::move(random))
{
    // Calling an empty std::function throws, so a missing source is replaced here and subclasses
    // can call m_random without checking.
    if (!m_random)
        m_random = [] { return QRandomGenerator::global()->generate(); };
}

void QVPhaseLabel::applyPhaseLook()
{
    setBackgroundColor(Qt::transparent);
    setTitle(QString(""));
    if (auto font = QVLocalizationFontFactory::localizedFont("SF UI Display Heavy", 15))
        setFont(*font);
    setTitleColor(Qt::white);
    // Measured last, since the fitted size depends on the title and font set above.
    setFrameSize(intrinsicContentSize());
}
