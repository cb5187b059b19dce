/*
 * Drives the photo grid: it answers as the grid's data source, requests a thumbnail for each cell
 * it vends, and turns selections, removals and notifications into grid updates.
 * numberOfItemsInSection copies the path list into m_fixedPaths, and layout and vending read that
 * copy, while selection and removal read the live list. Image results come back through closures
 * that hold the cell weakly and move to the main thread before they touch it. When a removal would
 * leave one photo or none, the delegate is called in place of a batch update.
 */
#include "window/gallery/QVGalleryViewController.h"

#include "export/plugin/QVPluginSingleExportView.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVLog.h"
#include "foundation/QVNotificationCenter.h"
#include "library/presets/QVImageSettingsManager.h"
#include "library/styles/QVStylesManager.h"
#include "toolkit/theme/QVUIStyle.h"
#include "toolkit/views/QVView.h"
#include "ui/window/QVWindow.h"
#include "window/gallery/QVGalleryServices.h"
#include "window/gallery/QVPreviewCollectionViewCell.h"

#include <QSet>
#include <QUuid>

#include <algorithm>

namespace {

const QString kMenuSettingsDidChange = QStringLiteral("QVAppMenuSettingsDidChange");
const QString kApplySettingsToAll = QStringLiteral("QVApplySettingsToAll");

// The gallery's root: the background and the grid fill it below the top offset.
class GalleryRootView : public QVView {
public:
    using QVView::QVView;
    std::function<void()> onFrame;
    // Told with true when the view enters a window, false when it leaves one.
    std::function<void(bool)> onWindow;
    void setFrame(const QRectF& frame) override
    {
        // The base class takes the frame first, because onFrame reads the view's bounds to place
        // the subviews.
        QVView::setFrame(frame);
        if (onFrame)
            onFrame();
    }
    void viewDidMoveToWindow() override
    {
        QVView::viewDidMoveToWindow();
        if (onWindow)
            onWindow(window() != nullptr);
    }
};

} // namespace

QVGalleryViewController::QVGalleryViewController(Environment environment, QObject* parent)
    : QVOverlayedViewController(QStringLiteral("QVGalleryViewController"), parent), m_env(std::move(environment))
{
    // A precondition: the services are used without a null check throughout.
    Q_ASSERT(m_env.services);
}

unsigned QVGalleryViewController::overlayElementsLayoutWithPathsCount(unsigned)
{
    // The count plays no part: the answer is the same for one photo or many.
    return QVPluginOverlayButton;
}

QVGalleryViewController::~QVGalleryViewController()
{
    // Observers and key monitor go first, so that no notification or key press comes in while the
    // rest is taken down.
    m_observers.clear();
    removeKeyDownMonitor();
    // Items that leave with the grid cancel nothing: only items that end display do.
    if (m_collectionView)
        m_collectionView->setDataSource(nullptr);
    m_quickPreview.reset();
    m_exportPanel.reset();
    delete m_contextMenu.data();
}

// view() ends in loadView, which sets m_collectionView; that is why a const method has to cast.
// Methods that must not create the view test m_collectionView themselves before they call this.
QVGalleryCollectionView* QVGalleryViewController::grid() const
{
    // The window controller may talk to the gallery before it embeds its view.
    if (!m_collectionView)
        const_cast<QVGalleryViewController*>(this)->view();
    return m_collectionView;
}

QVNotificationCenter& QVGalleryViewController::center() const
{
    return m_env.center ? *m_env.center : QVNotificationCenter::defaultCenter();
}

