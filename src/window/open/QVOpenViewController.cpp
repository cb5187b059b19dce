/*
 * Connects the open screen's view to what goes on around it. Drag moves and exits are passed on to
 * the view, while the Open button leads through the file panel and the validator to the delegate;
 * both of those steps are held as functions set in the constructor. The view is reached through
 * mainView(), which gives null for a view of another type, and the callers test for that. The
 * controller also reports the drop area's insets and hands out the screen's views by key for
 * animation.
 */
#include "window/open/QVOpenViewController.h"

#include "core/QVApp.h"
#include "core/QVVantorelHelpers.h"
#include "core/interfaces/QVEventTracking.h"
#include "core/interfaces/QVVantorelWindowControlling.h"
#include "core/runtime/QVAppValidationReporter.h"
#include "foundation/QVInterfaceRegistry.h"
#include "foundation/QVNotificationCenter.h"
#include "library/source/QVSourceManager.h"
#include "toolkit/buttons/QVSpringButton.h"
#include "ui/window/QVWindow.h"
#include "window/open/QVBlurredMovableImageView.h"
#include "window/topbar/QVVantorelTopBarView.h"
#include "window/open/QVOpenSpringView.h"
#include "window/open/QVOpenView.h"

#include <QPointer>
#include <QUrl>

namespace {

// A missing view leaves its key out of the map, so readers have to allow for absent keys.
void insertView(QVAnimatableViews& views, const QString& key, QVLayerView* view)
{
    if (view)
        views.insert(key, view);
}

// The reporter is made on the first call and shared by later ones. A result without a value
// becomes an empty list, which the panel's handler treats as nothing to open.
QStringList validateWithApplication(const QStringList& paths)
{
    // Lives as long as the alerts it queues.
    static QVAppValidationReporter* reporter = [] {
        auto* r = new QVAppValidationReporter;
        r->setImageServices(QVApp::libraryImageServices());
        return r;
    }();
    return QVSourceManager::validatedFilenames(paths, {}, *reporter).value_or(QStringList());
}

} // namespace

QVOpenViewController::QVOpenViewController(const QString& nibName, QObject* parent)
    : QVViewController(nibName, parent)
{
    registerInterface();
    m_panel = [](std::function<void(const std::optional<QStringList>&)> completion) {
        QVVantorelHelpers::showAndHandleChooseFilesPanel(std::move(completion));
    };
    m_validator = validateWithApplication;
}

void QVOpenViewController::registerInterface()
{
    // A function-local static runs its initializer once, so a second controller does not register
    // the name again.
    static const bool registered = [] {
        QVInterfaceRegistry::shared().registerInterface(QStringLiteral("QVOpenViewController"),
                                                        [] { return static_cast<QObject*>(QVOpenView::makeFromInterface()); });
        return true;
    }();
    (void)registered;
}

QVOpenView* QVOpenViewController::mainView() { return qobject_cast<QVOpenView*>(view()); }

void QVOpenViewController::viewDidLoad()
{
    QVViewController::viewDidLoad();
    QVOpenView* open = mainView();
    if (!open || !open->springView())
        return;
    // The slot is named by a string, so renaming loadDocument needs a change here too, and the
    // compiler does not report a mismatch.
    open->setOpenButtonTarget(this, QByteArrayLiteral("loadDocument"));
    QVOpenSpringView* spring = open->springView();
    spring->setRoundParams(QVRoundParams{15, QVSMakeCornerRadii(6, 6, 6, 6)});
    QVLayerView* container = open->titleBarContainer();
    // The title bar slot has to be the last, topmost child of the drop area; it is added again
    // only when another child is last.
    const QList<QVLayerView*> children = spring->subviews();
    if (container && (children.isEmpty() || children.last() != container))
        spring->addSubview(container, true, nullptr);
}

void QVOpenViewController::viewDidAppear()
{
    // The window controller posts "QVOpenViewDidAppear" itself once the screen shows.
    QVApp::eventTracker().setAppLaunched(true);
}

// Replacing a bar also schedules it for deletion, so a caller must not use the old one again; null
// just removes the current bar.
void QVOpenViewController::insertTitleBarView(QVVantorelTopBarView* titleBar)
{
    // Without this check, passing the current bar again would detach and delete the bar in use.
    if (titleBar == m_titleBar)
        return;
    QPointer<QVVantorelTopBarView> previous = m_titleBar;
    m_titleBar = titleBar;
    if (QVOpenView* open = mainView())
        open->setTitleBarView(titleBar);
    // Later: the old bar may be the one whose click got us here.
    if (previous) {
        previous->removeFromSuperview();
        previous->deleteLater();
    }
}

void QVOpenViewController::updateBlurredImageWithURL(const QString& url)
{
    if (QVOpenView* open = mainView())
        open->setBlurImageURL(url);
}

void QVOpenViewController::updateBlurredImageWithURL(const QString& url, std::function<void()> completion)
{
    if (QVOpenView* open = mainView())
        open->setBlurImageURL(url, std::move(completion));
}

