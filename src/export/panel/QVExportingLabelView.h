#pragma once

#include "foundation/QVDelayedCall.h"
#include "toolkit/loading/QVPhaseLabel.h"
#include "ui/events/QVWeakDelegate.h"

#include <optional>

class QVExportingLabelView;

// Supplies the phase texts and the pixel size of the photo being exported
// (zero when there is none).
class QVExportingLabelDataSource : public virtual QVWeakReferenceable {
public:
    virtual QStringList phaseDescriptinosForExportingLabel(QVExportingLabelView* label) = 0;
    virtual QSizeF processingImageSizeForExportingLabel(QVExportingLabelView* label) = 0;
};

// The phase line under the export progress bar. It walks from the first text
// to the last but one, one step per even share of the expected time for the
// photo, and only showLastPhase() shows the last text. The expected time is
// learnt as seconds per megapixel under "kQVApproxTimeForExportingProcessingMPX"
// (5.33 when absent or not finite). Time and jitter come from the injected
// clock and random source. Main thread only.
class QVExportingLabelView : public QVPhaseLabel {
    Q_OBJECT
public:
    static inline const QString kApproxTimeKey = QStringLiteral("kQVApproxTimeForExportingProcessingMPX");
    static constexpr float kDefaultSecondsPerMPX = 5.33f;

    explicit QVExportingLabelView(QVClock& clock = defaultClock(),
                                  QVUserDefaults& defaults = QVUserDefaults::standard(), RandomSource random = {});
    ~QVExportingLabelView() override;
    // Clear, empty, "SF UI Display Heavy" 15, white, sized to fit.
    static QVExportingLabelView* exportingLabelView(QVClock& clock = defaultClock(),
                                                    QVUserDefaults& defaults = QVUserDefaults::standard(),
                                                    RandomSource random = {});

    QVExportingLabelDataSource* exportingDataSource() const { return m_dataSource.get(); }
    void setExportingDataSource(QVExportingLabelDataSource* source) { m_dataSource.reset(source); }

    QStringList phasesDescriptions() const { return m_phases; }
    QSizeF processingImageSize() const { return m_imageSize; }
    qsizetype phasesCount() const { return m_phases.size(); }
    qsizetype lastPhaseIdx() const { return m_phases.size() - 1; }
    bool hasPendingStep() const { return m_step.isPending(); }
    bool isTiming() const { return m_startProcDate.has_value(); }

    // A photo begins: measures the one before (if timed), then restarts the walk.
    void startAnimation() { restart(); }
    // Records the timing of the photo just done; a scheduled step still runs.
    void stopAnimation() { stop(); }
    // Cancels every pending step, then shows the last text on a later turn.
    void showLastPhase();
    void reload();

    double megaPixelsInImage() const;
    float approxTimeForProcessing() const;
    // T / n − 1 + R / 100 − 0.1 seconds, R in 0…59.
    float approxTimeForIteration() const;
    static float approxTimeForMPX(QVUserDefaults& defaults = QVUserDefaults::standard());
    static void updateApproxTimeForMPX(double value, QVUserDefaults& defaults = QVUserDefaults::standard());

private:
    void restart();
    void stop();
    void updatePhaseWithIdx(qsizetype idx);
    void updatePhase();
    void updateApproxTimeWithTimeInterval(double seconds);

    QVWeakDelegate<QVExportingLabelDataSource> m_dataSource;
    QStringList m_phases;
    QSizeF m_imageSize{0, 0};
    std::optional<QVClock::Duration> m_startProcDate;
    QVDelayedCall m_step{m_clock};
    QVDelayedCall m_lastPhase{m_clock};
};