void QVGalleryViewController::loadView()
{
    auto* root = QVMakeView<GalleryRootView>();
    setView(root);
    m_collectionView = QVMakeView<QVGalleryCollectionView>();
    grid()->setObjectName(QStringLiteral("galleryGrid"));
    // Added before the grid so that it lies behind it.
    root->addSubview(backgroundView());
    root->addSubview(m_collectionView);
    QPointer<QVGalleryViewController> self(this);
    root->onFrame = [self] {
        // Each subview is tested because the blurred view and the export panel may not exist when
        // a frame arrives. The grid's height is held at 0 for a view shorter than kTopOffset.
        if (!self || !self->view())
            return;
        const QRectF bounds = self->view()->bounds();
        if (self->m_backgroundView)
            self->m_backgroundView->setFrame(bounds);
        if (self->m_collectionView)
            self->grid()->setFrame(QRectF(0, kTopOffset, bounds.width(), std::max(0.0, bounds.height() - kTopOffset)));
        if (self->m_blurredView)
            self->m_blurredView->setFrame(bounds);
        if (self->m_exportPanel && self->m_exportPanel->view())
            self->m_exportPanel->view()->setFrame(bounds);
    };
    // The key monitor lives while the gallery is in a window.
    root->onWindow = [self](bool inWindow) {
        if (!self)
            return;
        if (inWindow)
            self->viewWillAppear();
        else
            self->viewWillDisappear();
    };
}

QVView* QVGalleryViewController::backgroundView()
{
    if (!m_backgroundView) {
        m_backgroundView = QVMakeView<QVView>();
        m_backgroundView->setObjectName(QStringLiteral("galleryBackground"));
        m_backgroundView->setBackgroundColor(QVUIStyle::themeBGColor());
        m_backgroundView->setLayerBackgroundColor(QVUIStyle::themeBGColor());
        m_backgroundView->setUserInteractionEnabled(false);
    }
    return m_backgroundView;
}

void QVGalleryViewController::viewDidLoad()
{
    QVOverlayedViewController::viewDidLoad();
    grid()->setDataSource(this);
    updateLayout();
    grid()->setHasVerticalScroller(true);
    createContextMenu();
    configureExportViewController();
    const QPointer<QVGalleryViewController> self(this);
    // Each observer captures a weak pointer and tests it only after the move to the main thread,
    // since the gallery may be destroyed while the call is queued.
    m_observers.push_back(center().addObserver(kMenuSettingsDidChange, {}, this, [self](const QVNotification&) {
        QVDispatchOnMainThread([self] {
            if (self)
                self->reloadWithKeepingSelectedItems();
        });
    }));
    m_observers.push_back(center().addObserver(kApplySettingsToAll, {}, this, [self](const QVNotification&) {
        QVDispatchOnMainThread([self] {
            if (self)
                self->reloadWithKeepingSelectedItems();
        });
    }));
    m_observers.push_back(center().addObserver(QVStylesManager::kStyleDidChangeNotification, {}, this,
                                               [self](const QVNotification& n) {
        // A style change that names no photos is ignored. The paths are copied out of the
        // notification before the move to the main thread, because the notification is only
        // borrowed for the length of this call.
        if (!n.userInfo.contains(QVStylesManager::kImagesPathsKey))
            return;
        const QStringList changed = n.userInfo.value(QVStylesManager::kImagesPathsKey).toStringList();
        QVDispatchOnMainThread([self, changed] {
            if (self)
                self->onStyleDidChange(changed);
        });
    }));
    m_observers.push_back(center().addObserver(QVImageSettingsManager::kBoostValueDidChangeNotification, {}, this,
                                               [self](const QVNotification&) {
        QVDispatchOnMainThread([self] {
            if (self)
                self->updateBoost();
        });
    }));
    // Comes last, when the data source, the layout and the export panel are in place for the first
    // load.
    grid()->reloadData();
}

void QVGalleryViewController::viewDidLayout() {}

void QVGalleryViewController::viewWillAppear()
{
    createKeyDownMonitor();
}

void QVGalleryViewController::viewDidAppear() {}

void QVGalleryViewController::viewWillDisappear()
{
    // The quick preview has a window of its own, which would otherwise stay open after the gallery
    // has left its window.
    if (isQuickpreviewVisible())
        m_quickPreview->window()->close();
    removeKeyDownMonitor();
}

