#pragma once

#include "export/panel/QVExportLabeledView.h"
#include "export/panel/QVExportingLabelView.h"
#include "foundation/QVTimer.h"
#include "toolkit/progress/QVProgressView.h"

#include <memory>

// The in-progress state: title, stepped bar, phase line with running dots,
// and CANCEL. The panel sets the part counts; the view keeps the phase line
// in step with the photos. Main thread only.
class QVExportProcessView : public QVExportLabeledView, public QVExportingLabelDataSource {
    Q_OBJECT
public:
    explicit QVExportProcessView(QVClock& clock = QVExportingLabelView::defaultClock(),
                                 QVUserDefaults& defaults = QVUserDefaults::standard(),
                                 QVExportingLabelView::RandomSource random = {});
    ~QVExportProcessView() override;

    void initialize() override;
    void addSubviews() override;
    void setupLayoutConstraints() override;

    QVProgressView* progressView() const { return m_progressView; }
    QVExportingLabelView* exportingLabelView() const { return m_exportingLabelView; }
    QVLabel* dotLabel() const { return m_dotLabel; }
    QString dotString() const { return m_dotString; }

    void updateTitleWithServiceType(unsigned type, const QString& name, quint64 filesCount);

    QStringList imagesPathsToShare() const { return m_paths; }
    void setImagesPathsToShare(const QStringList& paths) { m_paths = paths; }
    quint64 currentPart() const { return m_currentPart; }
    // Call before the bar gets the new counts: it compares k with the bar's
    // previous part count.
    void setCurrentPart(quint64 k);
    // The path at currentPart, nothing when out of range.
    std::optional<QString> currentImagePath() const;

    void startAnimation();
    void stopAnimation();
    void prepareForReuse() override;
    void onTick();

    QStringList phaseDescriptinosForExportingLabel(QVExportingLabelView*) override;
    QSizeF processingImageSizeForExportingLabel(QVExportingLabelView*) override;

private:
    QVClock& m_clock;
    QVProgressView* m_progressView = nullptr;
    QVExportingLabelView* m_exportingLabelView = nullptr;
    QVLabel* m_dotLabel = nullptr;
    quint64 m_currentPart = 0;
    QStringList m_paths;
    QString m_dotString;
    std::unique_ptr<QVTimer> m_timer;
    QVDelayedCall m_restart{m_clock};
};
