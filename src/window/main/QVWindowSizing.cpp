/*
 * Computes the main window's sizes and positions from photo and screen measurements, keeping
 * nothing between calls. minMaxSize takes a fit such as fitWindowSizeFromImageSize returns, and
 * both limit the window to twice the photo. animatedWindowRect places each frame through
 * centerPointForWindowWithSize.
 */
#include "window/main/QVWindowSizing.h"

#include <algorithm>
#include <cmath>

namespace QVWindowSizing {

QSizeF maxWindowSizeForImageSize(const QSizeF& imageSize) { return imageSize * 2; }

QSizeF fitWindowSizeFromImageSize(const QSizeF& imageSize, const QRectF& mainScreenFrame)
{
    if (imageSize.width() <= 0 || imageSize.height() <= 0)
        return {0, 0};
    const double a = imageSize.width() / imageSize.height();
    double w = 0, h = 0;
    // On a 1920 x 1080 screen a 6000 x 4000 photo gives 768 x 512. A 300 x 200 photo gives the
    // same until the cap below reduces it to 600 x 400.
    if (a >= 1) {
        w = std::round(mainScreenFrame.width() / 2.5);
        h = std::round(w / a);
    } else {
        h = std::round(mainScreenFrame.height() / 1.5);
        w = std::round(h * a);
    }
    const QSizeF cap = maxWindowSizeForImageSize(imageSize);
    return {std::min(w, cap.width()), std::min(h, cap.height())};
}

MinMax minMaxSize(const QSizeF& fit, double scale, const QSizeF& imageSize)
{
    if (fit.width() <= 0 || fit.height() <= 0 || scale <= 0)
        return {kExportSingleModeSize, kExportSingleModeSize};
    const bool landscape = fit.width() / fit.height() >= 1;
    MinMax r;
    r.minimum = {std::max(landscape ? 800.0 : 600.0, fit.width() / scale),
                 std::max(landscape ? 600.0 : 800.0, fit.height() / scale)};
    r.maximum = {std::min(2 * imageSize.width(), fit.width() * scale),
                 std::min(2 * imageSize.height(), fit.height() * scale)};
    // For that small photo at scale 1.5 the minimum is 800 x 600 but the maximum 600 x 400, so
    // both become 600 x 400.
    r.minimum = r.minimum.boundedTo(r.maximum);
    return r;
}

QSizeF galleryWindowMinSize(const QRectF& visibleFrame, double titleBarHeight)
{
    return {std::min(kGalleryMinWidth, visibleFrame.width()),
            std::min(titleBarHeight + kGalleryExtraHeight, visibleFrame.height())};
}

QSizeF galleryWindowMaxSize(const QRectF& mainScreenFrame) { return mainScreenFrame.size(); }

QPointF centerPointForWindowWithSize(const QRectF& visibleFrame, const QSizeF& size)
{
    return {(visibleFrame.width() - size.width()) * 0.5 + visibleFrame.x(),
            (visibleFrame.height() - size.height()) * 0.5 + visibleFrame.y()};
}

QRectF animatedWindowRect(const QRectF& initialFrame, const QSizeF& targetSize, const QRectF& visibleFrame, double n,
                          double N)
{
    // No frames at all means the target size at once. Halfway from width 452 to 1008 gives 730.
    // The initial frame's position is not used: even frame 0 is centred.
    const double t = N <= 0 ? 1.0 : std::clamp(n / N, 0.0, 1.0);
    const QSizeF size(initialFrame.width() + t * (targetSize.width() - initialFrame.width()),
                      initialFrame.height() + t * (targetSize.height() - initialFrame.height()));
    return QRectF(centerPointForWindowWithSize(visibleFrame, size), size);
}

} // namespace QVWindowSizing