void QVGalleryViewController::updateLayout()
{
    // A new layout starts with no cached sizes. Its lookup captures the services and not the
    // gallery, so the services must outlive the layout.
    auto layout = std::make_unique<QVGalleryFlowLayout>();
    layout->setDelegate(this);
    QVGalleryServices* services = m_env.services;
    layout->setSizeLookup([services](const QString& path) { return services->knownImageSize(path); });
    grid()->setCollectionViewLayout(std::move(layout));
}

// ---- paths -------------------------------------------------------------------------

std::optional<QStringList> QVGalleryViewController::paths() const
{
    // No value means there is no data source, which differs from an empty list. Photos awaiting
    // validation come after the validated ones: with 5 validated and 2 pending, the pending ones
    // are items 5 and 6.
    if (!m_datasource)
        return std::nullopt;
    return m_datasource->imagesPaths() + m_datasource->imagesPathsWithoutValidation();
}

std::optional<QStringList> QVGalleryViewController::pathsWithoutValidation() const
{
    return m_datasource ? std::optional<QStringList>(m_datasource->imagesPathsWithoutValidation()) : std::nullopt;
}

std::optional<QStringList> QVGalleryViewController::imagePaths() const
{
    return m_datasource ? std::optional<QStringList>(m_datasource->imagesPaths()) : std::nullopt;
}

qint64 QVGalleryViewController::numberOfItemsInSection(QVGalleryCollectionView*)
{
    // Taken when the grid asks for its count, so that later lookups by item match the rows the
    // grid knows, even if the source list changes before the next reload.
    m_fixedPaths = paths().value_or(QStringList());
    return m_fixedPaths.size();
}

QString QVGalleryViewController::itemContentKeyAtIndexPath(qint64 item)
{
    // An item outside the copied list gives an empty path, which the callers take as no photo.
    return item >= 0 && item < m_fixedPaths.size() ? m_fixedPaths.at(item) : QString();
}

std::optional<QSizeF> QVGalleryViewController::itemContentSizeAtIndexPath(qint64 item)
{
    const QString path = itemContentKeyAtIndexPath(item);
    if (path.isEmpty())
        return std::nullopt;
    if (const auto known = m_env.services->knownImageSize(path))
        return known;
    // The file is read in the background; the layout is redone when it is known.
    if (!m_sizeReads.contains(path)) {
        // The path is not taken out when its read ends, so neither a pass during the read nor one
        // after a failed read starts the same read again.
        m_sizeReads.insert(path);
        const QPointer<QVGalleryViewController> self(this);
        m_env.services->readImageSize(path, [self](const QSizeF& size) {
            // An unreadable file leaves the layout alone and the photo keeps the default size. The
            // completion already runs on the main thread, so no move is needed.
            if (!self || !self->m_collectionView || size.isEmpty())
                return;
            if (auto* layout = self->grid()->collectionViewLayout()) {
                layout->invalidateLayout();
                self->grid()->tile();
            }
        });
    }
    return std::nullopt;
}

QString QVGalleryViewController::uuidForItem(const QVGallerySlide* slide) const
{
    // The raw pointer serves only as a key. The weak pointer beside it tells whether that slide
    // still lives, since a new slide may be allocated at the address of a deleted one.
    const auto it = m_mapTable.constFind(slide);
    return it != m_mapTable.constEnd() && it->first ? it->second : QString();
}

// ---- vending and ending ------------------------------------------------------------------

QVGallerySlide* QVGalleryViewController::itemForRepresentedObjectAtIndexPath(QVGalleryCollectionView* view, qint64 item)
{
    QVGallerySlide* slide = view->makeItemWithIdentifier(QVGallerySlide::kReuseIdentifier, item);
    QVPreviewCollectionViewCell* cell = slide->cell();
    cell->setSelectionStyle(QVUIStyle::cellSelectionStyle());
    slide->setDelegate(this);
    const QString path = itemContentKeyAtIndexPath(item);
    if (!m_disableLoading) {
        cell->setBoost(m_env.services->amountAtImagePath(path));
        if (m_shouldStartProcessingThumbsOnLayout) {
            // The path must be on the cell before the request starts, because results are accepted
            // only if they match it. An empty path is set as well, so a late result for the cell's
            // previous photo no longer matches.
            cell->setImagePath(path);
            if (!path.isEmpty())
                startThumbnailRequest(slide, path);
        }
    }
    return slide;
}

