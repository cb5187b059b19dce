/*
 * Fits an image size into a target by aspect ratio, settling unusable sizes before any division.
 */
#include "library/utilities/ImageResize.h"

#include <cmath>

QSizeF imageSizeFitSizeForSize(const QSizeF& imageSize, const QSizeF& targetSize)
{
    const double iw = imageSize.width();
    const double ih = imageSize.height();
    if (!(iw > 0.0) || !(ih > 0.0) || !std::isfinite(iw) || !std::isfinite(ih))
        return QSizeF(0.0, 0.0);
    const double tw = targetSize.width();
    const double th = targetSize.height();
    if (!(tw > 0.0) || !(th > 0.0) || !std::isfinite(tw) || !std::isfinite(th))
        return imageSize;

    const double ratio = iw / ih;
    // 4000 x 2000 into 396 x 264: 2 > 1.5, so the result is 396 x 198.
    if (ratio > tw / th)
        return QSizeF(tw, std::ceil(tw / ratio));
    return QSizeF(std::ceil(ratio * th), th);
}