void QVOpenViewController::waitForBlurredImageApply(std::function<void()> block)
{
    QVOpenView* open = mainView();
    // Without a drop area there is no picture to wait for, so the block runs at once and its
    // caller is not left hanging.
    if (open && open->springView())
        open->springView()->waitForBlurredImageToFinishSetup(std::move(block));
    else if (block)
        block();
}

void QVOpenViewController::handleDragDidMoveWhileDragging(const QPointF& point)
{
    if (QVOpenView* open = mainView())
        open->setDragLocation(point);
}

void QVOpenViewController::handleDragDidExitWithURLs(const QStringList&)
{
    // The empty URL makes the view pop back, hide the picture and restore the Open button; if the
    // URL is already empty, the view does nothing.
    if (QVOpenView* open = mainView())
        open->setBlurImageURL(QString());
}

void QVOpenViewController::loadDocument() { showAndHandleChooseFilesPanel(); }

void QVOpenViewController::showAndHandleChooseFilesPanel()
{
    QVOpenView* open = mainView();
    // No file is known yet, so the pop is asked of the spring view directly and the blur URL stays
    // as it is. That is why the failing branch below calls popOut itself: an empty URL would be
    // skipped as unchanged if none was set.
    if (open && open->springView())
        open->springView()->popUp();
    QPointer<QVOpenViewController> weak(this);
    m_panel([weak](const std::optional<QStringList>& chosen) {
        if (!weak)
            return;
        // A cancelled panel and a choice with no valid file both end as an empty list and take the
        // popOut branch.
        const QStringList valid = chosen ? weak->m_validator(*chosen) : QStringList();
        if (!valid.isEmpty()) {
            weak->insertTitleBarView(nullptr);
            weak->updateBlurredImageWithURL(valid.first());
            // The flag and the picture are set before the delegate is told, so they are in place
            // if it acts on the paths at once.
            weak->m_needToShowBlurredImageDuringAnimation = true;
            weak->onDidOpenFiles(valid);
        } else if (QVOpenView* view = weak->mainView(); view && view->springView()) {
            view->springView()->popOut();
        }
    });
}

void QVOpenViewController::onDidOpenFiles(const QStringList& paths)
{
    if (m_delegate && !paths.isEmpty())
        m_delegate->openViewControllerDidOpenPaths(this, paths);
}

QStringList QVOpenViewController::pathsFromURLs(const QList<QUrl>& urls)
{
    QStringList paths;
    // toLocalFile gives an empty string for a URL that is not a local file, so the result keeps
    // one entry per URL, in the same order.
    for (const QUrl& url : urls)
        paths << url.toLocalFile();
    return paths;
}

// An area at (10, 20) of 100 x 50 in a content of 200 x 100 gives 20 at the top, 10 at the left,
// 100 - 70 = 30 at the bottom and 200 - 110 = 90 at the right.
QVEdgeInsets QVOpenViewController::edgeInsetsForArea(const QRectF& area, const QSizeF& content)
{
    // Top-left coordinates: the area's top is its distance from the top edge.
    return QVEdgeInsets{area.y(), area.x(), content.height() - (area.y() + area.height()),
                        content.width() - (area.x() + area.width())};
}

QVEdgeInsets QVOpenViewController::contentsEdgeInset() const
{
    auto* open = qobject_cast<QVOpenView*>(const_cast<QVOpenViewController*>(this)->view());
    QVLayerView* area = open ? open->springView() : nullptr;
    QVWindow* window = open ? open->window() : nullptr;
    QVLayerView* content = window ? window->contentView() : nullptr;
    QRectF areaRect;
    // A frame is expressed in the parent's coordinates, so it is mapped from parentItem() and not
    // from the area itself.
    if (area && content)
        areaRect = content->mapRectFromItem(area->parentItem(), area->frame());
    else if (area)
        areaRect = area->frame();
    return edgeInsetsForArea(areaRect, content ? content->bounds().size() : QSizeF(0, 0));
}

QVAnimatableViews QVOpenViewController::animatableViews()
{
    QVAnimatableViews views;
    QVOpenView* open = mainView();
    if (open) {
        insertView(views, kQVOpenViewControllerExportButtonKey, open->openButton());
        if (QVOpenSpringView* spring = open->springView()) {
            // backgroundView() and blurredView() create their view when there is none, so asking
            // for the map can build both.
            insertView(views, kQVOpenViewControllerBackgroundViewKey, spring->backgroundView());
            insertView(views, kQVOpenViewControllerBlurredBackgroundViewKey, spring->blurredView());
            insertView(views, kQVOpenViewControllerSpringViewKey, spring);
        }
        insertView(views, kQVOpenViewControllerControlsViewKey, open->controlsContainer());
        // This key is absent once the bar has been removed, as happens before files chosen in the
        // panel are reported; the slot around it has its own key.
        insertView(views, kQVOpenViewControllerTitleBarKey, open->titleBarView());
        insertView(views, kQVOpenViewControllerTitleBarContainerKey, open->titleBarContainer());
    }
    return views;
}
