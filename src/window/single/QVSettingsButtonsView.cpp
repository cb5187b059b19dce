/*
 * Builds three switches with their separators and popovers, and keeps them in step with the
 * application's settings through validate(). A click flips one setting, refreshes this row and
 * posts the notice that the observer from initialize() answers with another validate(). The order
 * inside validate() matters, because validateSeparators() reads the pushed states that
 * validateButtons() sets. A switch that does not apply is hidden and its width constraint is set
 * to 0.
 */
#include "window/single/QVSettingsButtonsView.h"

#include "core/QVApp.h"
#include "core/menus/QVMenuController.h"
#include "foundation/QVNotificationCenter.h"
#include "services/QVSLocalization.h"
#include "toolkit/images/QVImageNamed.h"
#include "toolkit/images/QVTintedImage.h"
#include "toolkit/theme/QVUIStyle.h"
#include "ui/layout/QVLayoutHelpers.h"
#include "window/single/QVSSliderView.h"
#include "window/single/QVShowStylePopoverView.h"

#include <QPainter>

void QVSwitchButton::setPushed(bool pushed)
{
    // Each refresh calls this for every switch, so an unchanged state must not cost a repaint.
    if (pushed == m_pushed)
        return;
    m_pushed = pushed;
    update();
}

void QVSwitchButton::drawContents(QPainter* painter)
{
    const QRectF b = bounds();
    if (b.width() <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    // The disc is 30 across whatever the button's size; in a 42-wide switch that leaves 6 on each
    // side.
    const QRectF disc(b.center().x() - 15, b.center().y() - 15, 30, 30);
    if (m_pushed)
        painter->setBrush(QVUIStyle::themeColor());
    else
        painter->setBrush(QColor(0, 0, 0, 28));
    painter->setPen(Qt::NoPen);
    painter->drawEllipse(disc);
    const QImage icon = QVTintedImage(image(), m_pushed ? QColor(Qt::white) : QColor(30, 30, 30, 150));
    if (!icon.isNull()) {
        // The size in points, not pixels, keeps a high-density icon at its intended size and
        // centred.
        const QSizeF s = icon.deviceIndependentSize();
        painter->drawImage(QRectF(b.center() - QPointF(s.width() / 2, s.height() / 2), s), icon);
    }
}

QVSettingsButtonsView::~QVSettingsButtonsView() = default;

QVSwitchButton* QVSettingsButtonsView::makeButton(const QString& imageName)
{
    auto* button = QVMakeButton<QVSwitchButton>();
    button->setImage(QVImageNamed(imageName));
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    button->setMasksToBounds(true);
    // The switches share one handler, which tells them apart by the sender pointer.
    button->setAction([this](QVAbstractButton* sender) { onButton(sender); });
    addSubview(button);
    return button;
}

void QVSettingsButtonsView::initialize()
{
    QVView::initialize();
    setBackgroundColor(Qt::transparent);
    m_lense = makeButton(QStringLiteral("lens_switch"));
    m_face = makeButton(QStringLiteral("face_switch"));
    m_eyes = makeButton(QStringLiteral("eyes_switch"));
    for (QVView** s : {&m_lenseSeparator, &m_faceSeparator, &m_eyesSeparator}) {
        *s = QVMakeView<QVView>();
        (*s)->setTranslatesAutoresizingMaskIntoConstraints(false);
        (*s)->setBackgroundColor(separatorColorForOffButton(false));
        (*s)->setUserInteractionEnabled(false);
        addSubview(*s);
    }
    for (auto [button, popover] : {std::pair{m_lense, &m_lensePopover}, std::pair{m_face, &m_facePopover},
                                   std::pair{m_eyes, &m_eyesPopover}}) {
        *popover = QVMakeView<QVShowStylePopoverView>();
        // The popover view sits inside its switch, so hovering over the switch brings up the
        // title.
        QVEmbedInContainer(*popover, button);
    }
    // Set only once all the views exist. The overridden setHidden() and
    // setUserInteractionEnabled() call validate(), which would otherwise use null pointers.
    m_built = true;
    // The interface file's awake step.
    QVView::setUserInteractionEnabled(false);
    // Interaction was switched off through the base method, which bypasses the override and its
    // refresh, so the refresh is done here.
    validate();
    // The callback captures this, so the observation must not outlive the row; the token is held
    // as a member for that.
    m_token = QVNotificationCenter::defaultCenter().addObserver(kSettingsDidChange, QVariant(), this,
                                                                [this](const QVNotification&) { validate(); });
}

void QVSettingsButtonsView::setupLayoutConstraints()
{
    QVView::setupLayoutConstraints();
    using A = QVLayoutAttribute;
    const auto eq = QVLayoutRelation::Equal;
    auto c = [](QVLayerView* a, A aa, QVLayerView* b, A ba, double k = 0) {
        return QVLayoutConstraint::constraintWithItem(a, aa, QVLayoutRelation::Equal, b, ba, 1, k);
    };
    auto fixed = [eq](QVLayerView* v, A a, double k) {
        return QVLayoutConstraint::constraintWithItem(v, a, eq, nullptr, A::NotAnAttribute, 1, k);
    };
    // The width constraints are kept in members because validateButtons() changes their constants
    // later.
    m_lensWidthC = fixed(m_lense, A::Width, kButtonWidth);
    m_faceWidthC = fixed(m_face, A::Width, kButtonWidth);
    m_eyesWidthC = fixed(m_eyes, A::Width, kButtonWidth);
    m_fullWidthC = fixed(this, A::Width, buttonsWidth());
    // Each switch starts at the right edge of the one before, so a switch of width 0 closes its
    // own gap. Widths 42, 0, 42 put the eyes switch at 42.
    QList<QVLayoutConstraintRef> cs{m_lensWidthC, m_faceWidthC, m_eyesWidthC, m_fullWidthC,
                                    c(m_lense, A::Left, this, A::Left), c(m_face, A::Left, m_lense, A::Right),
                                    c(m_eyes, A::Left, m_face, A::Right)};
    for (QVLayerView* b : {static_cast<QVLayerView*>(m_lense), static_cast<QVLayerView*>(m_face),
                           static_cast<QVLayerView*>(m_eyes)})
        cs << c(b, A::Top, this, A::Top) << c(b, A::Bottom, this, A::Bottom);
    for (auto [s, b] : {std::pair{m_lenseSeparator, m_lense}, std::pair{m_faceSeparator, m_face},
                        std::pair{m_eyesSeparator, m_eyes}}) {
        // The lens separator's horizontal place is left out here because it has two alternatives.
        if (s != m_lenseSeparator)
            cs << c(s, A::CenterX, b, A::Right);
        cs << c(s, A::CenterY, this, A::CenterY) << fixed(s, A::Width, 1) << fixed(s, A::Height, 20);
    }
    // These two are created but not activated with the rest; validateButtons() turns on exactly
    // one of them.
    m_lensSeparatorAtLens = c(m_lenseSeparator, A::CenterX, m_lense, A::Right);
    m_lensSeparatorAtFace = c(m_lenseSeparator, A::CenterX, m_face, A::Right);
    QVLayoutConstraint::activateConstraints(cs);
    // Runs again now that the constraints exist, to set the widths and choose the lens separator's
    // place.
    validate();
}

bool QVSettingsButtonsView::isLensEnable() const { return QVMenuController::isImportExportMenuEnabled() && m_isRaw; }
bool QVSettingsButtonsView::isFaceEnable() const { return QVMenuController::isImportExportMenuEnabled(); }
bool QVSettingsButtonsView::isEyesEnable() const
{
    // This depends on the face setting, so a click on the face switch also shows or hides the eyes
    // switch and changes the row's width.
    return QVMenuController::isImportExportMenuEnabled() && QVApp::faceEnhancerEnabled();
}

double QVSettingsButtonsView::buttonsWidth() const
{
    // A photo that is not RAW, with face enhancement on, gives 42 × (0 + 1 + 1) = 84 while the
    // menu condition holds.
    return kButtonWidth * (int(isLensEnable()) + int(isFaceEnable()) + int(isEyesEnable()));
}

void QVSettingsButtonsView::onButton(QVAbstractButton* sender)
{
    if (sender == m_lense)
        QVApp::setAutoLensCorrectionEnabled(!QVApp::autoLensCorrectionEnabled());
    else if (sender == m_face)
        QVApp::setFaceEnhancerEnabled(!QVApp::faceEnhancerEnabled());
    else if (sender == m_eyes)
        QVApp::setEyesEnlargeEnabled(!QVApp::eyesEnlargeEnabled());
    else
        return;
    // The row's own observer answers the post too. A repeated validate() does no harm, since it
    // works everything out afresh from the settings.
    validate();
    QVNotificationCenter::defaultCenter().post(kSettingsDidChange);
}

void QVSettingsButtonsView::validate()
{
    if (!m_built)
        return;
    validateButtons();
    validatePopover();
    validateSeparators();
}

void QVSettingsButtonsView::validateButtons()
{
    // The pushed state follows the setting even when the switch is hidden, so a hidden eyes switch
    // can still be pushed.
    m_lense->setPushed(QVApp::autoLensCorrectionEnabled());
    m_face->setPushed(QVApp::faceEnhancerEnabled());
    m_eyes->setPushed(QVApp::eyesEnlargeEnabled());
    const bool on[] = {isLensEnable(), isFaceEnable(), isEyesEnable()};
    QVSwitchButton* buttons[] = {m_lense, m_face, m_eyes};
    // These are empty until setupLayoutConstraints() has run, hence the null tests below.
    const QVLayoutConstraintRef widths[] = {m_lensWidthC, m_faceWidthC, m_eyesWidthC};
    for (int i = 0; i < 3; ++i) {
        buttons[i]->setHidden(!on[i]);
        if (widths[i])
            widths[i]->setConstant(on[i] ? kButtonWidth : 0);
    }
    if (m_fullWidthC)
        m_fullWidthC->setConstant(buttonsWidth());
    if (m_lensSeparatorAtLens) {
        // Only face and eyes without lens moves the separator behind the face switch. With the
        // face switch alone it stays at the lens switch, where validateSeparators() hides it.
        const bool atLens = on[0] || !(on[1] && on[2]);
        // Both go off before one goes on, so the two conflicting positions are not active
        // together.
        m_lensSeparatorAtFace->setActive(false);
        m_lensSeparatorAtLens->setActive(false);
        (atLens ? m_lensSeparatorAtLens : m_lensSeparatorAtFace)->setActive(true);
    }
}

void QVSettingsButtonsView::validatePopover()
{
    auto title = [](const char* name, bool on) {
        // The name and the state are looked up as separate keys and then joined.
        return QStringLiteral("%1 %2").arg(
            QVSLocalization::localizedStringForKey(QString::fromLatin1(name)).toUpper(),
            QVSLocalization::localizedStringForKey(on ? QStringLiteral("is on") : QStringLiteral("is off")).toUpper());
    };
    // The popover view's setter closes an open popover whatever the flag, so a refresh also takes
    // down a title that is showing.
    for (QVShowStylePopoverView* p : {m_lensePopover, m_facePopover, m_eyesPopover})
        p->setUserInteractionEnabled(userInteractionEnabled());
    m_lensePopover->setTitleString(title("Automatic Lens Correction", QVApp::autoLensCorrectionEnabled()));
    m_facePopover->setTitleString(title("Face Enhancement", QVApp::faceEnhancerEnabled()));
    m_eyesPopover->setTitleString(title("Eyes Enlargement", QVApp::eyesEnlargeEnabled()));
}

QColor QVSettingsButtonsView::separatorColorForOffButton(bool bothOn)
{
    return bothOn ? QColor::fromRgbF(1, 1, 1, 0.2f) : QColor::fromRgbF(0, 0, 0, 0.2f);
}

void QVSettingsButtonsView::validateSeparators()
{
    const bool L = m_lense->pushed(), F = m_face->pushed(), E = m_eyes->pushed();
    // The width is an exact multiple of kButtonWidth, so the division gives the number of
    // available switches: 84 / 42 = 2.
    const int n = int(buttonsWidth() / kButtonWidth);
    // Between A and B: hidden when A is off and B on; white when both are on.
    auto between = [](QVView* s, bool a, bool b) {
        s->setHidden(!a && b);
        s->setBackgroundColor(separatorColorForOffButton(a && b));
    };
    auto cleared = [](QVView* s) {
        s->setHidden(true);
        s->setBackgroundColor(QColor());
    };
    if (n == 3) {
        between(m_lenseSeparator, L, F);
        between(m_faceSeparator, F, E);
    } else if (n == 2 && isLensEnable()) {
        // With two switches and lens among them, the other must be face, because eyes is available
        // only under conditions that make face available too.
        between(m_lenseSeparator, L, F);
        cleared(m_faceSeparator);
    } else if (n == 2) {
        // Here the pair is face and eyes, and validateButtons() has moved the lens separator
        // between them, so it compares F with E.
        between(m_lenseSeparator, F, E);
        cleared(m_faceSeparator);
    } else {
        cleared(m_lenseSeparator);
        cleared(m_faceSeparator);
    }
    // This one closes the row on the right, so it stays as long as there is a switch. The eyes
    // switch's right edge is the row's end even at width 0.
    m_eyesSeparator->setHidden(n == 0);
}

void QVSettingsButtonsView::setUserInteractionEnabled(bool enabled)
{
    // The base goes first because validatePopover() passes the new state on to the popovers.
    QVView::setUserInteractionEnabled(enabled);
    validate();
}

void QVSettingsButtonsView::setHidden(bool hidden)
{
    // Refreshing before the row appears picks up a setIsRaw() made while it was hidden.
    if (!hidden)
        validate();
    QVView::setHidden(hidden);
}
