#pragma once

#include "foundation/QVDelayedCall.h"
#include "toolkit/loading/QVPhaseLabel.h"
#include "ui/events/QVWeakDelegate.h"

#include <memory>
#include <optional>

class QVLoadingLabelView;

// Supplies the phase texts and the size of the image being processed.
class QVLoadingLabelDataSource : public virtual QVWeakReferenceable {
public:
    virtual QStringList phaseDescriptinosForLoadingLabel(QVLoadingLabelView* label) = 0;
    virtual QSizeF processingImageSizeForLoadingLabel(QVLoadingLabelView* label) = 0;
};

// The line of text that walks through the processing phases, one phase per
// even share of the expected time (plus a small jitter), learning the seconds
// per megapixel from every run. The estimate lives in the user defaults under
// "kQVApproxTimeForProcessingMPX" (a float, 2.33 when absent) and is kept
// within kMinSecondsPerMPX..kMaxSecondsPerMPX.
//
// Phases are tracked by index: a step advances from the phase it showed, and
// does nothing once the owner has put another text in place. A restart
// cancels the step still pending. Main thread only.
class QVLoadingLabelView : public QVPhaseLabel {
    Q_OBJECT
public:
    static constexpr const char* kApproxTimeKey = "kQVApproxTimeForProcessingMPX";
    static constexpr float kDefaultSecondsPerMPX = 2.33f;
    static constexpr float kMinSecondsPerMPX = 0.01f;
    static constexpr float kMaxSecondsPerMPX = 120.0f;

    explicit QVLoadingLabelView(QVClock& clock = defaultClock(), QVUserDefaults& defaults = QVUserDefaults::standard(),
                                RandomSource random = {});
    // Clear, empty, "SF UI Display Heavy" 15, white, sized to fit.
    static QVLoadingLabelView* loadingLabelView(QVClock& clock = defaultClock(),
                                                QVUserDefaults& defaults = QVUserDefaults::standard(),
                                                RandomSource random = {});

    QVLoadingLabelDataSource* loadingDataSource() const { return m_dataSource.get(); }
    void setLoadingDataSource(QVLoadingLabelDataSource* source) { m_dataSource.reset(source); }

    QStringList phasesDescriptions() const { return m_phases; }
    QSizeF processingImageSize() const { return m_imageSize; }
    qsizetype phasesCount() const { return m_phases.size(); }
    qsizetype lastPhaseIdx() const { return m_phases.size() - 1; }
    // The index of the phase shown, -1 when none.
    qsizetype currentPhaseIdx() const { return m_phaseIdx; }
    bool hasPendingStep() const { return m_step.isPending(); }
    bool isRunning() const { return m_startProcDate.has_value(); }

    void startAnimation();
    void stopAnimation();
    void showLastPhase();
    void reload();

    double megaPixelsInImage() const;
    float approxTimeForProcessing() const;
    float approxTimeForIteration() const;
    static float approxTimeForMPX(QVUserDefaults& defaults = QVUserDefaults::standard());
    static void updateApproxTimeForMPX(float measured, QVUserDefaults& defaults = QVUserDefaults::standard());

private:
    void updatePhaseWithIdx(qsizetype idx);
    void updatePhase();
    void updateApproxTimeWithTimeInterval(qint64 seconds);

    QVWeakDelegate<QVLoadingLabelDataSource> m_dataSource;
    QStringList m_phases;
    QSizeF m_imageSize{0, 0};
    std::optional<QVClock::Duration> m_startProcDate;
    qsizetype m_phaseIdx = -1;
    QVDelayedCall m_step{m_clock};
};
