/*
 * Lays out and runs a window's top bar: window buttons on the left, a centred title with an arrow
 * that both open the menu, and an import button in the space between. The setters record state
 * and, where sizes or fit may change, ask for a new layout. layout then places the views and alone
 * decides whether the import button can be seen, using its width, the free space and two probes
 * shared by all bars. The child views are made in addSubviews and must exist before the setters
 * run, since these use them unchecked.
 */
#include "window/topbar/QVVantorelTopBarView.h"

#include "core/QVApp.h"
#include "services/QVSLocalization.h"
#include "services/QVSPluginModeManager.h"
#include "toolkit/buttons/QVSpringButton.h"
#include "toolkit/images/QVButton.h"
#include "toolkit/windows/QVWindowButton.h"
#include "toolkit/windows/QVWindowTitleBar.h"
#include "ui/text/QVLocalizationFontFactory.h"
#include "ui/window/QVWindow.h"
#include "window/main/QVVantorelWindow.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace {

// The window buttons end at 10 + 52 = 62, so the import slot starts 14 points after them.
constexpr double kSlotX = 76;
constexpr double kSlotHeight = 24;
constexpr double kArrowWidth = 9;
constexpr double kArrowHeight = 5;
const QString kTitleFontName = QStringLiteral("SF UI Display Medium");
constexpr double kTitleFontSize = 13;

// The function-local static is built at first use, so it does not depend on the order in which
// globals are initialised. Returning a reference lets setStateProbes replace the stored function.
std::function<bool()>& pluginProbe()
{
    static std::function<bool()> probe = [] { return QVSPluginModeManager::sharedManager().isPluginMode(); };
    return probe;
}

std::function<bool()>& exportingProbe()
{
    static std::function<bool()> probe = [] { return QVApp::exporting(); };
    return probe;
}

QString importText() { return QVSLocalization::localizedStringForKey(QStringLiteral("open more...")).toUpper(); }

double textWidth(const QString& fontName, double size, const QString& text, double kerning = 0)
{
    QFont font = QVLocalizationFontFactory::localizedFont(fontName, size).value_or(QFont());
    // The size is set again because the fallback QFont would otherwise measure at its default
    // size.
    font.setPointSizeF(size);
    if (kerning != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, kerning);
    return QFontMetricsF(font).horizontalAdvance(text);
}

} // namespace

void QVTopBarArrowView::drawContents(QPainter* painter)
{
    const QRectF b = bounds();
    QPainterPath path;
    // Two top corners and the middle of the bottom edge make a triangle pointing down; at 9 by 5
    // the points are (0, 0), (9, 0) and (4.5, 5).
    path.moveTo(b.left(), b.top());
    path.lineTo(b.right(), b.top());
    path.lineTo(b.center().x(), b.bottom());
    path.closeSubpath();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, QColor(255, 255, 255, 220));
}

void QVTopBarArrowView::mouseDown(QGraphicsSceneMouseEvent* event)
{
    // Accepting the press brings the release to this view. Without an action, or for another
    // button, the base class decides.
    if (m_action && event->button() == Qt::LeftButton)
        event->accept();
    else
        QVLayerView::mouseDown(event);
}

void QVTopBarArrowView::mouseUp(QGraphicsSceneMouseEvent* event)
{
    if (!m_action || event->button() != Qt::LeftButton) {
        QVLayerView::mouseUp(event);
        return;
    }
    event->accept();
    // The small target is grown a little so a click beside the triangle still counts.
    if (bounds().adjusted(-4, -6, 4, 6).contains(event->pos()))
        m_action();
}

// An empty function restores the default probe. The change holds for every bar in the process but
// is noticed only at a bar's next layout, as none is requested here.
void QVVantorelTopBarView::setStateProbes(std::function<bool()> pluginMode, std::function<bool()> exporting)
{
    pluginProbe() = pluginMode ? std::move(pluginMode)
                               : std::function<bool()>([] { return QVSPluginModeManager::sharedManager().isPluginMode(); });
    exportingProbe() = exporting ? std::move(exporting) : std::function<bool()>([] { return QVApp::exporting(); });
}

