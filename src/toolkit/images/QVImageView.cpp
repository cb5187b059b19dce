/*
 * Shows pictures in two ways: QVImageView keeps the image in a child layer that it sizes to its
 * bounds, while QVImageViewInteractable uses its own layer and reports the picture's size to
 * layout. QVImageView::initialize() creates the child layer, so it must run before an image,
 * content mode or transform is set.
 */
#include "toolkit/images/QVImageView.h"

#include "foundation/QVLog.h"
#include "services/QVRunNoAnimationBlock.h"

#include <cmath>
#include <limits>

void QVImageView::initialize()
{
    QVView::initialize();
    m_imageLayer = new QVLayer(this);
    m_contentMode = -1;
    setContentMode(ContentModeAspectFill);
}

void QVImageView::setImage(const QImage& image)
{
    if (image.cacheKey() == m_image.cacheKey() && image.isNull() == m_image.isNull())
        return;
    m_image = image;
    updateContents(image);
}

void QVImageView::updateContents(const QImage& image)
{
    QVRunNoAnimationBlock([&] { m_imageLayer->setContents(image); });
    setNeedsLayout(true);
}

void QVImageView::setContentMode(qint64 mode)
{
    m_contentMode = mode;
    if (mode == ContentModeAspectFill)
        m_imageLayer->setContentsGravity(QVContentsGravity::ResizeAspectFill);
    else if (mode == ContentModeAspectFit)
        m_imageLayer->setContentsGravity(QVContentsGravity::ResizeAspect);
}

QMatrix4x4 QVImageView::transform3D() const
{
    return m_imageLayer->layerTransform();
}

void QVImageView::setTransform3D(const QMatrix4x4& transform)
{
    QVRunNoAnimationBlock([&] { m_imageLayer->setLayerTransform(transform); });
}

void QVImageView::scaleCentered(double s)
{
    if (!std::isfinite(s)) {
        QVLogWarning("image view: ignoring a scale that is not finite");
        return;
    }
    // A zero scale would make the matrix singular. The float minimum is used because the matrix
    // holds floats, in which the smallest double would round back to 0.
    if (s == 0)
        s = std::numeric_limits<float>::min();
    QMatrix4x4 m;
    m.scale(float(s), float(s), 1.0f);
    setTransform3D(m);
    QVRunNoAnimationBlock([this] { centerAnchorPoint(); });
}

void QVImageView::layout()
{
    QVView::layout();
    // Comparing first leaves the layer untouched on layout passes that change nothing.
    if (m_imageLayer->frame() != bounds())
        QVRunNoAnimationBlock([this] { m_imageLayer->setFrame(bounds()); });
}

void QVImageViewInteractable::initialize()
{
    // Both flags are false until this runs; before it the view takes no hits and reports a size of
    // 0 by 0.
    m_interactable = true;
    m_useIntrinsic = true;
    // The platform view would also refuse drops here; ours never registers any.
}

void QVImageViewInteractable::setImage(const QImage& image)
{
    setContents(image);
    // The reported size follows the image, so layout has to ask for it again.
    invalidateIntrinsicContentSize();
}

QVLayerView* QVImageViewInteractable::hitTest(const QPointF& point)
{
    // A null result lets the press reach whatever lies beneath.
    return m_interactable ? QVLayerView::hitTest(point) : nullptr;
}

QSizeF QVImageViewInteractable::intrinsicContentSize() const
{
    if (!m_useIntrinsic)
        return QSizeF(0, 0);
    const QImage img = contents();
    // -1 means no size of its own on that axis, unlike the 0 above. An image of 64 by 32 pixels at
    // ratio 2 reports 32 by 16.
    return img.isNull() ? QSizeF(-1, -1) : QSizeF(img.size()) / img.devicePixelRatio();
}
