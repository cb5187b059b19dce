/*
 * Gives buttons a title offset and passes title-bar font names through localization before the
 * base setter.
 */
#include "toolkit/images/QVButton.h"

#include "ui/text/QVFontFactory.h"
#include "ui/text/QVLocalizationFontFactory.h"

void QVButton::commonInit()
{
    QVAbstractButton::commonInit();
    // Set after the base set-up, so nothing there can overwrite it.
    setTextOffset(QPointF(0, 2));
}

void QVTitleBarButton::setFontName(const QString& name)
{
    QVButton::setFontName(QVLocalizationFontFactory::localizedFontName(name));
}
