/*
 * Shows a running export: a title, a bar centred in the panel, a line naming the current phase,
 * and dots that grow once a second. The view is also the data source of the phase line, which asks
 * it for the phase names and for the size of the image at the current part. Paths and part number
 * are set from outside; together they decide which image is current and whether the dots show. The
 * dot label is made in addSubviews, so startAnimation and onTick need that to have run.
 */
#include "export/panel/QVExportProcessView.h"

#include "library/validation/QVImageHelpers.h"
#include "services/QVSLocalization.h"
#include "ui/text/QVFontFactory.h"
#include "ui/text/QVLocalizationFontFactory.h"

#include <chrono>

using namespace std::chrono_literals;

QVExportProcessView::QVExportProcessView(QVClock& clock, QVUserDefaults& defaults,
                                         QVExportingLabelView::RandomSource random)
    : m_clock(clock)
{
    m_progressView = QVMakeView<QVProgressView>(clock);
    m_exportingLabelView = QVExportingLabelView::exportingLabelView(clock, defaults, std::move(random));
}

QVExportProcessView::~QVExportProcessView()
{
    if (m_timer)
        m_timer->invalidate();
    m_restart.cancel();
}

void QVExportProcessView::initialize()
{
    QVExportLabeledView::initialize();
    actionButton()->setTitle(QVSLocalization::localizedStringForKey("Cancel").toUpper());
    actionButton()->setFontColor(Qt::black);
    actionButton()->setBackgroundColor(Qt::white);
    titleLabel()->setTitle(QVSLocalization::localizedStringForKey("EXPORTING TO DISK"));
}

void QVExportProcessView::addSubviews()
{
    QVExportLabeledView::addSubviews();
    m_progressView->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_progressView->setRoundsCornersToFitHeight(true);
    m_progressView->setBackgroundColor(Qt::black);
    addSubview(m_progressView);

    m_exportingLabelView->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_exportingLabelView->setExportingDataSource(this);
    addSubview(m_exportingLabelView);

    m_dotLabel = QVMakeView<QVLabel>();
    m_dotLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_dotLabel->setBackgroundColor(Qt::transparent);
    m_dotLabel->setTitle("...");
    if (auto font = QVLocalizationFontFactory::localizedFont("SF UI Display Heavy", 15))
        m_dotLabel->setFont(*font);
    m_dotLabel->setTitleColor(Qt::white);
    m_dotLabel->setAlignment(QVLabel::AlignmentLeft);
    addSubview(m_dotLabel);
}

void QVExportProcessView::setupLayoutConstraints()
{
    QVExportLabeledView::setupLayoutConstraints();
    using A = QVLayoutAttribute;
    using R = QVLayoutRelation;
    // The chain below hangs the title 20 above the bar, and the bar is centred in the panel, so
    // the title's own vertical constraint must not pull against it.
    if (titleLabelCenterYC())
        titleLabelCenterYC()->setActive(false);
    const QMap<QString, QVLayerView*> views{
        {"label", titleLabel()}, {"progress", m_progressView}, {"exporting", m_exportingLabelView}, {"dot", m_dotLabel}};
    // The phase text alone is centred and the dots hang on its trailing edge, so the text stays
    // put while the dots run. The bar takes 0.4 of the width: 200 in a panel 500 wide.
    QVLayoutConstraint::activateConstraints(
        QVLayoutConstraint::constraintsWithVisualFormat("V:[label]-20-[progress(12)]-20-[exporting]", {}, views) +
        QVLayoutConstraint::constraintsWithVisualFormat("H:[exporting]-0-[dot]", {}, views) +
        QVLayoutConstraint::constraintsWithVisualFormat("V:[progress]-20-[dot]", {}, views) +
        QList<QVLayoutConstraintRef>{
            QVLayoutConstraint::constraintWithItem(m_progressView, A::CenterY, R::Equal, this, A::CenterY, 1, 0),
            QVLayoutConstraint::constraintWithItem(m_progressView, A::CenterX, R::Equal, this, A::CenterX, 1, 0),
            QVLayoutConstraint::constraintWithItem(m_progressView, A::Width, R::Equal, this, A::Width, 0.4, 0),
            QVLayoutConstraint::constraintWithItem(m_exportingLabelView, A::CenterX, R::Equal, this, A::CenterX, 1, 0)});
}