QVVantorelTopBarView* QVVantorelTopBarView::topBarWithMenu(QMenu* menu)
{
    auto* bar = QVMakeView<QVVantorelTopBarView>();
    bar->setTopBarMenu(menu);
    return bar;
}

void QVVantorelTopBarView::initialize()
{
    QVView::initialize();
    setShowImportMoreButton(false);
    QVShadow shadow;
    shadow.color = QColor(0, 0, 0);
    shadow.opacity = 0.15;
    shadow.blurRadius = 2;
    shadow.offset = QPointF(0, 1);
    m_titleButton->setShadow(shadow);
    setShowTitle(true);
    setMouseDownCanMoveWindow(true);
    setShowArrowNearTitle(true);
}

void QVVantorelTopBarView::addSubviews()
{
    QVView::addSubviews();
    m_buttons = QVMakeView<QVView>();
    // The bar's own address in the group name keeps its three buttons apart from those of other
    // bars alive at the same time.
    const QString group = QStringLiteral("QVVantorelTopBarView.%1").arg(quintptr(this), 0, 16);
    m_close = QVMakeWindowButton(QStringLiteral("close"), group);
    m_minimize = QVMakeWindowButton(QStringLiteral("minimize"), group);
    m_resize = QVMakeWindowButton(QStringLiteral("zoom"), group);
    // The actions hold a guarded pointer, so one that runs after the bar is destroyed does
    // nothing. The window is checked too, because a bar may not be in one.
    QPointer<QVVantorelTopBarView> self(this);
    m_close->setAction([self](QVAbstractButton*) {
        if (self && self->window())
            self->window()->close();
    });
    m_minimize->setAction([self](QVAbstractButton*) {
        if (self && self->window())
            self->window()->showMinimized();
    });
    m_resize->setAction([self](QVAbstractButton*) {
        if (self)
            self->zoomWindow();
    });
    m_buttons->addSubview(m_close);
    m_buttons->addSubview(m_minimize);
    m_buttons->addSubview(m_resize);
    addSubview(m_buttons);

    m_titleButton = QVMakeButton<QVTitleBarButton>();
    m_titleButton->setFontName(kTitleFontName);
    m_titleButton->setFontSize(kTitleFontSize);
    m_titleButton->setFontColor(Qt::white);
    m_titleButton->setCanMoveWindow(true);
    m_titleButton->setAction([self](QVAbstractButton*) {
        if (self)
            self->showMenu();
    });
    addSubview(m_titleButton);

    m_arrow = new QVTopBarArrowView;
    m_arrow->setAction([self] {
        if (self)
            self->showMenu();
    });
    addSubview(m_arrow);

    // The slot outlives the button inside it, so hiding and disabling act on the slot and stay in
    // force when setImportButtonType swaps the button.
    m_importSlot = QVMakeView<QVView>();
    addSubview(m_importSlot);
}

void QVVantorelTopBarView::setTitle(const QString& title)
{
    // The same string object again changes nothing; equal text is applied again.
    if (title.isSharedWith(m_title) && !title.isNull())
        return;
    m_title = title;
    m_titleButton->setTitle(title);
    // The width is measured here once and kept, so layout does not have to measure text.
    m_titleWidth = titleTextWidth();
    setNeedsLayout();
}

double QVVantorelTopBarView::titleTextWidth() const
{
    // Rounding up and adding 4 points leaves room for the text: an advance of 57.3 gives 62. An
    // empty title gets 0, without the extra. Font name and size must match those given to the
    // title button.
    return m_title.isEmpty() ? 0 : std::ceil(textWidth(kTitleFontName, kTitleFontSize, m_title)) + 4;
}

void QVVantorelTopBarView::setShowTitle(bool show)
{
    m_titleButton->setHidden(!show);
    // The arrow shows only when the title is shown and the arrow is wanted. Both setters apply
    // this rule, so their order does not matter.
    m_arrow->setHidden(!show || !m_showArrowNearTitle);
}

void QVVantorelTopBarView::setShowArrowNearTitle(bool show)
{
    if (show == m_showArrowNearTitle)
        return;
    m_showArrowNearTitle = show;
    m_arrow->setHidden(!show || m_titleButton->isHidden());
}

