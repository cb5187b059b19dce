#pragma once

#include "toolkit/views/QVViewVariants.h"

#include <QColor>
#include <QFont>

#include <memory>
#include <optional>

struct QVCurtainLabelStyle {
    QColor titleColor;
    QColor bgColor;
};

struct QVCurtailLabelsRoundingStyle {
    QVRoundParams beforeRounding;
    QVRoundParams afterRounding;
};

struct QVSplitLineStyle {
    double width = 0;
    QColor color;
};

struct QVBatchSettingsStyle {
    QColor controlBGColor;
    std::optional<QFont> controlTextFont;
    QColor controlTextColor;
    QColor labelColor;
};

// The application's colours, accent images and look switches. Every call
// builds a new value, so callers may change what they get.
class QVUIStyle {
public:
    static QColor sliderKnobColor();
    static QString sliderFillImageName();
    static QColor themeColor();
    static QColor themeBGColor();
    // 1: the top bar's import button is a plain text title-bar button.
    static quint64 importButtonType();
    // 1: a selected gallery cell shows a white border.
    static quint64 cellSelectionStyle();
    static bool shouldAddCurtainShadows();
    static QVCurtainLabelStyle beforeLabelStyle();
    static QVCurtainLabelStyle afterLabelStyle();
    static QVCurtailLabelsRoundingStyle curtainLabelsRoundingStyle();
    static QVSplitLineStyle splitLineStyle();
    // The font comes through the font factory, so a custom UI language swaps it.
    static std::unique_ptr<QVBatchSettingsStyle> batchSettingsStyle();
};

QColor QVOrangeColor();
QColor QVDarkGrayColor();
