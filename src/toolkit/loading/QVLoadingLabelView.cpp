/*
 * Walks a label through a list of phase texts and learns how long processing takes. Starting loads
 * the phases and image size, shows phase 0 and schedules a delayed step, which shows the next
 * phase and schedules again until the last index is reached. The delays come from a stored
 * seconds-per-megapixel estimate, and stopping feeds the measured run back into that estimate, so
 * later runs are paced by it.
 */
#include "toolkit/loading/QVLoadingLabelView.h"

#include <algorithm>
#include <chrono>
#include <cmath>

QVLoadingLabelView::QVLoadingLabelView(QVClock& clock, QVUserDefaults& defaults, RandomSource random)
    : QVPhaseLabel(clock, defaults, std::move(random))
{
}

QVLoadingLabelView* QVLoadingLabelView::loadingLabelView(QVClock& clock, QVUserDefaults& defaults, RandomSource random)
{
    auto* label = QVMakeView<QVLoadingLabelView>(clock, defaults, std::move(random));
    label->applyPhaseLook();
    return label;
}

void QVLoadingLabelView::reload()
{
    // Without a data source, the phases and size from an earlier load stay in place.
    if (QVLoadingLabelDataSource* source = loadingDataSource()) {
        m_phases = source->phaseDescriptinosForLoadingLabel(this);
        m_imageSize = source->processingImageSizeForLoadingLabel(this);
    }
}

void QVLoadingLabelView::startAnimation()
{
    // A restart owns the timeline: the step of the previous run must not fire.
    m_step.cancel();
    m_startProcDate = m_clock.now();
    reload();
    updatePhaseWithIdx(0);
}

void QVLoadingLabelView::stopAnimation()
{
    // The start time is reset below, so a second stop returns here and one run is not learned
    // twice.
    if (!m_startProcDate)
        return;
    const auto elapsed = m_clock.now() - *m_startProcDate;
    m_startProcDate.reset();
    updateApproxTimeWithTimeInterval(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
}

void QVLoadingLabelView::showLastPhase()
{
    m_step.cancel();
    updatePhaseWithIdx(lastPhaseIdx());
}

void QVLoadingLabelView::updatePhaseWithIdx(qsizetype idx)
{
    if (m_phases.isEmpty() || idx < 0 || idx > lastPhaseIdx())
        return;
    m_phaseIdx = idx;
    setTitle(m_phases[idx]);
    const auto delay = std::chrono::milliseconds(std::llround(double(approxTimeForIteration()) * 1000.0));
    QPointer<QVLoadingLabelView> self(this);
    m_step.schedule(delay, [self] {
        if (self)
            self->updatePhase();
    });
}

void QVLoadingLabelView::updatePhase()
{
    // The owner may have put a text of its own in place: then the walk ends.
    if (m_phaseIdx < 0 || m_phaseIdx >= lastPhaseIdx() || title() != m_phases[m_phaseIdx])
        return;
    updatePhaseWithIdx(m_phaseIdx + 1);
}

double QVLoadingLabelView::megaPixelsInImage() const
{
    return m_imageSize.width() * m_imageSize.height() / 1000000.0;
}

float QVLoadingLabelView::approxTimeForProcessing() const
{
    return approxTimeForMPX(m_defaults) * float(megaPixelsInImage());
}

float QVLoadingLabelView::approxTimeForIteration() const
{
    // The jitter spans -0.10 to 0.29 s. For 12 megapixels at 2.33 s each over 4 phases, the share
    // is 27.96 / 4 = 6.99 s, so the step waits 6.89 to 7.28 s.
    const float jitter = float(m_random() % 40) / 100.0f - 0.1f;
    const float share = m_phases.isEmpty() ? 0.0f : approxTimeForProcessing() / float(m_phases.size());
    return jitter + share;
}

namespace {
float clampEstimate(float v)
{
    // std::clamp would pass a NaN through, so non-finite values are replaced first.
    if (!std::isfinite(v))
        return QVLoadingLabelView::kDefaultSecondsPerMPX;
    return std::clamp(v, QVLoadingLabelView::kMinSecondsPerMPX, QVLoadingLabelView::kMaxSecondsPerMPX);
}
} // namespace

float QVLoadingLabelView::approxTimeForMPX(QVUserDefaults& defaults)
{
    const QVariant stored = defaults.objectForKey(kApproxTimeKey);
    bool ok = false;
    const float value = stored.toFloat(&ok);
    return stored.isValid() && ok ? clampEstimate(value) : kDefaultSecondsPerMPX;
}

void QVLoadingLabelView::updateApproxTimeForMPX(float measured, QVUserDefaults& defaults)
{
    if (!std::isfinite(measured))
        return;
    const float old = approxTimeForMPX(defaults);
    // Moves a third of the way towards the measurement, which damps a single odd run: 2.33 with
    // 5.33 measured gives 3.33.
    const float updated = clampEstimate(old + (measured - old) / 3.0f);
    defaults.setObject(QVariant::fromValue(updated), kApproxTimeKey);
}

void QVLoadingLabelView::updateApproxTimeWithTimeInterval(qint64 seconds)
{
    const double mp = megaPixelsInImage();
    // The interval is cut to whole seconds, so a 0.9 s run arrives as 0 and teaches nothing; an
    // empty image would divide by zero.
    if (seconds >= 1 && mp > 0)
        updateApproxTimeForMPX(float(double(seconds) / mp), m_defaults);
}
