/*
 * Adds a centred title to the actioned base view. The label is made on first request, so a
 * subclass can set its text in initialize, before addSubviews puts it in the view.
 */
#include "export/panel/QVExportLabeledView.h"

#include "ui/text/QVFontFactory.h"
#include "ui/text/QVLocalizationFontFactory.h"

QVLabel* QVExportLabeledView::titleLabel()
{
    if (!m_titleLabel) {
        m_titleLabel = QVMakeView<QVLabel>();
        m_titleLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
        m_titleLabel->setTitleColor(Qt::white);
        m_titleLabel->setBackgroundColor(Qt::transparent);
        if (auto font = QVLocalizationFontFactory::localizedFont("SF UI Display Heavy", 15))
            m_titleLabel->setFont(*font);
        m_titleLabel->setSpacing(2);
    }
    return m_titleLabel;
}

void QVExportLabeledView::addSubviews()
{
    QVExportActionedBasicView::addSubviews();
    addSubview(titleLabel());
}

void QVExportLabeledView::setupLayoutConstraints()
{
    QVExportActionedBasicView::setupLayoutConstraints();
    using A = QVLayoutAttribute;
    using R = QVLayoutRelation;
    QVLabel* label = titleLabel();
    const QMap<QString, QVLayerView*> views{{"label", label}};
    // With the 18 pt height set below, an offset of -9 puts the label's bottom edge exactly on the
    // view's middle. The constraint is kept in a member so that titleLabelCenterYC can hand it
    // out.
    m_titleLabelCenterYC = QVLayoutConstraint::constraintWithItem(label, A::CenterY, R::Equal, this, A::CenterY, 1, -9);
    // The >=0 margins stop a long title from running past the view's sides.
    QVLayoutConstraint::activateConstraints(
        QVLayoutConstraint::constraintsWithVisualFormat("H:|-(>=0)-[label]-(>=0)-|", {}, views) +
        QVLayoutConstraint::constraintsWithVisualFormat("V:[label(18)]", {}, views) +
        QList<QVLayoutConstraintRef>{
            QVLayoutConstraint::constraintWithItem(label, A::CenterX, R::Equal, this, A::CenterX, 1, 0),
            m_titleLabelCenterYC});
}