void QVVantorelTopBarView::setShowCloseButton(bool show) { m_close->setHidden(!show); }
void QVVantorelTopBarView::setShowMinimizeButton(bool show) { m_minimize->setHidden(!show); }
void QVVantorelTopBarView::setShowResizeButton(bool show) { m_resize->setHidden(!show); }

// Type 1 is plain text with a plus sign and type 2 a rounded button; other types give null, which
// leaves the slot empty. The size has to be set here because layout reads the button's width to
// decide whether it fits.
QVLayerView* QVVantorelTopBarView::createImportMoreButton(quint64 type)
{
    QPointer<QVVantorelTopBarView> self(this);
    if (type == 1) {
        auto* button = QVMakeButton<QVTitleBarButton>();
        button->setTitle(QStringLiteral("+ %1").arg(importText()));
        button->setFontName(QStringLiteral("SF UI Display Black"));
        button->setFontSize(15);
        button->setFontColor(Qt::white);
        button->setCanMoveWindow(true);
        button->setAction([self](QVAbstractButton*) {
            if (self)
                self->onImportMore();
        });
        // The button's own title is measured, plus sign included: an advance of 120.2 gives 121 +
        // 6 = 127 points.
        button->setFrameSize(QSizeF(std::ceil(textWidth("SF UI Display Black", 15, button->title())) + 6, kSlotHeight));
        return button;
    }
    if (type == 2) {
        QFont font = QVLocalizationFontFactory::localizedFont(QStringLiteral("SF UI Display"), 14).value_or(QFont());
        font.setPointSizeF(14);
        // The method is passed by name as a string, so renaming onImportMore means changing it
        // here too; the compiler will not notice.
        auto* button = QVRoundedSpringButton::roundedSpringButtonWithTitle(
            importText(), font, Qt::white, QColor::fromRgbF(0.2549019753932953, 0.2549019753932953, 0.2549019753932953),
            this, "onImportMore");
        button->setHoverEnabled(false);
        button->setTranslatesAutoresizingMaskIntoConstraints(true);
        button->setFrameSize(QSizeF(std::ceil(textWidth("SF UI Display", 14, importText())) + 24, kSlotHeight));
        return button;
    }
    return nullptr;
}

void QVVantorelTopBarView::setImportButtonType(quint64 type)
{
    if (type == m_importButtonType)
        return;
    m_importButtonType = type;
    // The old button leaves the slot at once but is deleted later from the event loop, so a button
    // whose own click led here can finish its handler.
    for (QVLayerView* old : m_importSlot->subviews()) {
        old->removeFromSuperview();
        old->deleteLater();
    }
    m_importMoreButton = createImportMoreButton(type);
    if (m_importMoreButton) {
        m_importSlot->addSubview(m_importMoreButton);
        m_importMoreButton->setFrameOrigin(QPointF(0, 0));
    }
    setNeedsLayout();
}

bool QVVantorelTopBarView::importMoreButtonShouldShow(bool asked, double buttonWidth, double availableWidth,
                                                     bool pluginMode, bool exporting)
{
    // The comparison is strict: a button exactly as wide as the space does not fit, and a width of
    // 0 means there is no button.
    const bool fits = buttonWidth > 0 && buttonWidth < availableWidth;
    return asked && fits && !pluginMode && !exporting;
}

void QVVantorelTopBarView::setShowImportMoreButton(bool show)
{
    // Hiding takes effect at once. Showing waits for layout, which knows whether the button fits
    // and what the probes say.
    m_showImportMoreButton = show;
    if (!show)
        m_importSlot->setHidden(true);
    setNeedsLayout();
}

void QVVantorelTopBarView::setEnableImportMoreButton(bool enable) { m_importSlot->setUserInteractionEnabled(enable); }

bool QVVantorelTopBarView::isImportMoreButtonVisible() const { return !m_importSlot->isHidden(); }

