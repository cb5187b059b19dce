/*
 * Lays out the pill's content as the spring opens and closes it, and turns slider movement into
 * whole-unit amounts. Before a change of state the spring menu hooks schedule the fade of the
 * slider and switches, during it onDidAnimateToFrame() resizes the constraints, and after it
 * updateContentSize() settles them. A drag runs through sliderDidChange(), which stores the unit
 * in m_value, swaps the icon for the spinner and posts the fraction; the end of the drag swaps
 * them back.
 */
#include "window/single/QVBoostSpringSlider.h"

#include "foundation/QVNotificationCenter.h"
#include "foundation/QVTimer.h"
#include "toolkit/animators/QVFadeAnimator.h"
#include "toolkit/images/QVImageNamed.h"
#include "toolkit/images/QVTintedImage.h"
#include "toolkit/loading/QVLoadingSpinnerView.h"
#include "toolkit/theme/QVUIStyle.h"
#include "ui/layout/QVLayoutHelpers.h"
#include "window/single/QVBoostedIconView.h"
#include "window/single/QVSSliderView.h"
#include "window/single/QVSettingsButtonsView.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

QVBoostSpringSlider::~QVBoostSpringSlider()
{
    for (auto* a : {&m_sliderFadeAnimator, &m_rightControlsFadeAnimator})
        if (*a)
            (*a)->cancel();
}

void QVBoostSpringSlider::initialize()
{
    QVSpringMenu::initialize();
    setRoundsCornersToFitHeight(true);
    setBackgroundColor(Qt::white);
    QVSSliderView* slider = sliderView();
    slider->setMinValue(0);
    slider->setMaxValue(100);
    // Reads the maximum back, so it has to follow setMaxValue(): default and starting value both
    // become 100.
    slider->setDefaultValue(slider->maxValue());
    slider->setValue(slider->defaultValue());
    slider->load();
    slider->setUseFullWidth(true);
    m_value = qint64(std::lround(slider->defaultValue()));
    // Called directly because setProcessing(false) would return at once, m_processing being false
    // already; this brings the icon in and the spinner out.
    updateControlsWithProcessing(false);
    QPointer<QVBoostSpringSlider> self(this);
    slider->setDidChangeValue([self](double x) {
        if (self)
            self->sliderDidChange(x);
    });
    slider->setDidEndChanging([self] {
        if (self)
            self->setProcessing(false);
    });
    // Overwrites any width set earlier, so an owner calls setExpandedWidth() after this.
    m_expandedWidth = kDefaultExpandedWidth;
    slider->setUserInteractionEnabled(false);
}

// Made on the first call and kept. It starts at alpha 0, in step with m_showing being false, until
// switchShowAnimation() fades it in.
QVSSliderView* QVBoostSpringSlider::sliderView()
{
    if (!m_slider) {
        m_slider = QVMakeView<QVSSliderView>();
        m_slider->setTranslatesAutoresizingMaskIntoConstraints(false);
        m_slider->setContinuous(true);
        m_slider->setRoundsToHalfPixel(false);
        m_slider->setKnobImage(QVTintedImage(QVImageNamed(QStringLiteral("slider_knob")), QVUIStyle::sliderKnobColor()));
        m_slider->setBarBackImage(QVImageNamed(QStringLiteral("bg_bar")));
        m_slider->setBarFillImage(QVImageNamed(QVUIStyle::sliderFillImageName()));
        m_slider->setTitleTextColor(Qt::black);
        m_slider->setValueTextColor(Qt::black);
        m_slider->setLabelsOffsetY(2);
        m_slider->setAlphaValue(0);
    }
    return m_slider;
}

QVSettingsButtonsView* QVBoostSpringSlider::settingsButtons()
{
    if (!m_buttons) {
        m_buttons = QVMakeView<QVSettingsButtonsView>();
        m_buttons->setTranslatesAutoresizingMaskIntoConstraints(false);
        m_buttons->setAlphaValue(0);
        m_buttons->setIsRaw(m_isRaw);
    }
    return m_buttons;
}

QVBoostedIconView* QVBoostSpringSlider::iconView()
{
    if (!m_icon) {
        m_icon = QVMakeView<QVBoostedIconView>();
        m_icon->setTranslatesAutoresizingMaskIntoConstraints(false);
        m_icon->setUserInteractionEnabled(false);
    }
    return m_icon;
}

QVLoadingSpinnerView* QVBoostSpringSlider::spinnerView()
{
    if (!m_spinner) {
        m_spinner = QVMakeView<QVLoadingSpinnerView>();
        m_spinner->setTranslatesAutoresizingMaskIntoConstraints(false);
        m_spinner->setUserInteractionEnabled(false);
    }
    return m_spinner;
}

