/*
 * Chooses the border colour at construction; an unlisted style leaves an invalid QColor.
 */
#include "window/gallery/QVGalleryCellParams.h"

QVGalleryCellParams::QVGalleryCellParams(quint64 selectionStyle)
{
    if (selectionStyle == 2)
        m_borderColor = QColor::fromRgbF(1, 137 / 255.0, 67 / 255.0, 1);
    else if (selectionStyle == 1)
        m_borderColor = Qt::white;
}
