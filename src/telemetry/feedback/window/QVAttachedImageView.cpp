/*
 * Builds the attachment chip from three subviews that are created on first use and kept in member
 * pointers. addSubviews() and setupLayoutConstraints() reach them through the same getters, so
 * whichever runs first creates them. A click on the remove button ends at the delegate; the chip
 * does not clear its own file name.
 */
#include "telemetry/feedback/window/QVAttachedImageView.h"

#include "toolkit/images/QVImageNamed.h"
#include "ui/layout/QVLayoutConstraint.h"

void QVAttachedImageView::addSubviews()
{
    QVView::addSubviews();
    addSubview(attachmentIcon());
    addSubview(filenameLabel());
    addSubview(removeButton());
}

void QVAttachedImageView::setupLayoutConstraints()
{
    QVView::setupLayoutConstraints();
    const QVariantMap metrics{{QStringLiteral("buttonSide"), kButtonSide}};
    const QMap<QString, QVLayerView*> views{{QStringLiteral("icon"), attachmentIcon()},
                                            {QStringLiteral("title"), filenameLabel()},
                                            {QStringLiteral("button"), removeButton()}};
    QList<QVLayoutConstraintRef> all;
    // The row is pinned edge to edge, with the icon at 15 and the button at 12, so the title takes
    // what is left: a chip 100 wide gives it 73. The button has no vertical pins, hence the
    // CenterY constraint below.
    for (const char* format : {"|-0-[icon(15)]-0-[title(>=0)]-0-[button(buttonSide)]-0-|", "V:|-0-[icon]-0-|",
                               "V:|-0-[title]-0-|", "V:[button(buttonSide)]"})
        all += QVLayoutConstraint::constraintsWithVisualFormat(QString::fromLatin1(format), metrics, views);
    all << QVLayoutConstraint::constraintWithItem(removeButton(), QVLayoutAttribute::CenterY, QVLayoutRelation::Equal,
                                                  this, QVLayoutAttribute::CenterY, 1, 0);
    QVLayoutConstraint::activateConstraints(all);
}

QVImageView* QVAttachedImageView::attachmentIcon()
{
    if (!m_icon) {
        m_icon = QVMakeView<QVImageView>();
        m_icon->setImage(QVImageNamed(QStringLiteral("attach_image")));
        m_icon->setContentMode(QVImageView::ContentModeAspectFit);
        m_icon->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    return m_icon;
}

QVLabel* QVAttachedImageView::filenameLabel()
{
    if (!m_label) {
        m_label = QVMakeView<QVLabel>();
        m_label->setAlignment(QVLabel::AlignmentCenter);
        m_label->setFontName(QStringLiteral("SF Pro Display"));
        m_label->setFontSize(15);
        m_label->setTitleColor(Qt::white);
        m_label->setSizeOffset(QPointF(7, 7));
        m_label->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    return m_label;
}

QVButton* QVAttachedImageView::removeButton()
{
    if (!m_remove) {
        m_remove = QVMakeButton<QVButton>();
        m_remove->setImage(QVImageNamed(QStringLiteral("close_white")));
        m_remove->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The action holds a QPointer, which turns null when the chip is destroyed, so a late
        // click does nothing.
        QPointer<QVAttachedImageView> self(this);
        m_remove->setAction([self](QVAbstractButton*) {
            if (self)
                self->removeClicked();
        });
    }
    return m_remove;
}

void QVAttachedImageView::setAttachmentFilename(const QString& filename)
{
    // The stored name starts empty, so setting an empty name on a new chip also returns here and
    // does not create the label.
    if (filename == m_attachmentFilename)
        return;
    m_attachmentFilename = filename;
    filenameLabel()->setTitle(filename);
    // The label's width depends on its text, so the old size is discarded before the layout pass.
    filenameLabel()->invalidateIntrinsicContentSize();
    filenameLabel()->layoutSubtreeIfNeeded();
}

void QVAttachedImageView::removeClicked()
{
    // A delegate must opt in: the respondsTo method returns false unless overridden.
    if (m_delegate && m_delegate->respondsToAttachedImageViewRemoveButtonClicked())
        m_delegate->attachedImageViewRemoveButtonClicked(this);
}