// Creates whichever subviews do not exist yet, which setupLayoutConstraints() relies on: it reads
// m_buttons directly.
void QVBoostSpringSlider::addSubviews()
{
    QVSpringMenu::addSubviews();
    QVView* content = contentView();
    content->addSubview(settingsButtons());
    content->addSubview(sliderView());
    content->addSubview(spinnerView());
    content->addSubview(iconView());
}

void QVBoostSpringSlider::setupLayoutConstraints()
{
    QVSpringMenu::setupLayoutConstraints();
    const QSizeF collapsed = contentSizeForState(false);
    QVView* content = contentView();
    QVPinEdgesToSuperview(content);
    const QList<QVLayoutConstraintRef> size = QVSetFixedSize(content, collapsed);
    m_contentViewWidthC = size.value(0);
    m_contentViewHeightC = size.value(1);
    QVSetFixedSize(iconView(), collapsed);
    QVSetFixedSize(spinnerView(), collapsed);
    // Starts at the opened width: with switches 120 wide, 465 − 44 − 120 = 301. The clamp keeps a
    // narrow pill from asking for a negative width.
    m_sliderWidthC = QVSetFixedSize(sliderView(), QSizeF(std::max(0.0, sliderWidth()), -1)).value(0);
    const QMap<QString, QVLayerView*> views{{"icon", m_icon}, {"spinner", m_spinner}, {"slider", m_slider},
                                            {"buttons", m_buttons}};
    const QVariantMap metrics{{"offset", kSliderOffset}};
    QStringList formats{"V:|-0-[buttons]-0-|", "V:|-0-[slider]-0-|", "V:[icon]-0-|", "V:[spinner]-0-|"};
    // Written out as mirror images: icon and spinner sit at the left under right-to-left, at the
    // right otherwise. Formats without a prefix are horizontal.
    if (QGuiApplication::layoutDirection() == Qt::RightToLeft)
        formats << "[slider]-offset-[buttons]-0-|" << "|-0-[icon]" << "|-0-[spinner]";
    else
        formats << "H:|-0-[buttons]-offset-[slider]" << "[icon]-0-|" << "[spinner]-0-|";
    QList<QVLayoutConstraintRef> all;
    for (const QString& f : formats)
        all << QVLayoutConstraint::constraintsWithVisualFormat(f, metrics, views);
    content->addConstraints(all);
}

void QVBoostSpringSlider::layout()
{
    QVSpringMenu::layout();
    // Clips the slider and switches, which reach past the edge while the pill is 44 wide.
    setMasksToBounds(true);
}

// Uses the current maxScaleValue, so that has to be set first. With a scale of 100, 0.556 gives
// m_value 55 while the slider stands at 55.6. m_value is stored before the slider moves, so a
// report of the same unit would end at the first check in sliderDidChange().
void QVBoostSpringSlider::setSliderValue(double amount)
{
    m_value = qint64(amount * double(m_maxScaleValue));
    sliderView()->setValue(amount * double(m_maxScaleValue));
    updateBoostedIcon();
}

void QVBoostSpringSlider::setIsRaw(bool raw)
{
    m_isRaw = raw;
    settingsButtons()->setIsRaw(raw);
}

void QVBoostSpringSlider::setProcessing(bool processing)
{
    // A drag calls this at each new unit; without the check the crossfade would restart every
    // time.
    if (processing == m_processing)
        return;
    m_processing = processing;
    updateControlsWithProcessing(processing);
}

void QVBoostSpringSlider::setShowing(bool showing)
{
    if (showing == m_showing)
        return;
    m_showing = showing;
    switchShowAnimation(showing);
}

// Nothing withdraws a pending call, so the last to fall due wins: open, then close 20 ms later,
// both with 0.05 s, shows at 50 ms and hides at 70 ms. The pointer check covers a pill destroyed
// meanwhile.
void QVBoostSpringSlider::setSliderHidden(bool hidden, double delay)
{
    QPointer<QVBoostSpringSlider> self(this);
    QTimer::singleShot(int(std::lround(delay * 1000)), qApp, [self, hidden] {
        if (self)
            self->setShowing(!hidden);
    });
}

QSizeF QVBoostSpringSlider::contentSizeForState(bool expanded) const
{
    return expanded ? QSizeF(m_expandedWidth, kCollapsedSize) : QSizeF(kCollapsedSize, kCollapsedSize);
}

double QVBoostSpringSlider::sliderWidth() const
{
    const double buttons = m_buttons ? m_buttons->buttonsWidth() : 0;
    return m_expandedWidth - kCollapsedSize - buttons;
}

void QVBoostSpringSlider::updateBoostedIcon()
{
    iconView()->setBoosted(std::lround(sliderView()->defaultValue()) != m_value);
}

