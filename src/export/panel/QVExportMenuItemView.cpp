/*
 * Draws one destination row and switches it between a normal and a highlighted look. setItem
 * stores the item and the normal colours, setHighlighted flips the flag, and both end in
 * applyLook, which sets colours and picture together. They use the child views made in
 * addSubviews, so that has to run first.
 */
#include "export/panel/QVExportMenuItemView.h"

#include "services/QVSLocalization.h"
#include "toolkit/images/QVImageNamed.h"
#include "ui/text/QVFontFactory.h"
#include "ui/text/QVLocalizationFontFactory.h"

#include <QGuiApplication>

void QVExportMenuItemView::addSubviews()
{
    QVView::addSubviews();
    m_imageView = QVMakeView<QVImageView>();
    m_imageView->setContentMode(1);
    addSubview(m_imageView);
    m_titleLabel = QVMakeView<QVLabel>();
    m_titleLabel->setTitleColor(Qt::black);
    m_titleLabel->setBackgroundColor(Qt::transparent);
    if (auto font = QVLocalizationFontFactory::localizedFont("SF UI Display Heavy", 15))
        m_titleLabel->setFont(*font);
    m_titleLabel->setAlignment(QGuiApplication::layoutDirection() == Qt::RightToLeft ? QVLabel::AlignmentRight
                                                                                       : QVLabel::AlignmentLeft);
    m_titleLabel->setSpacing(1);
    m_titleLabel->setImplicitAnimationsEnabled(false);
    addSubview(m_titleLabel);
}

void QVExportMenuItemView::layout()
{
    QVView::layout();
    const QRectF b = bounds();
    // In a 44 pt row the icon sits at y = 11. In a 250 pt wide one the title starts at x = 47 and
    // gets 203 pt.
    m_imageView->setFrame(QRectF(15, (b.height() - 22) / 2, 22, 22));
    const QSizeF title = m_titleLabel->intrinsicContentSize();
    const double x = titleTextOffset();
    m_titleLabel->setFrame(QRectF(x, (b.height() - title.height()) / 2, std::max(0.0, b.width() - x), title.height()));
}

void QVExportMenuItemView::setItem(const QVExportMenuItem& item)
{
    m_item = item;
    m_titleLabel->setTitle(QVSLocalization::localizedStringForKey(item.title.toUpper()));
    m_normalFontColor = item.color.isValid() ? item.color : QColor(Qt::black);
    // The current background becomes the one that unhighlighting restores, so set the item while
    // the row is not highlighted.
    m_normalBackgroundColor = backgroundColor();
    applyLook();
}

void QVExportMenuItemView::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    applyLook();
}

void QVExportMenuItemView::applyLook()
{
    setBackgroundColor(m_highlighted ? m_highlightedBackgroundColor : m_normalBackgroundColor);
    m_titleLabel->setTitleColor(m_highlighted ? m_highlightedFontColor : m_normalFontColor);
    const QString name = m_highlighted ? m_item.selectedImageName : m_item.imageName;
    QImage image = name.isEmpty() ? QImage() : QVImageNamed(name);
    // When the named picture is missing or can't be loaded, the item's own image stands in, in
    // either state. It is requested at 44 by 44, twice the icon's 22 pt side.
    if (image.isNull() && !m_item.image.isNull())
        image = m_item.image.pixmap(44, 44).toImage();
    m_imageView->setImage(image);
    setNeedsLayout();
}
