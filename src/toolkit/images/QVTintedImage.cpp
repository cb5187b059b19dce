/*
 * Recolours an image with a SourceIn fill, which keeps the new colour in proportion to the alpha
 * already there, so transparent pixels stay transparent.
 */
#include "toolkit/images/QVTintedImage.h"

#include <QPainter>

QImage QVTintedImage(const QImage& image, const QColor& color)
{
    if (image.isNull())
        return image;
    QImage tinted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&tinted);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(tinted.rect(), color);
    return tinted;
}
