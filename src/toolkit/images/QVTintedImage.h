#pragma once

#include <QColor>
#include <QImage>

// The image tinted with a colour (its alpha kept); a null image stays null.
QImage QVTintedImage(const QImage& image, const QColor& color);
