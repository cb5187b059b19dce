/*
 * Blurs, darkens and blends images while carrying sample depth and colour space through to the
 * result. colorDepthOfImage() reduces a format to 8 or 16, and formatForDepth() turns that number
 * into the premultiplied format of the output. The blend functions all end in drawImageInRect(),
 * which brings both images into the receiver's colour space before painting; the blur works on
 * float samples instead of a painter. A null receiver gives a null image.
 */
#include "library/utilities/ImageExtensions.h"

#include <QColorSpace>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QImage::Format formatForDepth(unsigned colorDepth)
{
    return colorDepth > 8 ? QImage::Format_RGBA64_Premultiplied : QImage::Format_RGBA8888_Premultiplied;
}

QColorSpace colorSpaceOf(const QImage& image)
{
    return image.colorSpace().isValid() ? image.colorSpace() : QColorSpace(QColorSpace::SRgb);
}

// `image` in `space`; images without a space of their own are taken as sRGB.
QImage inColorSpace(const QImage& image, const QColorSpace& space)
{
    const QColorSpace own = colorSpaceOf(image);
    // Also covers an untagged image when the target is sRGB; it is returned as it is, still
    // untagged.
    if (own == space)
        return image;
    QImage tagged = image;
    if (!tagged.colorSpace().isValid())
        tagged.setColorSpace(own);
    // Conversion needs a format with an RGB layout Qt can transform.
    if (tagged.format() != QImage::Format_RGBA64_Premultiplied && tagged.format() != QImage::Format_RGBA64
        && tagged.depth() > 32)
        tagged.convertTo(QImage::Format_RGBA64_Premultiplied);
    QImage converted = tagged.convertedToColorSpace(space);
    // When the conversion fails, the image is used with its samples unconverted rather than
    // dropped.
    return converted.isNull() ? image : converted;
}

// Weights for the offsets -reach to reach, stored at index offset + reach. Sigma 2 gives reach 6
// and 13 weights. Sigma must be positive and finite, since it is a divisor and sets the length.
std::vector<float> gaussianKernel(double sigma)
{
    const int reach = std::max(1, int(std::ceil(3.0 * sigma)));
    std::vector<float> kernel(size_t(2 * reach + 1));
    double sum = 0.0;
    for (int i = -reach; i <= reach; ++i) {
        const double w = std::exp(-(double(i) * i) / (2.0 * sigma * sigma));
        kernel[size_t(i + reach)] = float(w);
        sum += w;
    }
    // Weights that sum to 1 keep flat areas at their brightness, although the tails beyond three
    // sigma are cut off.
    for (float& w : kernel)
        w = float(w / sum);
    return kernel;
}

} // namespace

unsigned colorDepthOfImage(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_RGBX64:
    case QImage::Format_Grayscale16:
    case QImage::Format_RGBX16FPx4:
    case QImage::Format_RGBA16FPx4:
    case QImage::Format_RGBA16FPx4_Premultiplied:
    case QImage::Format_RGBX32FPx4:
    case QImage::Format_RGBA32FPx4:
    case QImage::Format_RGBA32FPx4_Premultiplied:
        return 16;
    default:
        return 8;
    }
}