void QVBoostSpringSlider::sliderDidChange(double x)
{
    if (qint64(x) == m_value)
        return;
    m_value = qint64(x);
    setProcessing(true);
    QVNotificationCenter::defaultCenter().post(kDidChangeAmount, double(m_value) / double(m_maxScaleValue));
}

void QVBoostSpringSlider::updateControlsWithProcessing(bool processing)
{
    // Ends the running crossfade before the spinner starts, so two fades do not compete, and an
    // old completion run by the cancel cannot stop a spinner started below.
    if (m_rightControlsFadeAnimator)
        m_rightControlsFadeAnimator->cancel();
    if (processing)
        spinnerView()->startAnimating();
    QList<QVLayerView*> show{iconView()}, hide{spinnerView()};
    if (processing)
        std::swap(show, hide);
    auto fade = QVFadeAnimator::make(show, hide);
    m_rightControlsFadeAnimator = fade;
    QPointer<QVBoostSpringSlider> self(this);
    // A strong pointer here would let the fade own itself through its completion.
    std::weak_ptr<QVFadeAnimator> weak = fade;
    fade->animateWithDefaultDurationAndCompletion([self, weak, processing](bool) {
        if (!self)
            return;
        // A newer crossfade may hold the member by now; this one clears only its own pointer.
        if (self->m_rightControlsFadeAnimator == weak.lock())
            self->m_rightControlsFadeAnimator.reset();
        self->updateBoostedIcon();
        // The spinner keeps turning until its fade-out is over.
        if (!processing)
            self->spinnerView()->stopAnimating();
    });
}

// Fades slider and switches together. The new fade replaces the held one, and the identity check
// keeps an older completion from clearing it.
void QVBoostSpringSlider::switchShowAnimation(bool show)
{
    QList<QVLayerView*> views{sliderView(), settingsButtons()};
    auto fade = show ? QVFadeAnimator::make(views, {}) : QVFadeAnimator::make({}, views);
    m_sliderFadeAnimator = fade;
    QPointer<QVBoostSpringSlider> self(this);
    std::weak_ptr<QVFadeAnimator> weak = fade;
    fade->animateWithDuration(0.5, [self, weak](bool) {
        if (self && self->m_sliderFadeAnimator == weak.lock())
            self->m_sliderFadeAnimator.reset();
    });
}

void QVBoostSpringSlider::onWillBeginExpanding()
{
    QVSpringMenu::onWillBeginExpanding();
    springParams()->setSpeed(20);
    setSliderHidden(false, 0.05);
}

void QVBoostSpringSlider::onWillBeginCollapsing()
{
    QVSpringMenu::onWillBeginCollapsing();
    // Input goes off before the 50 ms delay and the fade, so a closing pill takes no more drags.
    sliderView()->setUserInteractionEnabled(false);
    settingsButtons()->setUserInteractionEnabled(false);
    springParams()->setSpeed(30);
    setSliderHidden(true, 0.05);
}

void QVBoostSpringSlider::onDidFinishExpanding()
{
    sliderView()->setUserInteractionEnabled(true);
    settingsButtons()->setUserInteractionEnabled(true);
    updateContentSize();
}

void QVBoostSpringSlider::onDidFinishCollapsing() { updateContentSize(); }

// Runs for each spring frame. At a width of 200 with switches 100 wide, the icon goes to x 156 (0
// under right-to-left) and the slider gets 56.
void QVBoostSpringSlider::onDidAnimateToFrame(const QRectF& rect)
{
    const double iconWidth = kCollapsedSize;
    const double buttons = settingsButtons()->buttonsWidth();
    if (m_icon && m_spinner) {
        const double x = QGuiApplication::layoutDirection() == Qt::RightToLeft ? 0 : rect.width() - iconWidth;
        m_icon->setFrameOrigin(QPointF(x, m_icon->frame().y()));
        m_spinner->setFrameOrigin(QPointF(x, m_spinner->frame().y()));
    }
    const double r = rect.width() - iconWidth - buttons;
    if (m_sliderWidthC)
        m_sliderWidthC->setConstant(std::max(0.0, r));
    if (m_contentViewWidthC)
        m_contentViewWidthC->setConstant(rect.width());
    // Once the pill is no wider than icon and switches together, the slider has no room and the
    // switches are hidden.
    settingsButtons()->setHidden(r <= 0);
    QVSpringMenu::onDidAnimateToFrame(rect);
}

// Replaces the last spring frame's width with the settled size, at the end of either movement.
void QVBoostSpringSlider::updateContentSize()
{
    const QSizeF size = intrinsicContentSize();
    if (m_contentViewWidthC)
        m_contentViewWidthC->setConstant(size.width());
    if (m_contentViewHeightC)
        m_contentViewHeightC->setConstant(size.height());
}
