#include "export/panel/QVExportEndView.h"

#include "services/QVSLocalization.h"
#include "toolkit/views/QVViewExtensions.h"

void QVExportEndView::initialize()
{
    QVExportLabeledView::initialize();
    actionButton()->setTitle(QVSLocalization::localizedStringForKey("Done").toUpper());
    actionButton()->setFontColor(Qt::black);
    actionButton()->setBackgroundColor(Qt::white);
    actionButton()->hoverParams()->setScale(1.0);
    titleLabel()->setTitle(QVSLocalization::localizedStringForKey("EXPORT COMPLETE"));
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
        m_revealButton->setAction("revealButtonDidClick");
        m_revealButton->setHoverEnabled(false);
        m_revealButton->clickParams()->setScale(0.9);
        m_revealButton->hoverParams()->setScale(1.0);
        QVAddDefaultShadow(m_revealButton);
    }
    return m_revealButton;
}

void QVExportEndView::addSubviews()
{
    QVExportLabeledView::addSubviews();
    addSubview(revealButton());
}

void QVExportEndView::setupLayoutConstraints()
{
    QVExportLabeledView::setupLayoutConstraints();
    using A = QVLayoutAttribute;
    using R = QVLayoutRelation;
    const QMap<QString, QVLayerView*> views{{"label", titleLabel()}, {"reveal", revealButton()}};
    QVLayoutConstraint::activateConstraints(
        QVLayoutConstraint::constraintsWithVisualFormat("V:[label]-20-[reveal(44)]", {}, views) +
        QVLayoutConstraint::constraintsWithVisualFormat("H:[reveal(264)]", {}, views) +
        QList<QVLayoutConstraintRef>{
            QVLayoutConstraint::constraintWithItem(revealButton(), A::CenterX, R::Equal, this, A::CenterX, 1, 0)});
    updateRevealVisibility();
}

bool QVExportEndView::isIsShowRevealInFinderButton()
{
    auto* d = endDelegate();
    return d && d->shouldShowRevealInFinderForExportEndView(this);
}

void QVExportEndView::revealButtonDidClick()
{
    if (auto* d = endDelegate())
        d->exportEndViewDidClickReveal(this);
}
