/*
 * Runs the starting view of the export panel: the destination menu and, for single images, the
 * boost and styles pills beside it. Pills are made on first request and report to this view as
 * their delegate. Before a pill moves, springMenuWillBeginAnimating sizes it, closes another open
 * one and fades its neighbours; the later callbacks keep the boost pill next to the menu as widths
 * change. An event filter on the scene closes an open pill on a press elsewhere, and the menu on
 * Escape. One fade runs at a time, held in m_fadeAnimator.
 */
#include "export/panel/QVExportBeginView.h"

#include "export/QVExportType.h"
#include "foundation/QVNotificationCenter.h"
#include "library/validation/PathRAW.h"
#include "services/QVSLocalization.h"
#include "toolkit/views/QVViewExtensions.h"
#include "ui/window/QVWindow.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QKeyEvent>

#include <cmath>

namespace {
// The styles pill sits on the bottom edge: it opens upwards.
class StylesPill : public QVHorizontalRoundedSpringContainer {
public:
    using QVHorizontalRoundedSpringContainer::QVHorizontalRoundedSpringContainer;
    QPointF menuAnchor() const override
    {
        // In unit coordinates (0, 1) is the bottom left corner, so the pill grows to the right;
        // mirrored layouts pin the bottom right corner instead.
        return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QPointF(1, 1) : QPointF(0, 1);
    }
};
} // namespace

QVExportBeginView::QVExportBeginView(quint64 itemsCount, const std::optional<QString>& originalImagePath,
                                     bool showSlider, const QVExportBeginPills& pills)
    : m_itemsCount(itemsCount), m_showSlider(showSlider), m_originalImagePath(originalImagePath), m_pills(pills)
{
}

QVExportBeginView::~QVExportBeginView()
{
    // Stopped first, because the fade works on pills that may be deleted just below.
    if (m_fadeAnimator)
        m_fadeAnimator->cancel();
    // Pills that never went on screen belong to the view.
    for (QVLayerView* pill : std::initializer_list<QVLayerView*>{m_sliderMenu, m_stylesContainer})
        if (pill && !pill->superview())
            delete pill;
}

QString QVExportBeginView::collapsedTitleForCount(quint64 count)
{
    // The number goes in after translation, so a translated text has to keep "%lu". Counts of 0
    // and 1 both get the plain title.
    if (count > 1)
        return QVSLocalization::localizedStringForKey("EXPORT %lu PHOTOS").replace("%lu", QString::number(count));
    return QVSLocalization::localizedStringForKey("Export").toUpper();
}

QList<QVExportMenuItem> QVExportBeginView::destinationsForCount(quint64 count) const
{
    QList<QVExportMenuItem> items = m_pills.catalogue ? m_pills.catalogue() : QList<QVExportMenuItem>();
    // SmugMug stays only for exactly one photo; a count of 0 removes it too.
    if (count != 1)
        items.removeIf([](const QVExportMenuItem& item) { return item.type == QVExportTypeSmugMug; });
    return items;
}

QVExportSpringMenu* QVExportBeginView::exportMenu()
{
    if (!m_exportMenu) {
        m_exportMenu = QVMakeView<QVExportSpringMenu>();
        m_exportMenu->setTranslatesAutoresizingMaskIntoConstraints(false);
        m_exportMenu->setDelegate(this);
        m_exportMenu->setBackgroundColor(Qt::white);
        m_exportMenu->setCornerRadius(22);
        m_exportMenu->setMouseEnteredOrExitedTrackEnabled(true);
        QVAddDefaultShadow(m_exportMenu);
    }
    return m_exportMenu;
}

QVSpringMenu* QVExportBeginView::sliderMenu()
{
    if (!m_sliderMenu) {
        // Called without a test, as is makeStylesStrip, so both factories must be set; catalogue
        // and reloadStyles may be empty.
        m_sliderMenu = m_pills.makeBoostPill();
        QVExportBeginPills::setUpBoostPill(m_sliderMenu, this, m_originalImagePath && isRAW(*m_originalImagePath));
    }
    return m_sliderMenu;
}

QVExportStylesStrip* QVExportBeginView::stylesController()
{
    if (!m_stylesController) {
        m_stylesController = m_pills.makeStylesStrip();
        m_stylesController->setOriginalPath(m_originalImagePath.value_or(QString()));
        // Held weakly, so a close request that arrives after the view is gone does nothing.
        QPointer<QVExportBeginView> self(this);
        m_stylesController->setCloseHandler([self] {
            if (self)
                self->closeStylesViewController();
        });
    }
    return m_stylesController.get();
}

