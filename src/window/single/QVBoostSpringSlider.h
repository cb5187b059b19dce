#pragma once

#include "toolkit/springmenu/QVSpringMenu.h"

#include <memory>

class QVBoostedIconView;
class QVFadeAnimator;
class QVLoadingSpinnerView;
class QVSSliderView;
class QVSettingsButtonsView;

// The boost pill: a 44 × 44 button with the boost icon that springs open to
// expandedWidth and shows, from the leading edge, the enhancement switches
// and a 0…100 slider, the icon staying at the trailing edge. Every change of
// the slider by a whole unit posts "QVBoostSliderDidChangeAmount" with the
// amount as a fraction (value / maxScaleValue); while the user drags, a
// spinner takes the icon's place. The pill posts no show-state notice: its
// owner does.
//
// Owners (the export panel's begin view, the plug-in overlay) make it with
// QVMakeView, set maxScaleValue (100), isRaw and, before it opens,
// expandedWidth = min(room, 465), and feed it the stored amount with
// setSliderValue(). Main thread only.
class QVBoostSpringSlider : public QVSpringMenu {
    Q_OBJECT
public:
    static inline const QString kDidChangeAmount = QStringLiteral("QVBoostSliderDidChangeAmount");
    static inline const QString kDidChangeShowState = QStringLiteral("QVBoostSliderDidChangeShowState");
    static constexpr double kCollapsedSize = 44;
    static constexpr double kDefaultExpandedWidth = 465;
    static constexpr double kSliderOffset = 10;

    using QVSpringMenu::QVSpringMenu;
    ~QVBoostSpringSlider() override;

    void initialize() override;
    void addSubviews() override;
    void setupLayoutConstraints() override;
    void layout() override;

    qint64 value() const { return m_value; }
    // value ← amount × maxScaleValue truncated; the slider shows it untruncated. Posts nothing.
    void setSliderValue(double amount);
    qint64 maxScaleValue() const { return m_maxScaleValue; }
    void setMaxScaleValue(qint64 value) { m_maxScaleValue = value; }
    double expandedWidth() const { return m_expandedWidth; }
    void setExpandedWidth(double width) { m_expandedWidth = width; }
    bool isRaw() const { return m_isRaw; }
    void setIsRaw(bool raw);
    bool processing() const { return m_processing; }
    void setProcessing(bool processing);
    bool showing() const { return m_showing; }
    void setShowing(bool showing);
    // After the delay (seconds), on the main queue: setShowing(!hidden).
    void setSliderHidden(bool hidden, double delay);
    QSizeF contentSizeForState(bool expanded) const override;
    // expandedWidth − 44 − the switches' width.
    double sliderWidth() const;
    void updateBoostedIcon();

    QVBoostedIconView* iconView();
    QVLoadingSpinnerView* spinnerView();
    QVSSliderView* sliderView();
    QVSettingsButtonsView* settingsButtons();
    QVLayoutConstraintRef sliderWidthC() const { return m_sliderWidthC; }

    // Spring menu hooks.
    void onWillBeginExpanding() override;
    void onWillBeginCollapsing() override;
    void onDidFinishExpanding() override;
    void onDidFinishCollapsing() override;
    void onDidAnimateToFrame(const QRectF& bounds) override;
    void updateContentSize();

private:
    void sliderDidChange(double x);
    void updateControlsWithProcessing(bool processing);
    void switchShowAnimation(bool show);

    qint64 m_value = 100;
    qint64 m_maxScaleValue = 100;
    double m_expandedWidth = kDefaultExpandedWidth;
    bool m_isRaw = false;
    bool m_processing = false;
    bool m_showing = false;
    QVBoostedIconView* m_icon = nullptr;
    QVLoadingSpinnerView* m_spinner = nullptr;
    QVSSliderView* m_slider = nullptr;
    QVSettingsButtonsView* m_buttons = nullptr;
    std::shared_ptr<QVFadeAnimator> m_sliderFadeAnimator, m_rightControlsFadeAnimator;
    QVLayoutConstraintRef m_contentViewHeightC, m_contentViewWidthC, m_sliderWidthC;
};
