#pragma once

#include <QImage>
#include <QRectF>

// Image operations the photo engine and the screens share. Every function
// returns a new image and leaves its arguments alone; all are safe on any
// thread (they use no shared state).

// Gaussian blur with the given radius (the standard deviation, in pixels).
// The result keeps the receiver's size and colour space; pixels beyond the
// edges repeat the edge, so the backdrop has no faded rim. A radius of 0 or
// less gives an unblurred copy.
QImage blurredImageWithRadius(const QImage& receiver, double radius);

// The receiver with black at alpha 0.6 laid over it (source-over), same size.
QImage darkImage(const QImage& receiver);

// The receiver with `other` drawn over it at `opacity` (0..1, source-over),
// into a new bitmap of the receiver's pixel size with `colorDepth` bits per
// sample (16 for anything above 8) in the receiver's colour space (sRGB when
// it has none). `other` is converted into that colour space first, so an
// original and a processed image in different spaces blend as colours, not
// as raw numbers. An empty rect means the whole bitmap.
QImage drawImageInRect(const QImage& receiver, const QImage& other, const QRectF& rect, double opacity,
                       unsigned colorDepth);
QImage drawImage(const QImage& receiver, const QImage& other, double opacity, unsigned colorDepth);
QImage blendWith(const QImage& receiver, const QImage& other, double opacity, unsigned colorDepth);
// The same in the receiver's own depth, so a 16-bit photo is not blended at 8 bits.
QImage blendWith(const QImage& receiver, const QImage& other, double opacity);

// Bits per sample of an image: 16 for the 16-bit and float formats, else 8.
unsigned colorDepthOfImage(const QImage& image);