QVHorizontalRoundedSpringContainer* QVExportBeginView::stylesContainer()
{
    if (!m_stylesContainer) {
        m_stylesContainer = QVMakeView<StylesPill>();
        // Fetching the strip's view creates the strip first if needed; the pill then takes that
        // view in.
        QVExportBeginPills::setUpStylesPill(m_stylesContainer, this, stylesController()->view());
    }
    return m_stylesContainer;
}

void QVExportBeginView::addSubviews()
{
    QVView::addSubviews();
    addSubview(exportMenu());
    // Without the slider these two pills are not placed, though other methods may still create
    // them; the destructor frees such unplaced pills.
    if (m_showSlider) {
        addSubview(sliderMenu());
        addSubview(stylesContainer());
    }
    exportMenu()->setCollapsedTitle(collapsedTitleForCount(m_itemsCount));
    exportMenu()->setExpandedTitle(QVSLocalization::localizedStringForKey("Cancel").toUpper());
    exportMenu()->setItems(destinationsForCount(m_itemsCount));
}

void QVExportBeginView::setupLayoutConstraints()
{
    QVView::setupLayoutConstraints();
    // Right-to-left the menu sits at the bottom left, the boost pill right of
    // it and the styles pill at the bottom right.
    const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    const QVariantMap metrics{{"gap", kGap}};
    QMap<QString, QVLayerView*> views{{"menu", exportMenu()}};
    QList<QVLayoutConstraintRef> constraints =
        QVLayoutConstraint::constraintsWithVisualFormat(QVExportBeginPills::rowFormat("[menu]-gap-|"), metrics, views) +
        QVLayoutConstraint::constraintsWithVisualFormat("V:[menu]-gap-|", metrics, views);
    if (m_showSlider) {
        views.insert("styles", stylesContainer());
        views.insert("slider", sliderMenu());
        constraints +=
            QVLayoutConstraint::constraintsWithVisualFormat(QVExportBeginPills::rowFormat("|-gap-[styles]"), metrics,
                                                            views) +
            QVLayoutConstraint::constraintsWithVisualFormat("V:[styles]-gap-|", metrics, views) +
            QVLayoutConstraint::constraintsWithVisualFormat("V:[slider]-gap-|", metrics, views);
        const QVLayoutAttribute edge = rtl ? QVLayoutAttribute::Left : QVLayoutAttribute::Right;
        // No frame is laid out yet, so the menu's intrinsic width sets the first offset.
        // springMenuDidFinishAnimating later replaces it with the real frame width.
        m_sliderRightConstraint = QVLayoutConstraint::constraintWithItem(
            sliderMenu(), edge, QVLayoutRelation::Equal, this, edge, 1,
            sliderOffsetFromMenuWidth(exportMenu()->intrinsicContentSize().width()));
        constraints << m_sliderRightConstraint;
    }
    QVLayoutConstraint::activateConstraints(constraints);
}

void QVExportBeginView::viewDidMoveToSuperview()
{
    QVView::viewDidMoveToSuperview();
    // Keys are watched only while the view is placed.
    m_keyMonitor = superview() != nullptr && m_watchedScene;
}

void QVExportBeginView::viewDidMoveToWindow()
{
    QVView::viewDidMoveToWindow();
    watchScene(window() ? window()->scene() : nullptr);
    // Worked out in both callbacks, since the superview and the scene can change independently.
    m_keyMonitor = superview() != nullptr && m_watchedScene;
}

void QVExportBeginView::watchScene(QObject* scene)
{
    // A view that stays in the same scene keeps its filter; otherwise the old scene must lose it
    // before the new one is watched.
    if (m_watchedScene == scene)
        return;
    if (m_watchedScene)
        m_watchedScene->removeEventFilter(this);
    m_watchedScene = scene;
    if (scene)
        scene->installEventFilter(this);
}

bool QVExportBeginView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedScene) {
        if (event->type() == QEvent::GraphicsSceneMousePress) {
            auto* e = static_cast<QGraphicsSceneMouseEvent*>(event);
            // The press is not consumed, so the item under the pointer still receives it.
            if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)
                onMouseDown(e->scenePos());
        } else if (event->type() == QEvent::KeyPress && m_keyMonitor) {
            if (onKeyEvent(static_cast<QKeyEvent*>(event)))
                return true;
        }
    }
    return QVView::eventFilter(watched, event);
}

QList<QVSpringMenu*> QVExportBeginView::pillsInClosingOrder()
{
    // The getters create missing pills, so this list has three valid entries even when the slider
    // is not shown.
    return {sliderMenu(), exportMenu(), stylesContainer()};
}

