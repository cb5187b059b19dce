/*
 * Walks a title through a list of phase texts on a timer and learns from timed photos how long the
 * next one may take. restart() and stop() fold the elapsed time into the stored seconds per
 * megapixel, and approxTimeForIteration() turns that figure back into the delay of one step.
 * updatePhaseWithIdx() and updatePhase() keep calling each other through m_step until the last but
 * one text is up.
 */
#include "export/panel/QVExportingLabelView.h"

#include <QPointer>

#include <chrono>
#include <cmath>

QVExportingLabelView::QVExportingLabelView(QVClock& clock, QVUserDefaults& defaults, RandomSource random)
    : QVPhaseLabel(clock, defaults, std::move(random))
{
}

QVExportingLabelView::~QVExportingLabelView()
{
    m_step.cancel();
    m_lastPhase.cancel();
}

QVExportingLabelView* QVExportingLabelView::exportingLabelView(QVClock& clock, QVUserDefaults& defaults,
                                                               RandomSource random)
{
    auto* label = QVMakeView<QVExportingLabelView>(clock, defaults, std::move(random));
    label->applyPhaseLook();
    return label;
}

void QVExportingLabelView::reload()
{
    if (QVExportingLabelDataSource* source = exportingDataSource()) {
        m_phases = source->phaseDescriptinosForExportingLabel(this);
        m_imageSize = source->processingImageSizeForExportingLabel(this);
    }
}

namespace {
double wholeSecondsSince(QVClock& clock, QVClock::Duration start)
{
    // Truncates to whole seconds, so 2.9 s counts as 2 and anything under a second as 0.
    return double(std::chrono::duration_cast<std::chrono::seconds>(clock.now() - start).count());
}
} // namespace

void QVExportingLabelView::restart()
{
    // Must run before reload(): the measurement divides by m_imageSize, which still holds the size
    // of the photo just done.
    if (m_startProcDate) {
        const double seconds = wholeSecondsSince(m_clock, *m_startProcDate);
        if (seconds > 0 && std::isfinite(seconds))
            updateApproxTimeWithTimeInterval(seconds);
    }
    m_startProcDate = m_clock.now();
    reload();
    updatePhaseWithIdx(0);
}

void QVExportingLabelView::stop()
{
    if (!m_startProcDate)
        return;
    const double seconds = wholeSecondsSince(m_clock, *m_startProcDate);
    // Clearing the start makes a second stop() a no-op, so one photo is not measured twice.
    m_startProcDate.reset();
    updateApproxTimeWithTimeInterval(seconds);
}

void QVExportingLabelView::showLastPhase()
{
    m_step.cancel();
    QPointer<QVExportingLabelView> self(this);
    m_lastPhase.schedule(QVClock::Duration(0), [self] {
        if (self && !self->m_phases.isEmpty())
            self->setTitle(self->m_phases.last());
    });
}

void QVExportingLabelView::updatePhaseWithIdx(qsizetype idx)
{
    // With four texts the walk shows indexes 0 to 2 and stops; with one text it shows nothing.
    if (m_phases.isEmpty() || idx < 0 || idx >= lastPhaseIdx())
        return;
    setTitle(m_phases[idx]);
    // Small photos can give a negative share: 1 megapixel over 5 texts is 1.066 - 1.1 plus the
    // jitter, so it is raised to 0.
    const double delay = std::max(0.0, double(approxTimeForIteration()));
    QPointer<QVExportingLabelView> self(this);
    m_step.schedule(std::chrono::milliseconds(std::llround(delay * 1000.0)), [self] {
        if (self)
            self->updatePhase();
    });
}

void QVExportingLabelView::updatePhase()
{
    // The position is not stored; it is found again from the title on show, and a title outside
    // the list ends the walk.
    const qsizetype shown = m_phases.indexOf(title());
    if (shown >= 0)
        updatePhaseWithIdx(shown + 1);
}

double QVExportingLabelView::megaPixelsInImage() const
{
    return m_imageSize.width() * m_imageSize.height() / 1000000.0;
}

float QVExportingLabelView::approxTimeForProcessing() const
{
    return approxTimeForMPX(m_defaults) * float(megaPixelsInImage());
}

float QVExportingLabelView::approxTimeForIteration() const
{
    const float r = float(m_random() % 60);
    const float n = float(m_phases.size());
    // For 12 megapixels at 5.33 s and 5 texts: 63.96 / 5 - 1.1 gives 11.69 s, plus up to 0.59 s of
    // jitter.
    return approxTimeForProcessing() / n - 1.0f + r / 100.0f - 0.1f;
}

float QVExportingLabelView::approxTimeForMPX(QVUserDefaults& defaults)
{
    const QVariant stored = defaults.objectForKey(kApproxTimeKey);
    bool ok = false;
    const float value = stored.toFloat(&ok);
    return stored.isValid() && ok && std::isfinite(value) ? value : kDefaultSecondsPerMPX;
}

void QVExportingLabelView::updateApproxTimeForMPX(double value, QVUserDefaults& defaults)
{
    if (std::isnan(value) || std::isinf(value) || value == 0)
        return;
    const float old = approxTimeForMPX(defaults);
    // Moves halfway to the new measurement, so one odd photo shifts the estimate only in part:
    // 5.33 and a measured 5.0 give 5.165.
    const float updated = old + (float(value) - old) * 0.5f;
    defaults.setObject(QVariant::fromValue(updated), kApproxTimeKey);
    defaults.sync();
}

void QVExportingLabelView::updateApproxTimeWithTimeInterval(double seconds)
{
    if (seconds < 1)
        return;
    // A zero image size gives infinity, which the update refuses.
    const float v = float(seconds) / float(megaPixelsInImage());
    updateApproxTimeForMPX(v, m_defaults);
}
