/*
 * Builds a button out of a title label and an icon view and keeps both in step with the button's
 * own properties. The two children are created on first access through titleLabel() and
 * iconView(), so the style setters work before addSubviews() has placed them.
 * setupLayoutConstraints() ties them together with icon constraints that start at zero, and
 * setIconImage() later changes their constants. The title, font, colour and kerning setters
 * remember the value last passed and return early on a repeat.
 */
#include "toolkit/buttons/QVTitledButton.h"

#include "ui/layout/QVLayoutConstraint.h"
#include "ui/text/QVFontFactory.h"
#include "ui/text/QVLocalizationFontFactory.h"

#include <cmath>

namespace {
const char* const kDefaultFontName = "SF UI Display Heavy";
constexpr double kDefaultFontSize = 15;
} // namespace

// The localized lookup may yield no font; the system font at the same size then stands in, so
// callers get a usable font either way.
QFont QVTitledButton::defaultFont()
{
    return QVLocalizationFontFactory::localizedFont(kDefaultFontName, kDefaultFontSize)
        .value_or(QVFontFactory::systemFontOfSize(kDefaultFontSize));
}

QVLabel* QVTitledButton::titleLabel()
{
    if (!m_titleLabel) {
        m_titleLabel = QVMakeView<QVLabel>();
        // The constraints added in setupLayoutConstraints() decide the label's place, so its
        // autoresizing mask must not add any of its own.
        m_titleLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
        m_titleLabel->setTitleColor(Qt::black);
        m_titleLabel->setBackgroundColor(Qt::transparent);
        m_titleLabel->setFont(defaultFont());
        m_titleLabel->setSpacing(1);
    }
    return m_titleLabel;
}

QVImageView* QVTitledButton::iconView()
{
    if (!m_iconView) {
        m_iconView = QVMakeView<QVImageView>();
        m_iconView->setTranslatesAutoresizingMaskIntoConstraints(false);
        m_iconView->setContentMode(QVImageView::ContentModeAspectFit);
    }
    return m_iconView;
}

void QVTitledButton::addSubviews()
{
    QVFrameChangingView::addSubviews();
    addSubview(titleLabel());
    addSubview(iconView());
}

void QVTitledButton::setupLayoutConstraints()
{
    QVFrameChangingView::setupLayoutConstraints();
    using A = QVLayoutAttribute;
    using R = QVLayoutRelation;
    QVLabel* title = titleLabel();
    QVImageView* icon = iconView();
    // The title alone is centred, not the pair. With a title 60 wide, an icon 16 wide and an inset
    // of 10, each half of the button needs 30 + 16 + 10 = 56, so the button must be at least 112
    // wide.
    addConstraint(QVLayoutConstraint::constraintWithItem(title, A::CenterY, R::Equal, this, A::CenterY, 1, 0));
    addConstraint(QVLayoutConstraint::constraintWithItem(title, A::CenterX, R::Equal, this, A::CenterX, 1, 0));
    addConstraint(QVLayoutConstraint::constraintWithItem(icon, A::CenterY, R::Equal, this, A::CenterY, 1, 0));
    // The icon's trailing edge touches the title's leading edge, and the title may come up to the
    // button's trailing edge but not pass it.
    addConstraints(QVLayoutConstraint::constraintsWithVisualFormat(
        "[icon]-0-[title]-(>=0)-|", {}, {{QStringLiteral("icon"), icon}, {QStringLiteral("title"), title}}));
    // These three are kept in members because setIconImage() changes their constants. At 0 by 0
    // the icon takes no room until an image is set.
    m_iconWidth = QVLayoutConstraint::constraintWithItem(icon, A::Width, R::Equal, nullptr, A::NotAnAttribute, 1, 0);
    m_iconHeight = QVLayoutConstraint::constraintWithItem(icon, A::Height, R::Equal, nullptr, A::NotAnAttribute, 1, 0);
    m_leftPin = QVLayoutConstraint::constraintWithItem(icon, A::Leading, R::GreaterThanOrEqual, this, A::Leading, 1, 0);
    QVLayoutConstraint::activateConstraints({m_iconWidth, m_iconHeight, m_leftPin});
}

void QVTitledButton::setIconImage(const QImage& image, const QSizeF& size)
{
    iconView()->setImage(image);
    // The size itself is not stored, so call this after setupLayoutConstraints() has created the
    // constraints that hold it.
    if (m_iconWidth)
        m_iconWidth->setConstant(size.width());
    if (m_iconHeight)
        m_iconHeight->setConstant(size.height());
    if (m_leftPin)
        m_leftPin->setConstant(10);
    setNeedsLayout(true);
    layoutSubtreeIfNeeded();
}

void QVTitledButton::setTitle(const QString& title)
{
    // Qt treats a null and an empty string as equal, so the isNull() comparison is what lets a
    // change from one to the other through.
    if (title == m_title && title.isNull() == m_title.isNull())
        return;
    m_title = title;
    titleLabel()->setTitle(title);
}

void QVTitledButton::setFontName(const QString& name)
{
    if (name == m_fontName && name.isNull() == m_fontName.isNull())
        return;
    m_fontName = name;
    QVLabel* label = titleLabel();
    // The size comes from the label rather than m_fontSize, which stays 0 until setFontSize() is
    // called.
    const double size = label->fontSize() > 0 ? label->fontSize() : kDefaultFontSize;
    label->setFont(QVLocalizationFontFactory::localizedFont(name, size).value_or(defaultFont()));
}

void QVTitledButton::setFontSize(double size)
{
    // NaN never equals itself, so it always counts as a change.
    if (size == m_fontSize)
        return;
    m_fontSize = size;
    QVLabel* label = titleLabel();
    const QString name = label->fontName().isEmpty() ? QString::fromLatin1(kDefaultFontName) : label->fontName();
    // An unusable size resets the label to the default font, while fontSize() still reports the
    // value that was passed.
    if (!std::isfinite(size) || size <= 0) {
        label->setFont(defaultFont());
        return;
    }
    label->setFont(QVLocalizationFontFactory::localizedFont(name, size).value_or(defaultFont()));
}

void QVTitledButton::setFontColor(const QColor& color)
{
    if (color == m_fontColor)
        return;
    m_fontColor = color;
    titleLabel()->setTitleColor(color);
}

void QVTitledButton::setKerning(double kerning)
{
    if (kerning == m_kerning)
        return;
    m_kerning = kerning;
    titleLabel()->setSpacing(kerning);
}

QString QVTitledButton::description() const
{
    // The size is printed with six decimals, so 15 reads "15.000000".
    return QVFrameChangingView::description()
        + QStringLiteral("; title: %1, fontName: %2, fontSize: %3").arg(m_title, m_fontName).arg(m_fontSize, 0, 'f', 6);
}