QVSpringMenu* QVExportBeginView::firstExpandedPillToClose()
{
    int expanded = 0;
    QVSpringMenu* first = nullptr;
    for (QVSpringMenu* pill : pillsInClosingOrder())
        if (pill->isExpanded()) {
            ++expanded;
            if (!first)
                first = pill;
        }
    // One open pill is returned as it is, and of three the first in closing order. With none or
    // two open the result is null, and callers close nothing.
    return expanded % 2 == 1 ? first : nullptr;
}

void QVExportBeginView::onMouseDown(const QPointF& scenePoint)
{
    QVSpringMenu* open = firstExpandedPillToClose();
    if (!open)
        return;
    // A press on any pill, open or not, is left to that pill: toggling here as well could undo its
    // own response. Pills outside a scene cannot be hit and are skipped.
    for (QVSpringMenu* pill : pillsInClosingOrder())
        if (pill->scene() && pill->bounds().contains(pill->mapFromScene(scenePoint)))
            return;
    open->switchExpanded();
}

bool QVExportBeginView::onKeyEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && exportMenu()->isExpanded()) {
        // QVExportTypeNone stands in place of a destination. With the menu closed, Escape is left
        // for others to handle.
        exportMenu()->switchAndHandleMenu(QVExportTypeNone);
        return true;
    }
    return false;
}

void QVExportBeginView::updateExpotedItemsCount(quint64 count)
{
    m_itemsCount = count;
    exportMenu()->setCollapsedTitle(collapsedTitleForCount(count));
    // The list depends on the count as well as the title does: going from one photo to two drops
    // SmugMug.
    exportMenu()->setItems(destinationsForCount(count));
}

void QVExportBeginView::setOriginalImagePath(const std::optional<QString>& path)
{
    // No path and an empty path count as different here, although the strip receives an empty
    // string for both.
    if (path == m_originalImagePath)
        return;
    m_originalImagePath = path;
    stylesController()->setOriginalPath(path.value_or(QString()));
    if (auto* control = boostControl())
        control->setIsRaw(path && isRAW(*path));
}

void QVExportBeginView::setUserInteractionEnabled(bool enabled)
{
    // Set before any pill is closed: springMenuWillBeginAnimating reads this flag to choose
    // whether the neighbours fade back to 0.3 or to 1.
    QVView::setUserInteractionEnabled(enabled);
    exportMenu()->setUserInteractionEnabled(enabled);
    sliderMenu()->setUserInteractionEnabled(enabled);
    stylesContainer()->setUserInteractionEnabled(enabled);
    stylesController()->setUserInteractionEnabled(enabled);
    if (!enabled)
        for (QVSpringMenu* pill : QList<QVSpringMenu*>{exportMenu(), stylesContainer(), sliderMenu()})
            if (pill->isExpanded())
                pill->switchExpanded();
}

void QVExportBeginView::setExportControlsTranslucent(bool translucent)
{
    const double alpha = translucent ? 0.3 : 1.0;
    exportMenu()->setAlphaValue(alpha);
    sliderMenu()->setAlphaValue(alpha);
    stylesContainer()->setAlphaValue(alpha);
    // A fade started by the styles pill may still be changing the other two. The new alpha is kept
    // for that fade, which has this view as its alpha provider, and startFade's callback clears it
    // at the end.
    if (stylesContainer()->isAnimating())
        m_currentAlpha = alpha;
}

void QVExportBeginView::setSliderBoostAmount(double amount)
{
    if (auto* control = boostControl())
        control->setSliderValue(amount);
}

void QVExportBeginView::switchExportMenu()
{
    exportMenu()->switchExpanded();
}

void QVExportBeginView::closeStylesViewController()
{
    // switchExpanded toggles, so without the test a closed pill would open.
    if (stylesContainer()->isExpanded())
        stylesContainer()->switchExpanded();
}

void QVExportBeginView::exportSpringMenuDidClickItemWithType(QVExportSpringMenu*, quint64 type)
{
    if (auto* d = delegate())
        d->exportBeginViewDidClickExportMenuItemOfType(this, type);
}

bool QVExportBeginView::springMenuShouldStartAnimation(QVSpringMenu*)
{
    // The asking pill is checked too, so none can reverse halfway through its own animation.
    for (QVSpringMenu* pill : pillsInClosingOrder())
        if (pill->isAnimating())
            return false;
    return true;
}