// An empty name wins over the type. Otherwise a non-zero type looks up a key built from the name,
// so a destination can have its own translation, and type 0 goes by the count: 0 or 1 file gives
// the first text, 2 or more the second.
void QVExportProcessView::updateTitleWithServiceType(unsigned type, const QString& name, quint64 filesCount)
{
    QString title;
    if (name.isEmpty()) {
        title = "No Service name";
    } else if (type != 0) {
        // A translation may carry one "%@" for the name.
        title = QVSLocalization::localizedStringForKey(QStringLiteral("EXPORTING TO %1").arg(name));
        title.replace("%@", name);
    } else {
        title = QVSLocalization::localizedStringForKey(filesCount < 2 ? "EXPORTING A MASTERPIECE"
                                                                      : "SAVING YOUR GREAT IMAGES");
    }
    titleLabel()->setTitle(title);
}

std::optional<QString> QVExportProcessView::currentImagePath() const
{
    // With 3 paths, parts 0 to 2 give a path; part 3, reached after the last photo, gives nothing
    // and so hides the dots.
    if (m_currentPart < quint64(m_paths.size()))
        return m_paths.at(qsizetype(m_currentPart));
    return std::nullopt;
}

void QVExportProcessView::setCurrentPart(quint64 k)
{
    // With 3 parts on the bar, part 1 or 2 jumps the phase line to its last phase and restarts it
    // a second later, while part 3 jumps and then stops it.
    m_currentPart = k;
    if (k > 0) {
        m_exportingLabelView->showLastPhase();
        if (k < m_progressView->partsCount()) {
            // The next photo begins: its phases and timing restart.
            QPointer<QVExportProcessView> self(this);
            m_restart.schedule(1s, [self] {
                if (self)
                    self->m_exportingLabelView->startAnimation();
            });
        }
    }
    if (k == m_progressView->partsCount())
        m_exportingLabelView->stopAnimation();
}

void QVExportProcessView::startAnimation()
{
    // Invalidated before it is replaced, so a repeated start leaves one timer ticking.
    if (m_timer)
        m_timer->invalidate();
    m_dotLabel->setHidden(!currentImagePath());
    m_dotString.clear();
    QPointer<QVExportProcessView> self(this);
    m_timer = std::make_unique<QVTimer>(m_clock, 1s, true, [self] {
        if (self)
            self->onTick();
    });
    m_exportingLabelView->startAnimation();
    m_progressView->startAnimation();
}

void QVExportProcessView::onTick()
{
    m_dotLabel->setHidden(!currentImagePath());
    // The text runs through one, two and three dots and then empty, a cycle of four ticks.
    if (m_dotString.size() < 3)
        m_dotString += ".";
    else
        m_dotString.clear();
    m_dotLabel->setTitle(m_dotString);
}

void QVExportProcessView::stopAnimation()
{
    if (m_timer)
        m_timer->invalidate();
    m_exportingLabelView->stopAnimation();
    m_progressView->stopAnimation();
}

void QVExportProcessView::prepareForReuse()
{
    QVExportLabeledView::prepareForReuse();
    // A restart still pending belongs to the export that ended.
    m_restart.cancel();
    // Runs before the bar's own reset because it still reads the bar's part count. Part 0
    // schedules no restart, so the cancel above holds.
    setCurrentPart(0);
    m_dotString.clear();
    m_progressView->prepareForReuse();
}

QStringList QVExportProcessView::phaseDescriptinosForExportingLabel(QVExportingLabelView*)
{
    QStringList phases;
    for (const char* key : {"Preprocessing", "Enhancing Colors", "Defining Shadows", "Reducing Noise",
                            "Adjusting Contrast", "Doing Magic", "Detailing", "Saving"})
        phases << QVSLocalization::localizedStringForKey(key);
    return phases;
}

QSizeF QVExportProcessView::processingImageSizeForExportingLabel(QVExportingLabelView*)
{
    if (const auto path = currentImagePath())
        return QVImageHelpers::sizeForPath(*path);
    return QSizeF(0, 0);
}
