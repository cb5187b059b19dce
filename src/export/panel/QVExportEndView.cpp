/*
 * Builds the closing state of an export: the inherited title and action button, a reveal button
 * below the title and a failure line above it. Both extra views are made on first request, so
 * setters and layout can reach them in any order. Whether the reveal button shows is the
 * delegate's answer, and clicks on it go back to that delegate.
 */
#include "export/panel/QVExportEndView.h"

#include "services/QVSLocalization.h"
#include "toolkit/views/QVViewExtensions.h"
#include "ui/text/QVFontFactory.h"
#include "ui/text/QVLocalizationFontFactory.h"

void QVExportEndView::initialize()
{
    QVExportLabeledView::initialize();
    actionButton()->setTitle(QVSLocalization::localizedStringForKey("Done").toUpper());
    actionButton()->setFontColor(Qt::black);
    actionButton()->setBackgroundColor(Qt::white);
    actionButton()->hoverParams()->setScale(1.0);
    titleLabel()->setTitle(QVSLocalization::localizedStringForKey("EXPORT COMPLETE"));
    // With no delegate set yet the answer is no and the button is hidden; setupLayoutConstraints
    // asks again.
    updateRevealVisibility();
}

QVRoundedSpringButton* QVExportEndView::revealButton()
{
    if (!m_revealButton) {
        m_revealButton = QVMakeView<QVRoundedSpringButton>();
        m_revealButton->setTranslatesAutoresizingMaskIntoConstraints(false);
        m_revealButton->setTitle(QVSLocalization::localizedStringForKey("REVEAL IN FINDER"));
        m_revealButton->setBackgroundColor(Qt::white);
        m_revealButton->setFontColor(Qt::black);
        m_revealButton->setKerning(2);
        m_revealButton->setTarget(this);
        // The slot is named by this string, so renaming revealButtonDidClick means changing it
        // here too.
        m_revealButton->setAction("revealButtonDidClick");
        m_revealButton->setHoverEnabled(false);
        m_revealButton->clickParams()->setScale(0.9);
        m_revealButton->hoverParams()->setScale(1.0);
        QVAddDefaultShadow(m_revealButton);
    }
    return m_revealButton;
}

QVLabel* QVExportEndView::failureLabel()
{
    if (!m_failureLabel) {
        m_failureLabel = QVMakeView<QVLabel>();
        m_failureLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
        m_failureLabel->setTitleColor(QColor(255, 190, 170));
        m_failureLabel->setBackgroundColor(Qt::transparent);
        if (auto font = QVLocalizationFontFactory::localizedFont("SF UI Display Heavy", 12))
            m_failureLabel->setFont(*font);
        m_failureLabel->setHidden(true);
    }
    return m_failureLabel;
}

void QVExportEndView::setFailureSummary(const QString& summary)
{
    failureLabel()->setTitle(summary);
    failureLabel()->setHidden(summary.isEmpty());
    // No constraint below fixes the label's width or height, so its size has to follow the new
    // text.
    failureLabel()->invalidateIntrinsicContentSize();
}

void QVExportEndView::addSubviews()
{
    QVExportLabeledView::addSubviews();
    addSubview(revealButton());
    addSubview(failureLabel());
}

void QVExportEndView::setupLayoutConstraints()
{
    QVExportLabeledView::setupLayoutConstraints();
    using A = QVLayoutAttribute;
    using R = QVLayoutRelation;
    const QMap<QString, QVLayerView*> views{
        {"label", titleLabel()}, {"reveal", revealButton()}, {"failure", failureLabel()}};
    // Both views hang off the title, which the base class makes 18 pt high and centres 9 pt above
    // the middle, so its bottom edge lies on the middle line. The reveal button thus runs from 20
    // to 64 pt below the middle, and the failure line ends 28 pt above it.
    QVLayoutConstraint::activateConstraints(
        QVLayoutConstraint::constraintsWithVisualFormat("V:[label]-20-[reveal(44)]", {}, views) +
        QVLayoutConstraint::constraintsWithVisualFormat("V:[failure]-10-[label]", {}, views) +
        QList<QVLayoutConstraintRef>{QVLayoutConstraint::constraintWithItem(
            failureLabel(), A::CenterX, R::Equal, this, A::CenterX, 1, 0)} +
        QVLayoutConstraint::constraintsWithVisualFormat("H:[reveal(264)]", {}, views) +
        QList<QVLayoutConstraintRef>{
            QVLayoutConstraint::constraintWithItem(revealButton(), A::CenterX, R::Equal, this, A::CenterX, 1, 0)});
    updateRevealVisibility();
}

bool QVExportEndView::isIsShowRevealInFinderButton()
{
    // A delegate that is missing or of another type comes out of the cast as null and counts as
    // no.
    auto* d = endDelegate();
    return d && d->shouldShowRevealInFinderForExportEndView(this);
}

void QVExportEndView::revealButtonDidClick()
{
    if (auto* d = endDelegate())
        d->exportEndViewDidClickReveal(this);
}
