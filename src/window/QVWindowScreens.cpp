#include "window/QVWindowScreens.h"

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
    if (QCoreApplication::instance())
        screen->deleteLater();
    else
        delete screen;
}

} // namespace QVWindowScreensDetail

QVWindowScreenRegistry& QVWindowScreenRegistry::shared()
{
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
    QVInstantTransition(QVExportTransition transition, QVExportWindowControllable& wc, QVScreenRef endVC)
        : m_transition(transition), m_wc(wc), m_startVC(wc.currentVC()),
          m_endVC(endVC ? std::move(endVC) : wc.viewControllerForMode(transition.endMode))
    {
    }

    QVExportTransition transition() const override { return m_transition; }
    QVScreenRef endVC() const override { return m_endVC; }

    void animateTransition(Completion completion) override
    {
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
    void embed(const QVScreenRef& screen)
    {
        QVLayerView* container = m_wc.contentContainer();
        if (!screen || !container)
            return;
        QVLayerView* view = screen->view();
        if (view->superview() == container)
            return;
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
        return std::make_shared<QVInstantTransition>(transition, wc, std::move(endVC));
    };
}
