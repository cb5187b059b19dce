/*
 * An overlay with up to three controls: a Done button, a boost pill and a styles pill, picked by
 * the element flags. Pills are built on first use and only some are put on screen, so the view
 * must delete those that never got a superview. When one pill opens, the controls in its way fade
 * out, and they fade back when it closes; a single animator does this, so only one pill may move
 * at a time. A filter on the scene closes an open pill when a press lands elsewhere.
 */
#include "export/plugin/QVPluginSingleExportView.h"

#include "foundation/QVLog.h"
#include "foundation/QVNotificationCenter.h"
#include "library/validation/PathRAW.h"
#include "services/QVSLocalization.h"
#include "toolkit/views/QVViewExtensions.h"
#include "ui/window/QVWindow.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

#include <cmath>

QVPluginSingleExportView::QVPluginSingleExportView(unsigned elements, const QVExportBeginPills& pills)
    : m_elements(elements), m_pills(pills)
{
}

QVPluginSingleExportView::~QVPluginSingleExportView()
{
    // Stopped before the loop below, because the fade may be working on a pill that is about to be
    // deleted.
    if (m_fadeAnimator)
        m_fadeAnimator->cancel();
    // Pills that never went on screen belong to the view.
    for (QVLayerView* pill : std::initializer_list<QVLayerView*>{m_sliderMenu, m_stylesContainer})
        if (pill && !pill->superview())
            delete pill;
}

void QVPluginSingleExportView::initialize()
{
    QVExportActionedBasicView::initialize();
    actionButton()->setTitle(QVSLocalization::localizedStringForKey("Done").toUpper());
}

QVSpringMenu* QVPluginSingleExportView::sliderMenu()
{
    if (!m_sliderMenu) {
        m_sliderMenu = m_pills.makeBoostPill();
        // The RAW state is taken from the path known at this moment; a later path reaches the
        // control through setOriginalImagePath().
        QVExportBeginPills::setUpBoostPill(m_sliderMenu, this, !m_originalImagePath.isEmpty() && isRAW(m_originalImagePath));
    }
    return m_sliderMenu;
}

QVExportStylesStrip* QVPluginSingleExportView::stylesController()
{
    if (!m_stylesController) {
        m_stylesController = m_pills.makeStylesStrip();
        m_stylesController->setOriginalPath(m_originalImagePath);
        // The handler holds a guarded pointer, so a close request that comes after the view has
        // gone does nothing.
        QPointer<QVPluginSingleExportView> self(this);
        m_stylesController->setCloseHandler([self] {
            if (self)
                self->closeStylesViewController();
        });
    }
    return m_stylesController.get();
}

QVHorizontalRoundedSpringContainer* QVPluginSingleExportView::stylesContainer()
{
    if (!m_stylesContainer) {
        m_stylesContainer = QVMakeView<QVHorizontalRoundedSpringContainer>();
        // Asking for the strip's view creates the strip first if it does not exist yet.
        QVExportBeginPills::setUpStylesPill(m_stylesContainer, this, stylesController()->view());
    }
    return m_stylesContainer;
}

void QVPluginSingleExportView::addSubviews()
{
    // Not the base's: the button is one of the optional controls here.
    QVView::addSubviews();
    if (has(QVPluginOverlayButton))
        addSubview(actionButton());
    if (has(QVPluginOverlaySlider))
        addSubview(sliderMenu());
    if (has(QVPluginOverlayStyles))
        addSubview(stylesContainer());
}

