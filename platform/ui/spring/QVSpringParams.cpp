#include "ui/spring/QVSpringParams.h"

#include <cmath>

QSizeF QVSpringSizeScaleParams::targetSize() const
{
    // std::round rounds halves away from zero.
    return QSizeF(std::round(m_originalSize.width() * scale()), std::round(m_originalSize.height() * scale()));
}
