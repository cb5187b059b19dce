#pragma once

#include <QSizeF>

// The aspect fit used wherever a photo is laid out: the result fills the
// target in one dimension and may be larger than the image (no cap). With
// r = iw / ih, a relatively wider image gives (tw, ceil(tw / r)), any other
// (equal aspect included) gives (ceil(r * th), th).
//
// A zero (or negative) target means "the image's own size", as for the
// image types without a fit size; an image without a usable size has
// nothing to fit and gives the zero size. Neither divides by zero.
QSizeF imageSizeFitSizeForSize(const QSizeF& imageSize, const QSizeF& targetSize);