void QVExportBeginView::startFade(const QList<QVLayerView*>& show, double value, bool withLastAlpha)
{
    // Two fades could drive the same pill towards different values, so the running one is
    // cancelled first.
    if (m_fadeAnimator) {
        m_fadeAnimator->cancel();
        m_fadeAnimator.reset();
    }
    auto fade = QVFadeAnimator::make(show, {});
    fade->setFadeValue(value);
    if (withLastAlpha)
        fade->setLastAlphaProvider(this);
    m_fadeAnimator = fade;
    QPointer<QVExportBeginView> self(this);
    // A strong pointer in the fade's own callback could keep the fade alive. The comparison also
    // stops a replaced fade that ends late from clearing its successor.
    std::weak_ptr<QVFadeAnimator> weak = fade;
    fade->animateWithDuration(1.0, [self, weak, withLastAlpha](bool) {
        if (!self || self->m_fadeAnimator != weak.lock())
            return;
        self->m_fadeAnimator.reset();
        if (withLastAlpha)
            self->m_currentAlpha.reset();
    });
}

void QVExportBeginView::springMenuWillBeginAnimating(QVSpringMenu* pill)
{
    // The alpha that neighbours return to when a pill closes: full, or 0.3 while the view is
    // disabled.
    const double a = userInteractionEnabled() ? 1.0 : 0.3;
    if (pill == sliderMenu()) {
        // The pill has not switched yet, so being expanded at this point means it is about to
        // close.
        const bool closing = pill->isExpanded();
        // The three gaps are the two outer margins and the space before the menu. In a view 400
        // wide with a menu of 120 that leaves 247, unless kMaxBoostWidth is smaller.
        if (auto* control = boostControl())
            control->setExpandedWidth(
                std::min(kMaxBoostWidth, bounds().width() - 3 * kGap - exportMenu()->frame().width()));
        QVNotificationCenter::defaultCenter().post(kQVBoostSliderDidChangeShowState, QVariant(int(closing ? 0 : 1)));
        startFade({stylesContainer()}, closing ? a : 0, false);
        // Once faded to 0 the styles pill would still take clicks, so its input goes off while the
        // slider opens and back on as it closes.
        stylesContainer()->setUserInteractionEnabled(closing);
        stylesController()->setUserInteractionEnabled(closing);
    }
    // Opening one pill closes another. The comparison keeps a pill that is closing by itself from
    // being toggled a second time.
    if (QVSpringMenu* open = firstExpandedPillToClose(); open && open != pill)
        open->switchExpanded();
    if (pill == stylesContainer()) {
        const bool closing = pill->isExpanded();
        if (!closing) {
            // The style list has to be read again before the strip updates, or the strip would
            // open with the previous styles.
            if (m_pills.reloadStyles)
                m_pills.reloadStyles();
            stylesController()->update();
        }
        // Leaves a gap on both sides: a view 400.5 wide gives 378.
        stylesContainer()->setExpandedWidth(qint64(std::floor(bounds().width() - 2 * kGap)));
        startFade({exportMenu(), sliderMenu()}, closing ? a : 0, true);
    }
}

double QVExportBeginView::sliderOffsetFromMenuWidth(double menuWidth)
{
    // A menu 120 wide gives 142: the margin of 11, the menu, and another 11 before the boost pill.
    // The sign is negative left-to-right because the offset then runs inwards from the right edge.
    const double offset = menuWidth + 2 * kGap;
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? offset : -offset;
}

void QVExportBeginView::springMenuDidFinishAnimating(QVSpringMenu* pill)
{
    // Waits until the slider's frame has its assigned width, so a slider still in motion is left
    // alone. Without a slider the constraint is null, and the test ends before creating a pill.
    if (m_sliderRightConstraint && sliderMenu()->frame().width() == sliderMenu()->assignedFrame().width())
        m_sliderRightConstraint->setConstant(sliderOffsetFromMenuWidth(exportMenu()->frame().width()));
    // The menu's content width may differ between open and closed, so the layout has to ask for it
    // again.
    if (pill == exportMenu())
        exportMenu()->invalidateIntrinsicContentSize();
}

void QVExportBeginView::springMenuDidAnimateToFrame(QVSpringMenu* pill, const QRectF& r)
{
    // Testing m_showSlider here avoids creating a boost pill that is not on screen.
    if (pill != exportMenu() || !m_showSlider)
        return;
    // The boost pill keeps 11 pt from the destination menu while it resizes.
    QVSpringMenu* slider = sliderMenu();
    // With the menu at x 200 and a boost pill 44 wide this gives 145, so the pill ends at 189.
    // Mirrored, it starts 11 past the menu's right edge.
    const double x = QGuiApplication::layoutDirection() == Qt::RightToLeft ? r.right() + kGap
                                                                          : r.x() - slider->frame().width() - kGap;
    // Moves the frame directly at each step of the animation; the constraint catches up when the
    // animation finishes.
    slider->setFrameOrigin(QPointF(x, slider->frame().y()));
}