void QVPluginSingleExportView::setupLayoutConstraints()
{
    // As in addSubviews(), the direct base is passed over, because the button may not be on
    // screen. Only controls that were added get constraints.
    QVView::setupLayoutConstraints();
    const QSizeF size = actionButtonSize();
    const QVariantMap metrics{{"gap", kGap}, {"width", size.width()}, {"height", size.height()}};
    QMap<QString, QVLayerView*> views;
    QList<QVLayoutConstraintRef> constraints;
    if (has(QVPluginOverlayButton)) {
        views.insert("button", actionButton());
        constraints += QVLayoutConstraint::constraintsWithVisualFormat(QVExportBeginPills::rowFormat("[button(width)]-gap-|"),
                                                                       metrics, views) +
                       QVLayoutConstraint::constraintsWithVisualFormat("V:[button(height)]-gap-|", metrics, views);
    }
    if (has(QVPluginOverlaySlider)) {
        views.insert("slider", sliderMenu());
        // The boost pill ends one gap before the button, "[slider]-gap-[button]", or before the
        // view's edge, "[slider]-gap-|", when there is no button.
        const QString right = has(QVPluginOverlayButton) ? QStringLiteral("[button]") : QStringLiteral("|");
        constraints += QVLayoutConstraint::constraintsWithVisualFormat("V:[slider]-gap-|", metrics, views) +
                       QVLayoutConstraint::constraintsWithVisualFormat(QVExportBeginPills::rowFormat("[slider]-gap-" + right),
                                                                       metrics, views);
    }
    if (has(QVPluginOverlayStyles)) {
        views.insert("styles", stylesContainer());
        constraints += QVLayoutConstraint::constraintsWithVisualFormat(QVExportBeginPills::rowFormat("|-gap-[styles]"), metrics,
                                                                       views) +
                       QVLayoutConstraint::constraintsWithVisualFormat("V:[styles]-gap-|", metrics, views);
    }
    QVLayoutConstraint::activateConstraints(constraints);
}

void QVPluginSingleExportView::viewDidMoveToWindow()
{
    QVExportActionedBasicView::viewDidMoveToWindow();
    QObject* scene = window() ? window()->scene() : nullptr;
    // The filter is moved only when the scene really changes. Leaving the window makes the new
    // scene null, which just removes the filter from the old one.
    if (m_watchedScene == scene)
        return;
    if (m_watchedScene)
        m_watchedScene->removeEventFilter(this);
    m_watchedScene = scene;
    if (scene)
        scene->installEventFilter(this);
}

bool QVPluginSingleExportView::eventFilter(QObject* watched, QEvent* event)
{
    // Watching the scene rather than this view also catches presses that land outside the overlay.
    if (watched == m_watchedScene && event->type() == QEvent::GraphicsSceneMousePress) {
        auto* e = static_cast<QGraphicsSceneMouseEvent*>(event);
        if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)
            onMouseDown(e->scenePos());
    }
    // The press always goes on.
    return QVExportActionedBasicView::eventFilter(watched, event);
}

void QVPluginSingleExportView::onMouseDown(const QPointF& scenePoint)
{
    // The flags are tested first, so a press does not build a pill that this overlay does not
    // show.
    QVSpringMenu* slider = has(QVPluginOverlaySlider) ? sliderMenu() : nullptr;
    QVSpringMenu* styles = has(QVPluginOverlayStyles) ? stylesContainer() : nullptr;
    const bool sliderOpen = slider && slider->isExpanded();
    const bool stylesOpen = styles && styles->isExpanded();
    // Goes on only when exactly one pill is open; with none open there is nothing to close.
    if (sliderOpen == stylesOpen)
        return;
    // A press on either pill, even the closed one, is left to that pill. The scene test comes
    // first, since mapping from the scene needs the pill to be in one.
    for (QVSpringMenu* pill : {slider, styles})
        if (pill && pill->scene() && pill->bounds().contains(pill->mapFromScene(scenePoint)))
            return;
    (sliderOpen ? slider : styles)->switchExpanded();
}

void QVPluginSingleExportView::setOriginalImagePath(const QString& path)
{
    if (path == m_originalImagePath)
        return;
    m_originalImagePath = path;
    // Creates the strip if needed, so it knows the path before its pill is first opened.
    stylesController()->setOriginalPath(path);
    if (auto* control = boostControl())
        control->setIsRaw(!path.isEmpty() && isRAW(path));
}

void QVPluginSingleExportView::setUserInteractionEnabled(bool enabled)
{
    if (enabled != userInteractionEnabled())
        QVLogDebug("plug-in overlay %s", enabled ? "takes the mouse" : "ignores the mouse");
    // Set before the pills are closed below, because springMenuWillBeginAnimating() reads it to
    // choose whether the other controls fade back to 1.0 or 0.3.
    QVView::setUserInteractionEnabled(enabled);
    sliderMenu()->setUserInteractionEnabled(enabled);
    stylesContainer()->setUserInteractionEnabled(enabled);
    stylesController()->setUserInteractionEnabled(enabled);
    if (!enabled) {
        if (stylesContainer()->isExpanded())
            stylesContainer()->switchExpanded();
        if (sliderMenu()->isExpanded())
            sliderMenu()->switchExpanded();
    }
}