void QVGalleryViewController::startThumbnailRequest(QVGallerySlide* slide, const QString& path)
{
    // Each request gets its own id, so that ending one cell's request can be told apart from
    // another request for the same photo.
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Entries of deleted slides are cleared out before each insertion, which keeps the table from
    // growing as the grid replaces its slides. A slide in reuse has its old id overwritten, so
    // only its latest request can be cancelled through the table.
    for (auto it = m_mapTable.begin(); it != m_mapTable.end();)
        it = it->first ? std::next(it) : m_mapTable.erase(it);
    m_mapTable.insert(slide, {QPointer<QVGallerySlide>(slide), uuid});
    const QPointer<QVPreviewCollectionViewCell> cell(slide->cell());
    m_env.services->loadAndProcessImageAtPath(
        path, kThumbnailType, kNormalPriority, uuid,
        [cell](const QString& donePath, const QImage& original) {
            QVDispatchOnMainThread([cell, donePath, original] {
                // A cell reused for another photo by now drops the result.
                if (cell && cell->imagePath() == donePath)
                    cell->setOriginalImage(original);
            });
        },
        [cell](const QString& donePath, const QImage&, const QImage& processed) {
            QVDispatchOnMainThread([cell, donePath, processed] {
                if (cell && cell->imagePath() == donePath)
                    cell->setProcessedImage(processed);
            });
        });
}

void QVGalleryViewController::didEndDisplayingItem(QVGalleryCollectionView*, QVGallerySlide* slide, qint64)
{
    // The path comes from the cell and not from the item index, which after a removal or reload
    // may stand for another photo. A slide with no recorded request has nothing to cancel.
    const QString path = slide->cell() ? slide->cell()->imagePath() : QString();
    const QString uuid = uuidForItem(slide);
    if (uuid.isEmpty())
        return;
    m_env.services->cancelLoadingImageAtPath(path, kThumbnailType, uuid);
    m_env.services->cancelProcessingImageAtPath(path, kThumbnailType, uuid);
}

// ---- reloads ------------------------------------------------------------------------------

void QVGalleryViewController::reloadItems(const QStringList& reloaded, std::function<void(bool)> completion)
{
    const QPointer<QVGalleryViewController> self(this);
    // The weak pointer to a QObject clears only in the base destructor, after the members are
    // gone; this token expires together with the members, so both are tested.
    const std::weak_ptr<int> alive = m_alive;
    QVDispatchAsyncMain([self, alive, reloaded, completion] {
        // Validation waits for the completion before its next batch: it always runs.
        if (!self || alive.expired() || !self->grid()) {
            if (completion)
                completion(false);
            return;
        }
        QVItemSet items;
        for (const QString& path : reloaded) {
            // Looked up in the copied list, as that is what the grid's rows were built from. Paths
            // it does not hold are skipped.
            const qsizetype index = self->m_fixedPaths.indexOf(path);
            if (index >= 0)
                items.insert(index);
        }
        QPointer<QVGalleryCollectionView> grid = self->grid();
        grid->performBatchUpdates([grid, items] { grid->reloadItemsAtIndexPaths(items); },
                                  [completion](bool finished) {
                                      if (completion)
                                          completion(finished);
                                  });
    });
}

void QVGalleryViewController::reloadLastCells(qsizetype n)
{
    const qint64 count = paths().value_or(QStringList()).size();
    // The new photos are already counted and sit at the end: with n = 3 and a count of 10, items
    // 7, 8 and 9 are inserted. If n equals the count, no rows are inserted, but the export panel
    // still gets its new count.
    if (n > 0 && n < count) {
        QVItemSet items;
        for (qint64 i = count - n; i < count; ++i)
            items.insert(i);
        insertIndexPath(items);
    }
    if (auto* panel = exportViewController())
        panel->updateExportedItemsCount();
}

