/*
 * Stacks two image views in a gallery cell and keeps the border in step with the cell's state.
 * Setters that affect the border go through updateLayer, which sets its width and colour and
 * caches the dashed flag that drawContents later reads. initialize has to run before images are
 * set or read, because it creates the two views.
 */
#include "window/gallery/QVPreviewCollectionViewCell.h"

#include "window/gallery/QVGalleryCellParams.h"

#include <QPainter>

void QVPreviewCollectionViewCell::initialize()
{
    QVView::initialize();
    m_originalPreview = new QVLayerHostedImageView(this);
    m_processedPreview = new QVLayerHostedImageView(this);
    for (QVLayerHostedImageView* preview : {m_originalPreview.data(), m_processedPreview.data()})
        preview->setContentsGravity(QVContentsGravity::ResizeAspect);
    // Matches the starting m_boost of 1.0: setBoost(1.0) on a new cell returns early and would not
    // set the opacity itself.
    m_processedPreview->setAlphaValue(1);
    layoutPreviews();
    updateLayer();
}

void QVPreviewCollectionViewCell::setFrame(const QRectF& frame)
{
    QVView::setFrame(frame);
    layoutPreviews();
}

void QVPreviewCollectionViewCell::layoutPreviews()
{
    // The views exist only after initialize, which does its own layout, so an earlier setFrame has
    // nothing to place.
    if (!m_originalPreview)
        return;
    m_originalPreview->setFrame(imageFrame());
    m_processedPreview->setFrame(imageFrame());
}

QRectF QVPreviewCollectionViewCell::imageFrame() const
{
    // Bounds of 100 by 80 give 92 by 72; a side of 8 or less leaves no valid size, so the result
    // is an empty rectangle.
    const QRectF inner = bounds().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    return inner.isValid() ? inner : QRectF();
}

void QVPreviewCollectionViewCell::setSelectionStyle(quint64 style)
{
    m_selectionStyle = style;
    updateLayer();
}

void QVPreviewCollectionViewCell::setBoost(double boost)
{
    // Not "equal" rather than "different", so a NaN always applies.
    if (boost == m_boost)
        return;
    m_boost = boost;
    if (m_processedPreview)
        m_processedPreview->setAlphaValue(boost);
}

void QVPreviewCollectionViewCell::setOriginalImage(const QImage& image, bool display)
{
    m_originalPreview->setImage(image);
    // With display false the image is stored, but m_dashedBorder keeps its old value until the
    // next updateLayer.
    if (display)
        updateLayer();
}

void QVPreviewCollectionViewCell::setProcessedImage(const QImage& image, bool display)
{
    m_processedPreview->setImage(image);
    if (display)
        updateLayer();
}

QImage QVPreviewCollectionViewCell::originalImage() const
{
    return m_originalPreview->image();
}

QImage QVPreviewCollectionViewCell::processedImage() const
{
    return m_processedPreview->image();
}

void QVPreviewCollectionViewCell::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    updateLayer();
}

void QVPreviewCollectionViewCell::setHighlightState(qint64 state)
{
    if (state == m_highlightState)
        return;
    m_highlightState = state;
    updateLayer();
}

bool QVPreviewCollectionViewCell::shouldDrawDashedLineAroundCell() const
{
    return originalImage().isNull() && processedImage().isNull();
}

void QVPreviewCollectionViewCell::updateLayer()
{
    const QVGalleryCellParams params(m_selectionStyle);
    // Views do not animate implicitly, so the border changes at once.
    setBorderWidth(m_selected || m_highlightState == 1 ? params.borderWidth() : 0);
    setBorderColor(params.borderColor());
    m_dashedBorder = shouldDrawDashedLineAroundCell();
    update();
}

void QVPreviewCollectionViewCell::drawContents(QPainter* painter)
{
    QVView::drawContents(painter);
    if (!m_dashedBorder)
        return;
    QPen pen(Qt::white, 2);
    pen.setDashPattern({4 / 2.0, 3 / 2.0}); // in pen widths: 4 on, 3 off
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // The 2-wide pen straddles its path, so an inset of 1 keeps the outer half of the stroke
    // inside the bounds.
    painter->drawRect(bounds().adjusted(1, 1, -1, -1));
}

void QVPreviewCollectionViewCell::prepareForReuse()
{
    // The fields are reset directly, not through the setters, so updateLayer runs once, after both
    // images are null.
    m_selected = false;
    m_highlightState = 0;
    m_originalPreview->setImage(QImage());
    m_processedPreview->setImage(QImage());
    m_imagePath.clear();
    updateLayer();
}
