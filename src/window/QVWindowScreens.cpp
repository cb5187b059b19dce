/*
 * Supplies the registry of screen factories, the deferred release of shared screens, and a
 * transition that swaps screens without motion. A transition captures both screens when made.
 * animateTransition then only reshapes the window and reports completion, while finishTransition
 * or cancelTransition puts the end or start view into the container.
 */
#include "window/QVWindowScreens.h"

#include "window/main/QVVantorelWindow.h"
#include "window/main/QVWindowSizing.h"
#include "window/standins/QVStandInScreens.h"
#include "ui/layout/QVLayoutHelpers.h"

#include <QCoreApplication>

QString QVExportViewModeName(qint64 mode)
{
    switch (mode) {
    case QVExportViewMode_Open:
        return QStringLiteral("QVExportViewMode_Open");
    case QVExportViewMode_SingleView:
        return QStringLiteral("QVExportViewMode_SingleView");
    case QVExportViewMode_MultipleView:
        return QStringLiteral("QVExportViewMode_MultipleView");
    default:
        return QStringLiteral("None");
    }
}

// Zero and negative counts both mean the open screen.
qint64 QVViewModeFromPathsCount(qsizetype count)
{
    if (count <= 0)
        return QVExportViewMode_Open;
    return count == 1 ? QVExportViewMode_SingleView : QVExportViewMode_MultipleView;
}

namespace QVWindowScreensDetail {

void releaseScreen(QVViewController* screen)
{
    if (!screen)
        return;
    // The view leaves the window now; the controller (and with it a detached
    // view) goes on a later turn, since this may run inside the view's event.
    if (screen->isViewLoaded())
        screen->view()->removeFromSuperview();
    // deleteLater needs an event loop to deliver it, so without an application object the screen
    // is deleted at once.
    if (QCoreApplication::instance())
        screen->deleteLater();
    else
        delete screen;
}

} // namespace QVWindowScreensDetail

QVWindowScreenRegistry& QVWindowScreenRegistry::shared()
{
    // Allocated once and never deleted, so the reference stays valid even during static
    // destruction at exit.
    static auto* registry = new QVWindowScreenRegistry;
    return *registry;
}

QVWindowScreenRegistry::QVWindowScreenRegistry()
    : screens(QVStandInScreenFactory()), coordinator(QVInstantTransitionFactory())
{
}

namespace {

// Swaps the screens at once: nothing animates, so the completion runs inside
// animateTransition.
class QVInstantTransition : public QVTransitionCoordinating {
public:
    // The start screen is read now, since the window controller's current screen may change before
    // a cancel needs it. A null endVC makes the window controller create the screen for the end
    // mode. The controller is kept by reference and must outlive the transition.
    QVInstantTransition(QVExportTransition transition, QVExportWindowControllable& wc, QVScreenRef endVC)
        : m_transition(transition), m_wc(wc), m_startVC(wc.currentVC()),
          m_endVC(endVC ? std::move(endVC) : wc.viewControllerForMode(transition.endMode))
    {
    }

    QVExportTransition transition() const override { return m_transition; }
    QVScreenRef endVC() const override { return m_endVC; }

    void animateTransition(Completion completion) override
    {
        // What the open screen's transitions do to the window, without the motion.
        if (QVVantorelWindow* window = m_wc.vantorelWindow();
            window && (m_transition.startMode == QVExportViewMode_Open || m_transition.endMode == QVExportViewMode_Open)) {
            // The mode is set first because both updates below work from the window's current
            // mode. Transitions between single image and gallery skip this block and leave the
            // window's shape alone.
            window->setSizeMode(m_transition.endMode);
            const QSizeF photo = m_wc.firstImageSize();
            if (m_transition.endMode == QVExportViewMode_SingleView && !photo.isEmpty()) {
                const QRectF frame = window->frame();
                // The origin is the old centre minus half the fitted size: with a centre of (500,
                // 400) and a fit of 800 by 600 it is (100, 100).
                const QSizeF fit = QVWindowSizing::minMaxSize(
                    QVWindowSizing::fitWindowSizeFromImageSize(photo, window->screenGeometry().mainFrame),
                    window->defaultSizeScale(), photo).maximum;
                // The window keeps its centre.
                window->updateWindowShapeWithCurrentModeAndPreferredSize(
                    photo, false, frame.center() - QPointF(fit.width() / 2, fit.height() / 2));
                window->setTopConstrolsVisible(false);
            } else {
                // Taken for the open screen, the gallery, and a single image whose photo size is
                // unknown.
                window->updateWithCurrentSizeMode(false);
            }
        }
        if (completion)
            completion(m_endVC);
    }

    void finishTransition() override { embed(m_endVC); }

    void cancelTransition(std::function<void()> completion) override
    {
        embed(m_startVC);
        if (completion)
            completion();
    }

    bool isAnimating() const override { return false; }

private:
    // Does nothing without a screen or container, or when the view is already in place. Otherwise
    // the other screen's view leaves first, so the container never holds both, but only if it sits
    // in this container; a view held elsewhere is not disturbed.
    void embed(const QVScreenRef& screen)
    {
        QVLayerView* container = m_wc.contentContainer();
        if (!screen || !container)
            return;
        QVLayerView* view = screen->view();
        if (view->superview() == container)
            return;
        // Testing isViewLoaded first keeps view() from building a view only to find it is not
        // shown.
        for (const QVScreenRef& other : {m_startVC, m_endVC})
            if (other && other != screen && other->isViewLoaded() && other->view()->superview() == container)
                other->view()->removeFromSuperview();
        QVEmbedInContainer(view, container);
    }

    QVExportTransition m_transition;
    QVExportWindowControllable& m_wc;
    QVScreenRef m_startVC;
    QVScreenRef m_endVC;
};

} // namespace

QVTransitionCoordinatorFactory QVInstantTransitionFactory()
{
    return [](QVExportTransition transition, QVExportWindowControllable& wc, QVScreenRef endVC) {
        // Shared ownership lets a caller keep the transition alive while its completion runs.
        return std::make_shared<QVInstantTransition>(transition, wc, std::move(endVC));
    };
}