void QVGalleryViewController::insertIndexPath(const QVItemSet& items)
{
    QPointer<QVGalleryCollectionView> grid = this->grid();
    grid->performBatchUpdates([grid, items] { grid->insertItemsAtIndexPaths(items); }, {});
}

void QVGalleryViewController::update()
{
    // During a transit animation the gallery is not left, whatever the number of photos, but the
    // grid and the export count below are still refreshed.
    if (!(m_delegate && m_delegate->isTransitAnimating())) {
        const QStringList all = paths().value_or(QStringList());
        if (all.isEmpty()) {
            startOver();
        } else if (all.size() == 1 && m_delegate) {
            // The last photo is saved as a temporary path before the delegate is called, and the
            // temporary paths are cleared by the completion it receives. The store is held weakly
            // because that completion may run later.
            QPointer<QVExportImageDatasource> store(m_datasource ? m_datasource->exportPathStorage() : nullptr);
            if (store)
                store->saveTempPath(all.first());
            m_delegate->galleryViewControllerDidLeaveASingleImageWithPath(this, all.first(), [store] {
                if (store)
                    store->clearTempPaths();
            });
            validateQuickPreviewVisibility();
        }
    }
    reloadData();
    if (auto* panel = exportViewController())
        panel->updateExportedItemsCount();
}

void QVGalleryViewController::followRemovedPhotos()
{
    const QStringList all = paths().value_or(QStringList());
    const QSet<QString> listed(all.begin(), all.end());
    // Only a photo that has vanished since the last count leads to an update; added or reordered
    // photos do not. The first one found is enough, as update() works from the whole list.
    for (const QString& shown : m_fixedPaths) {
        if (!listed.contains(shown)) {
            update();
            return;
        }
    }
}

void QVGalleryViewController::reloadData()
{
    // Tests the member so that an early reload does not create the view; viewDidLoad does a full
    // load anyway.
    if (m_collectionView)
        grid()->reloadData();
}

void QVGalleryViewController::onStyleDidChange(const QStringList& changed)
{
    const QStringList all = paths().value_or(QStringList());
    for (const QString& path : changed) {
        if (!all.contains(path))
            continue;
        // The order matters: running work is cancelled and the stored results are dropped before
        // the cell asks again, or the new request could be met with the old look.
        m_env.services->cancelProcessingAt(path);
        m_env.services->cleanProcessedImageAt(path, {0, 1, 2});
        reloadCellWithImagePath(path);
    }
}

void QVGalleryViewController::reloadCellWithImagePath(const QString& path)
{
    for (QVGallerySlide* slide : grid()->visibleItems()) {
        const QPointer<QVPreviewCollectionViewCell> cell(slide->cell());
        if (!cell || cell->imagePath() != path)
            continue;
        // The cell's own request would still bring the old look; a cancel by
        // path leaves it running, so the gallery ends it here.
        if (const QString uuid = uuidForItem(slide); !uuid.isEmpty())
            m_env.services->cancelProcessingImageAtPath(path, kThumbnailType, uuid);
        // The old look is taken off at once, while the original image stays, so only the
        // processing is requested again.
        cell->setProcessedImage(QImage());
        // This request carries no id and is not in m_mapTable. If the cell moves on to another
        // photo, the path check on arrival is what drops the result.
        m_env.services->processImageAtPath(path, kThumbnailType, kStyleReloadPriority,
                                           [cell, path](const QString&, const QImage&, const QImage& processed) {
                                               QVDispatchOnMainThread([cell, path, processed] {
                                                   if (cell && cell->imagePath() == path)
                                                       cell->setProcessedImage(processed);
                                               });
                                           });
    }
}

void QVGalleryViewController::updateBoost()
{
    // Only visible cells need this; the others get their amount when they are vended.
    for (QVGallerySlide* slide : grid()->visibleItems()) {
        QVPreviewCollectionViewCell* cell = slide->cell();
        if (cell && !cell->imagePath().isEmpty())
            cell->setBoost(m_env.services->amountAtImagePath(cell->imagePath()));
    }
}

