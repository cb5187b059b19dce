/*
 * Supplies the fixed colours, image name, switches and small style structs of the interface. The
 * functions keep no state and build their results from literals, except for the batch settings
 * font, which the font factory looks up on each call.
 */
#include "toolkit/theme/QVUIStyle.h"

#include "ui/text/QVFontFactory.h"
#include "ui/text/QVLocalizationFontFactory.h"

QColor QVUIStyle::sliderKnobColor() { return QColor(29, 181, 101); }
QString QVUIStyle::sliderFillImageName() { return QStringLiteral("fill_bar"); }
// The same green as sliderKnobColor, but written out separately: changing one leaves the other as
// it is.
QColor QVUIStyle::themeColor() { return QColor(29, 181, 101); }
QColor QVUIStyle::themeBGColor() { return QColor(45, 45, 45); }
quint64 QVUIStyle::importButtonType() { return 1; }
quint64 QVUIStyle::cellSelectionStyle() { return 1; }
bool QVUIStyle::shouldAddCurtainShadows() { return true; }
QVCurtainLabelStyle QVUIStyle::beforeLabelStyle() { return {Qt::black, Qt::white}; }
QVCurtainLabelStyle QVUIStyle::afterLabelStyle() { return {Qt::white, Qt::black}; }
QVCurtailLabelsRoundingStyle QVUIStyle::curtainLabelsRoundingStyle() { return {}; }
QVSplitLineStyle QVUIStyle::splitLineStyle() { return {6, QColor(255, 255, 255)}; }

std::unique_ptr<QVBatchSettingsStyle> QVUIStyle::batchSettingsStyle()
{
    auto style = std::make_unique<QVBatchSettingsStyle>();
    style->controlBGColor = QColor(59, 59, 59);
    // The field is optional, so callers have to handle a style without a font.
    style->controlTextFont = QVLocalizationFontFactory::localizedFont(QStringLiteral("SF Pro Display"), 12);
    style->controlTextColor = QColor(255, 255, 255);
    style->labelColor = QColor(139, 139, 139);
    return style;
}

QColor QVOrangeColor() { return QColor(255, 197, 73); }
QColor QVDarkGrayColor() { return QColor(37, 37, 37); }
