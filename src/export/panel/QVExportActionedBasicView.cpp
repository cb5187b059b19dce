/*
 * Puts one spring button in the bottom-right corner of a panel view and forwards its clicks to the
 * delegate. The button is made on first request, so adding subviews and building constraints share
 * the same instance whichever asks first.
 */
#include "export/panel/QVExportActionedBasicView.h"

#include "toolkit/views/QVViewExtensions.h"

QVRoundedSpringButton* QVExportActionedBasicView::actionButton()
{
    if (!m_actionButton) {
        m_actionButton = QVMakeView<QVRoundedSpringButton>();
        m_actionButton->setTranslatesAutoresizingMaskIntoConstraints(false);
        m_actionButton->setFontName("SF UI Display Black");
        m_actionButton->setBackgroundColor(Qt::white);
        m_actionButton->setTarget(this);
        // The slot is named by a string, so renaming actionButtonDidClick means changing this text
        // as well.
        m_actionButton->setAction("actionButtonDidClick");
        m_actionButton->setHoverEnabled(false);
        m_actionButton->clickParams()->setScale(0.9);
        QVAddDefaultShadow(m_actionButton);
    }
    return m_actionButton;
}

void QVExportActionedBasicView::addSubviews()
{
    QVView::addSubviews();
    addSubview(actionButton());
}

void QVExportActionedBasicView::setupLayoutConstraints()
{
    QVView::setupLayoutConstraints();
    // Virtual, so a subclass can resize the button; the size is read once, when the constraints
    // are built.
    const QSizeF size = actionButtonSize();
    const QVariantMap metrics{{"gap", kGap}, {"width", size.width()}, {"height", size.height()}};
    const QMap<QString, QVLayerView*> views{{"button", actionButton()}};
    QVLayoutConstraint::activateConstraints(
        QVLayoutConstraint::constraintsWithVisualFormat("H:[button(width)]-gap-|", metrics, views) +
        QVLayoutConstraint::constraintsWithVisualFormat("V:[button(height)]-gap-|", metrics, views));
}

void QVExportActionedBasicView::actionButtonDidClick()
{
    // The delegate is held weakly; with none set or left, the click does nothing.
    if (auto* d = delegate())
        d->exportActionedBasicViewDidClickActionButton(this);
}