void QVGalleryViewController::reloadWithKeepingSelectedItems()
{
    // The selection is restored by index, so it stays on the same photos only while the list keeps
    // its order.
    const QVItemSet selected = grid()->selectionIndexPaths();
    grid()->reloadData();
    grid()->setSelectionIndexPaths(selected);
}

// ---- removal --------------------------------------------------------------------------------

QStringList QVGalleryViewController::photoPathsAtIndexPaths(const QVItemSet& items) const
{
    const QStringList all = paths().value_or(QStringList());
    // The set has no order, so the indices are sorted to return the paths in grid order: items 4
    // and 1 give the photos at 1 and then 4. Indices outside the list are dropped.
    QList<qint64> sorted(items.begin(), items.end());
    std::sort(sorted.begin(), sorted.end());
    QStringList found;
    for (qint64 i : sorted)
        if (i >= 0 && i < all.size())
            found.append(all.at(i));
    return found;
}

void QVGalleryViewController::removeItemsAtIndexPaths(const QVItemSet& items)
{
    const QStringList all = paths().value_or(QStringList());
    // Emptying the gallery is left to the delegate; none of the steps below run.
    if (items.size() == all.size()) {
        startOver();
        return;
    }
    // Resolved to paths before anything is deleted, since the indices shift once the list shrinks.
    const QStringList removed = photoPathsAtIndexPaths(items);
    QVLogDebug("gallery removes %lld photo(s)", qlonglong(removed.size()));
    QString remaining;
    if (all.size() - removed.size() == 1) {
        QVItemSet rest;
        for (qint64 i = 0; i < all.size(); ++i)
            rest.insert(i);
        rest -= items;
        if (rest.size() == 1) {
            const qint64 left = *rest.begin();
            // With 5 photos and items 0, 1, 2 and 4 removed, item 3 is left. Its rectangle is
            // taken now, while the grid still has the old arrangement.
            m_lonelyCachedCellRect = grid()->cellRectForItemAtIndexPath(left, false);
            remaining = all.at(left);
        }
    }
    // Pending photos are not in the source list yet: they leave the pending
    // list first, so the grid's count drops with their rows and a late
    // validation result cannot bring them back.
    const QStringList pending = pathsWithoutValidation().value_or(QStringList());
    QStringList removedPending;
    for (const QString& path : removed)
        if (pending.contains(path))
            removedPending.append(path);

    QPointer<QVExportImageDatasource> store(m_datasource ? m_datasource->exportPathStorage() : nullptr);
    if (!remaining.isEmpty()) {
        if (m_delegate) {
            if (store)
                store->saveTempPath(remaining);
            QVGalleryServices* services = m_env.services;
            // The deletion waits for the delegate's completion, so the photos stay listed until
            // then. The closure captures the services and the store, not the gallery, and so does
            // its work even if the gallery is gone by that time.
            m_delegate->galleryViewControllerDidLeaveASingleImageWithPath(
                this, remaining, [store, services, removed, removedPending] {
                    if (store && !removedPending.isEmpty())
                        store->removePathsWithoutValidation(removedPending);
                    services->deleteImagesWithPaths(removed);
                    if (store)
                        store->clearTempPaths();
                });
            validateQuickPreviewVisibility();
        }
    } else {
        // The lists are told before the grid deletes its rows, so that a count taken for the batch
        // can agree with the rows left: 10 photos less 2 must be 8 on both sides.
        if (store && !removedPending.isEmpty())
            store->removePathsWithoutValidation(removedPending);
        m_env.services->deleteImagesWithPaths(removed);
        const QPointer<QVGalleryViewController> self(this);
        QPointer<QVGalleryCollectionView> grid = this->grid();
        grid->performBatchUpdates(
            [self, grid, items] {
                grid->deleteItemsAtIndexPaths(items);
                if (self && self->exportViewController())
                    self->exportViewController()->reload();
            },
            [self](bool) {
                if (self)
                    self->validateQuickPreviewVisibility();
            });
    }
    // The anchor is an index and could stand for a different photo after the removal.
    m_firstSelectedIndexPath.reset();
    updateSelectedPaths();
}