void QVVantorelTopBarView::layout()
{
    QVView::layout();
    const QRectF b = bounds();
    // The buttons start at 0, 20 and 40, so a box of 52 leaves 12 points for the last one.
    m_buttons->setFrame(QRectF(10, (b.height() - 12) / 2, 52, 12));
    m_close->setFrameOrigin(QPointF(0, 0));
    m_minimize->setFrameOrigin(QPointF(20, 0));
    m_resize->setFrameOrigin(QPointF(40, 0));

    const double tw = m_titleWidth;
    // Rounding keeps the title on whole points: a bar of 801 with a title of 62 gives 369.5, which
    // becomes 370.
    const double titleX = std::round((b.width() - tw) / 2);
    m_titleButton->setFrame(QRectF(titleX, 0, tw, b.height()));
    const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    const double arrowGap = rtl ? 5 : 0;
    m_arrow->setFrame(QRectF(titleX + tw + 2 + arrowGap, (b.height() - kArrowHeight) / 2, kArrowWidth, kArrowHeight));

    const double buttonWidth = m_importMoreButton ? m_importMoreButton->frame().width() : 0;
    m_importSlot->setFrame(QRectF(kSlotX, (b.height() - kSlotHeight) / 2, buttonWidth, kSlotHeight));
    // This is the space between the slot's start and 10 points before the title. A bar of 800 with
    // a title of 100 has 350 - 10 - 76 = 264 points, enough for a button of 127; at a bar width of
    // 400 only 64 remain and it is hidden.
    const double available = titleX - 10 - kSlotX;
    // The probes are asked at each layout, so a change in plug-in mode or exporting becomes
    // visible only when a layout follows it.
    m_importSlot->setHidden(!importMoreButtonShouldShow(m_showImportMoreButton, buttonWidth, available,
                                                        pluginProbe()(), exportingProbe()()));
}

void QVVantorelTopBarView::setUserInteractionEnabled(bool enabled)
{
    QVView::setUserInteractionEnabled(enabled);
    m_titleButton->setEnabled(enabled);
}

void QVVantorelTopBarView::showMenu()
{
    if (!m_menu)
        return;
    const QRectF sender = m_titleButton->frame();
    const double half = m_menu->sizeHint().width() / 2.0;
    const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    // The menu is centred 10 points below the title. With the title's centre at 401 and a menu 200
    // wide, x is 301; in a right-to-left layout the point moves by the whole menu width to its
    // right edge, 501.
    const QPointF local(sender.center().x() - half + (rtl ? 2 * half : 0), sender.bottom() + 10);
    QPoint global = local.toPoint();
    // The point goes from bar to scene to view to screen, using the scene's first view. Without a
    // view the local point is used as it is.
    if (scene() && !scene()->views().isEmpty()) {
        QGraphicsView* view = scene()->views().first();
        global = view->viewport()->mapToGlobal(view->mapFromScene(mapToScene(local)));
    }
    // popup returns at once and does not wait for a choice as exec would, so the click handler can
    // finish.
    m_menu->popup(global);
}

void QVVantorelTopBarView::onImportMore()
{
    if (m_delegate)
        m_delegate->didClickImportMoreButton(this);
}

void QVVantorelTopBarView::zoomWindow()
{
    QVWindow* w = window();
    if (!w)
        return;
    // The main window has its own zoom; other windows switch between maximized and normal.
    if (auto* main = qobject_cast<QVVantorelWindow*>(w)) {
        main->zoom();
        return;
    }
    if (w->isMaximized())
        w->showNormal();
    else
        w->showMaximized();
}

void QVVantorelTopBarView::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    // A double click with the Control modifier or another button is left to the base class.
    if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ControlModifier)) {
        zoomWindow();
        event->accept();
        return;
    }
    QVView::mouseDoubleClickEvent(event);
}

QVAnimatableViews QVVantorelTopBarView::animatableViews()
{
    QVAnimatableViews views;
    // Only views that exist are entered, so a lookup for the import button can come back empty.
    // Fetch the map again after setImportButtonType, because the old one may point to a button
    // about to be deleted.
    if (m_importMoreButton)
        views.insert(kImportButtonKey, m_importMoreButton);
    if (m_titleButton)
        views.insert(kTitleButtonKey, m_titleButton);
    if (m_buttons)
        views.insert(kWindowButtonsKey, m_buttons);
    return views;
}