void QVPluginSingleExportView::setExportControlsTranslucent(bool translucent)
{
    const double alpha = translucent ? 0.3 : 1.0;
    sliderMenu()->setAlphaValue(alpha);
    actionButton()->setAlphaValue(alpha);
    stylesContainer()->setAlphaValue(alpha);
    // A fade may be running that would end at the older alpha. The new one is kept for the fade
    // that has this view as its last-alpha provider, and startFade() clears it when that fade
    // completes.
    if (stylesContainer()->isAnimating())
        m_currentAlpha = alpha;
}

void QVPluginSingleExportView::setSliderBoostAmount(double amount)
{
    if (auto* control = boostControl())
        control->setSliderValue(amount);
}

void QVPluginSingleExportView::closeStylesViewController()
{
    if (stylesContainer()->isExpanded())
        stylesContainer()->switchExpanded();
}

bool QVPluginSingleExportView::springMenuShouldStartAnimation(QVSpringMenu*)
{
    // Either pill's movement blocks both: they share one fade animator, and a second start would
    // cut off the first pill's fade.
    return !sliderMenu()->isAnimating() && !stylesContainer()->isAnimating();
}

void QVPluginSingleExportView::startFade(const QList<QVLayerView*>& show, double value, bool withLastAlpha)
{
    // A fade still running is dropped, so two animators never work on the controls at once.
    if (m_fadeAnimator) {
        m_fadeAnimator->cancel();
        m_fadeAnimator.reset();
    }
    auto fade = QVFadeAnimator::make(show, {});
    fade->setFadeValue(value);
    if (withLastAlpha)
        fade->setLastAlphaProvider(this);
    // Stored before the animation starts, so the completion can compare itself with the current
    // fade.
    m_fadeAnimator = fade;
    QPointer<QVPluginSingleExportView> self(this);
    // A strong pointer in the closure would let the fade keep itself alive through its own
    // completion handler.
    std::weak_ptr<QVFadeAnimator> weak = fade;
    fade->animateWithDuration(1.0, [self, weak, withLastAlpha](bool) {
        // The completion of a fade that has since been replaced must not clear its successor or
        // the alpha kept for it.
        if (!self || self->m_fadeAnimator != weak.lock())
            return;
        self->m_fadeAnimator.reset();
        if (withLastAlpha)
            self->m_currentAlpha.reset();
    });
}

void QVPluginSingleExportView::springMenuWillBeginAnimating(QVSpringMenu* pill)
{
    // Where faded controls return to: full strength while the overlay takes the mouse, otherwise
    // the same 0.3 as setExportControlsTranslucent() uses.
    const double fade = userInteractionEnabled() ? 1.0 : 0.3;
    // The pill still reports its state from before the animation, so expanded here means that it
    // is closing.
    const bool closing = pill->isExpanded();
    if (pill == sliderMenu()) {
        const double button = has(QVPluginOverlayButton) ? actionButtonSize().width() : 0;
        // Room is left for the button and three gaps. In a view 800 wide with a button of 100 the
        // pill gets 700 less three gaps, or kMaxBoostWidth if that is smaller.
        if (auto* control = boostControl())
            control->setExpandedWidth(std::min(kMaxBoostWidth, bounds().width() - 3 * kGap - button));
        QVNotificationCenter::defaultCenter().post(kQVBoostSliderDidChangeShowState, QVariant(int(closing ? 0 : 1)));
        startFade({stylesContainer()}, closing ? fade : 0, false);
        // An opening boost pill hides the styles pill by alpha alone, so its mouse handling is
        // switched off as well and comes back on closing.
        stylesContainer()->setUserInteractionEnabled(closing);
        stylesController()->setUserInteractionEnabled(closing);
    } else if (pill == stylesContainer()) {
        // The styles are refreshed only on opening; on closing the strip is about to be hidden.
        if (!closing) {
            if (m_pills.reloadStyles)
                m_pills.reloadStyles();
            stylesController()->update();
        }
        // The styles pill spans the view less a gap at each side, rounded down so that a
        // fractional width cannot push it past the margin.
        stylesContainer()->setExpandedWidth(qint64(std::floor(bounds().width() - 2 * kGap)));
        // Passes true so that an alpha set through setExportControlsTranslucent() during this fade
        // is not lost.
        startFade({actionButton(), sliderMenu()}, closing ? fade : 0, true);
    }
}