void QVGalleryViewController::startOver()
{
    if (m_delegate)
        m_delegate->removeAllItemsInGalleryController(this);
}

QVPreviewCollectionViewCell* QVGalleryViewController::targetCellForImagePath(const QString& path) const
{
    // Searches the cells on display only, so a photo scrolled out of sight gives null.
    for (QVGallerySlide* slide : grid()->visibleItems())
        if (slide->cell() && slide->cell()->imagePath() == path)
            return slide->cell();
    return nullptr;
}

QWidget* QVGalleryViewController::window() const
{
    auto* self = const_cast<QVGalleryViewController*>(this);
    // Asks whether the view is loaded first, so that a question about the window does not create
    // the view.
    QVLayerView* root = self->isViewLoaded() ? self->view() : nullptr;
    return root ? root->window() : nullptr;
}

QList<QRectF> QVGalleryViewController::cellRects() const
{
    return m_collectionView ? grid()->cellRects() : QList<QRectF>();
}

QRectF QVGalleryViewController::cellRectForItemAtIndexPath(qint64 item, bool reverseCoordinateSpace) const
{
    return m_collectionView ? grid()->cellRectForItemAtIndexPath(item, reverseCoordinateSpace) : QRectF();
}

// ---- selection ----------------------------------------------------------------------------

bool QVGalleryViewController::extendWithShift(const QVItemSet& items)
{
    if (!(grid()->currentEventModifiers() & Qt::ShiftModifier) || !m_firstSelectedIndexPath || items.isEmpty())
        return false;
    const qint64 c = *items.begin();
    // The range runs from the anchor to the item in either direction: anchor 6 and item 3 select
    // 3, 4, 5 and 6. The anchor itself does not move, so the next Shift click starts from the same
    // place.
    const qint64 start = std::min(*m_firstSelectedIndexPath, c);
    const qint64 end = std::max(*m_firstSelectedIndexPath, c);
    QVItemSet range;
    for (qint64 i = start; i <= end; ++i)
        range.insert(i);
    grid()->setSelectionIndexPaths(range);
    return true;
}

void QVGalleryViewController::didSelectItemsAtIndexPaths(QVGalleryCollectionView*, const QVItemSet& items)
{
    // Set before the Shift test, so a Shift click with no anchor yet takes its own item as the
    // anchor and the range is that item alone.
    if (!m_firstSelectedIndexPath && !items.isEmpty())
        m_firstSelectedIndexPath = *items.begin();
    extendWithShift(items);
    updateSelectedPaths();
    if (isQuickpreviewVisible()) {
        // Read back from the grid, because the Shift range may have selected more than the items
        // passed in. An empty selection leaves the preview on the photos it has.
        const QStringList selected = photoPathsAtIndexPaths(grid()->selectionIndexPaths());
        if (!selected.isEmpty())
            m_quickPreview->changeImagePaths(selected);
    }
}

QVItemSet QVGalleryViewController::shouldDeselectItemsAtIndexPaths(QVGalleryCollectionView*, const QVItemSet& items)
{
    // An empty answer keeps the grid from deselecting, as the range has already been set. With
    // anchor 2 and items 2 to 8 selected, a Shift click on 5 shrinks the selection to 2 to 5.
    if (extendWithShift(items))
        return {};
    return items;
}

void QVGalleryViewController::didDeselectItemsAtIndexPaths(QVGalleryCollectionView*, const QVItemSet&)
{
    // The anchor survives while anything is still selected, even if the anchor item itself was the
    // one deselected.
    if (grid()->selectionIndexPaths().isEmpty())
        m_firstSelectedIndexPath.reset();
    updateSelectedPaths();
}

void QVGalleryViewController::updateSelectedPaths()
{
    // The services get the complete selection each time, not a difference, and an empty list when
    // nothing is selected.
    const QStringList selected = photoPathsAtIndexPaths(grid()->selectionIndexPaths());
    QVLogDebug("gallery selection: %lld photo(s)", qlonglong(selected.size()));
    m_env.services->setSelectedImagesPaths(selected);
}