QImage blurredImageWithRadius(const QImage& receiver, double radius)
{
    if (receiver.isNull())
        return QImage();
    const unsigned depth = colorDepthOfImage(receiver);
    // The blur runs on 16-bit samples whatever the receiver's depth; an 8-bit receiver is reduced
    // again only at the end.
    QImage source = receiver.convertToFormat(QImage::Format_RGBA64_Premultiplied);
    // The negated comparison also catches NaN, and the second test keeps infinity out of the
    // kernel length.
    if (!(radius > 0.0) || !std::isfinite(radius)) {
        QImage copy = source.convertToFormat(formatForDepth(depth));
        copy.setColorSpace(receiver.colorSpace());
        return copy;
    }

    const int width = source.width();
    const int height = source.height();
    const std::vector<float> kernel = gaussianKernel(radius);
    const int reach = int(kernel.size() / 2);

    // Separable passes over premultiplied samples, so transparent pixels do
    // not bleed their colour into opaque neighbours.
    std::vector<float> plane(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const QRgba64* row = reinterpret_cast<const QRgba64*>(source.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // The cast widens the index before it is multiplied: 30000 x 30000 pixels of 4 samples
            // are 3.6 billion, more than a 32-bit int holds.
            float* out = &plane[(size_t(y) * width + x) * 4];
            out[0] = row[x].red();
            out[1] = row[x].green();
            out[2] = row[x].blue();
            out[3] = row[x].alpha();
        }
    }
    // The horizontal pass fills this buffer and the vertical pass reads it. With reach 6 that
    // takes 13 + 13 samples per pixel instead of 13 x 13, and staying in float avoids rounding
    // between the passes.
    std::vector<float> pass(plane.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int k = -reach; k <= reach; ++k) {
                // In a row 100 wide, x = 98 and k = 3 would read column 101; the clamp reads 99.
                const int sx = std::clamp(x + k, 0, width - 1);
                const float* in = &plane[(size_t(y) * width + sx) * 4];
                const float w = kernel[size_t(k + reach)];
                for (int c = 0; c < 4; ++c)
                    acc[c] += w * in[c];
            }
            std::copy(acc, acc + 4, &pass[(size_t(y) * width + x) * 4]);
        }
    }
    QImage result(width, height, QImage::Format_RGBA64_Premultiplied);
    for (int y = 0; y < height; ++y) {
        QRgba64* row = reinterpret_cast<QRgba64*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int k = -reach; k <= reach; ++k) {
                const int sy = std::clamp(y + k, 0, height - 1);
                const float* in = &pass[(size_t(sy) * width + x) * 4];
                const float w = kernel[size_t(k + reach)];
                for (int c = 0; c < 4; ++c)
                    acc[c] += w * in[c];
            }
            auto sample = [](float v) { return quint16(std::clamp(std::lround(v), 0L, 65535L)); };
            // A premultiplied colour may not exceed its alpha. The four sums carry separate float
            // errors, so alpha is settled first and caps the colours.
            const quint16 alpha = sample(acc[3]);
            row[x] = QRgba64::fromRgba64(std::min(sample(acc[0]), alpha), std::min(sample(acc[1]), alpha),
                                         std::min(sample(acc[2]), alpha), alpha);
        }
    }
    if (depth <= 8)
        result.convertTo(formatForDepth(depth));
    // The result was created without a colour space, so the receiver's has to be attached for its
    // samples to keep their meaning.
    result.setColorSpace(receiver.colorSpace());
    return result;
}

QImage darkImage(const QImage& receiver)
{
    if (receiver.isNull())
        return QImage();
    QImage result(receiver.size(), formatForDepth(colorDepthOfImage(receiver)));
    // A new QImage has uninitialised pixels, which would show through wherever the receiver is not
    // opaque.
    result.fill(Qt::transparent);
    result.setColorSpace(receiver.colorSpace());
    QPainter painter(&result);
    painter.drawImage(QPointF(0, 0), receiver);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // An opaque sample of 200 becomes 200 x 0.4 = 80; a fully transparent pixel becomes black at
    // alpha 0.6.
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(receiver.size())), QColor::fromRgbF(0.f, 0.f, 0.f, 0.6f));
    painter.end();
    return result;
}

QImage drawImageInRect(const QImage& receiver, const QImage& other, const QRectF& rect, double opacity,
                       unsigned colorDepth)
{
    if (receiver.isNull())
        return QImage();
    const QColorSpace space = colorSpaceOf(receiver);
    QImage bitmap(receiver.width(), receiver.height(), formatForDepth(colorDepth));
    bitmap.fill(Qt::transparent);
    bitmap.setColorSpace(space);

    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF whole(0, 0, receiver.width(), receiver.height());
    // QPainter does not convert between colour spaces, so images must already match the bitmap.
    // Drawing into an explicit rectangle also keeps a device pixel ratio from changing the size.
    painter.drawImage(whole, inColorSpace(receiver, space));
    if (!other.isNull()) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Finiteness is tested first because clamp would let NaN through; 1.5 becomes 1, NaN and
        // infinity become 0.
        painter.setOpacity(std::clamp(std::isfinite(opacity) ? opacity : 0.0, 0.0, 1.0));
        // The other image is stretched to the rectangle without keeping its aspect ratio.
        painter.drawImage(rect.isEmpty() ? whole : rect, inColorSpace(other, space));
    }
    painter.end();
    return bitmap;
}

QImage drawImage(const QImage& receiver, const QImage& other, double opacity, unsigned colorDepth)
{
    return drawImageInRect(receiver, other, QRectF(), opacity, colorDepth);
}

QImage blendWith(const QImage& receiver, const QImage& other, double opacity, unsigned colorDepth)
{
    return drawImage(receiver, other, opacity, colorDepth);
}

QImage blendWith(const QImage& receiver, const QImage& other, double opacity)
{
    return drawImage(receiver, other, opacity, colorDepthOfImage(receiver));
}
