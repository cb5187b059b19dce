/*
 * Draws one style as a round icon with a border, and reports clicks on it. The icon lies at the
 * bottom with a ring inside it, and a hover area on top shows the style's name; that area refuses
 * presses, so they reach the item. The selection state drives the border of both icon and ring.
 */
#include "window/styles/QVStyleItem.h"

#include "toolkit/images/QVImageNamed.h"
#include "toolkit/images/QVImageView.h"
#include "ui/layout/QVLayoutHelpers.h"
#include "vexa/QVPreset.h"
#include "window/single/QVShowStylePopoverView.h"

// The caller sets the border's colour and width; the ring takes no mouse events, so it can lie
// over a control.
QVView* QVAddRing(QVLayerView* view)
{
    auto* ring = QVMakeView<QVView>();
    ring->setBackgroundColor(Qt::transparent);
    ring->setRoundsCornersToFitHeight(true);
    ring->setUserInteractionEnabled(false);
    ring->setObjectName(QStringLiteral("ring"));
    QVEmbedInContainer(ring, view);
    return ring;
}

void QVStyleItem::initialize()
{
    QVView::initialize();
    setBackgroundColor(Qt::transparent);
    m_styleImage = QVMakeView<QVImageView>();
    m_styleImage->setContentMode(QVImageView::ContentModeAspectFill);
    m_styleImage->setRoundsCornersToFitHeight(true);
    m_styleImage->setMasksToBounds(true);
    m_styleImage->setUserInteractionEnabled(false);
    QVEmbedInContainer(m_styleImage, this);
    m_ring = QVAddRing(m_styleImage);
    m_popoverView = QVMakeView<QVShowStylePopoverView>();
    QVEmbedInContainer(m_popoverView, this);
    updateBorder();
}

void QVStyleItem::setStyle(const std::shared_ptr<QVPreset>& style, const IconProvider& icons)
{
    // Presets are compared by pointer, so setting the same object again rereads neither its icon
    // nor its name.
    if (style == m_style)
        return;
    m_style = style;
    QImage icon = (style && icons) ? icons(style) : QImage();
    // A missing style, a missing provider and a provider without a picture all end with this stock
    // icon.
    if (icon.isNull())
        icon = QVImageNamed(QStringLiteral("icon"));
    m_styleImage->setImage(icon);
    m_popoverView->setTitleString(style ? style->name().toUpper() : QString());
}

void QVStyleItem::setSelected(bool selected)
{
    m_selected = selected;
    updateBorder();
}

void QVStyleItem::updateBorder()
{
    m_styleImage->setBorderColor(m_selected ? selecteBorderColor() : defaultBorderColor());
    m_styleImage->setBorderWidth(m_selected ? 3 : 1);
    // Copied from the image, so the two borders can't differ: 3 wide when selected, else 1.
    m_ring->setBorderColor(m_styleImage->borderColor());
    m_ring->setBorderWidth(m_styleImage->borderWidth());
}

void QVStyleItem::setUserInteractionEnabled(bool enabled)
{
    if (enabled == userInteractionEnabled())
        return;
    QVView::setUserInteractionEnabled(enabled);
    // Passed on by hand, so a disabled item shows no hover title either.
    m_popoverView->setUserInteractionEnabled(enabled);
}

// Accepting the press makes the item the mouse grabber, so the release comes here too.
void QVStyleItem::mouseDown(QGraphicsSceneMouseEvent* event) { event->accept(); }

void QVStyleItem::mouseUp(QGraphicsSceneMouseEvent* event)
{
    event->accept();
    // A release outside the item cancels the click.
    if (m_onClick && bounds().contains(mapFromScene(event->scenePos())))
        m_onClick(this);
}
