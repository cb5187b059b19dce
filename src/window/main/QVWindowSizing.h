#pragma once

#include <QRectF>
#include <QSizeF>

// The main window's size rules, as pure functions of the screens' rectangles
// (an absent screen is the empty rectangle). Top-left coordinates.
namespace QVWindowSizing {

inline constexpr QSizeF kOpenWindowSize{452, 440};
inline constexpr QSizeF kExportSingleModeSize{800, 600};
inline constexpr double kGalleryMinWidth = 1008;
inline constexpr double kGalleryExtraHeight = 724;
inline constexpr double kDefaultSizeScale = 1.5;

struct MinMax {
    QSizeF minimum;
    QSizeF maximum;
};

// Twice the photo's pixel size.
QSizeF maxWindowSizeForImageSize(const QSizeF& imageSize);
// The photo fitted to the main screen: landscape to 1/2.5 of its width,
// portrait to 1/1.5 of its height, never beyond twice the photo. A photo
// without a size gives the empty size.
QSizeF fitWindowSizeFromImageSize(const QSizeF& imageSize, const QRectF& mainScreenFrame);
// The window's limits around the fit; a minimum above the maximum is
// clamped to it, so the frame (the maximum) always lies within them.
MinMax minMaxSize(const QSizeF& fit, double scale, const QSizeF& imageSize);

QSizeF galleryWindowMinSize(const QRectF& visibleFrame, double titleBarHeight);
QSizeF galleryWindowMaxSize(const QRectF& mainScreenFrame);
// The origin that centres a window of that size on the visible frame.
QPointF centerPointForWindowWithSize(const QRectF& visibleFrame, const QSizeF& size);

// Frame n of N of an animation from the initial frame toward the target
// size, centred in the visible frame: the size moves by n/N of the way,
// whichever way the target lies.
QRectF animatedWindowRect(const QRectF& initialFrame, const QSizeF& targetSize, const QRectF& visibleFrame,
                          double n, double N);

} // namespace QVWindowSizing
