// The interactive half of the gallery: keys, context menu, quick preview and
// the export panel.
#include "window/gallery/QVGalleryViewController.h"

#include "core/menus/QVMenu.h"
#include "core/menus/QVMenuItem.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVNotificationCenter.h"
#include "library/utilities/ImageExtensions.h"
#include "services/QVSLocalization.h"
#include "toolkit/views/QVView.h"
#include "ui/animation/QVTimingFunction.h"
#include "ui/window/QVWindow.h"
#include "window/gallery/QVGalleryServices.h"
#include "window/main/QVVantorelWindow.h"
#include "window/gallery/QVPreviewCollectionViewCell.h"
#include "window/quickpreview/QVQuickPreviewStandInScreen.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>

namespace {

// Null is accepted and gives false, because qobject_cast of a null pointer yields null. Callers
// can therefore pass focusWidget() results unchecked.
bool isTextField(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget);
}

// Typing goes to a focused text field, also one inside a window's scene.
bool textFieldHasFocus()
{
    QWidget* focus = QApplication::focusWidget();
    if (isTextField(focus))
        return true;
    // With an embedded widget the application reports the graphics view as focused, so the real
    // target is found through the scene's focus item. Both the proxied widget and its own focus
    // child are tested, since the text field may be nested inside a larger panel.
    if (auto* view = qobject_cast<QGraphicsView*>(focus); view && view->scene()) {
        if (auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(view->scene()->focusItem()))
            return proxy->widget() && (isTextField(proxy->widget()) || isTextField(proxy->widget()->focusWidget()));
    }
    return false;
}

QString localized(const QString& text)
{
    return QVSLocalization::localizedStringForKey(text);
}

// The keys the gallery itself answers; only these are discarded during an export.
bool isGalleryKey(const QKeyEvent* event)
{
    // Keep this list in step with the switch in handleKeyDownEvent. A key handled there but absent
    // here would pass on to other receivers while the grid is disabled.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Space:
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        return true;
    case Qt::Key_D:
        // The keypad flag is masked out and the rest must equal Control exactly: Ctrl+D matches,
        // while Ctrl+Shift+D leaves Shift set and does not.
        return (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    default:
        return false;
    }
}

} // namespace

// ---- keys ---------------------------------------------------------------------------------

void QVGalleryViewController::createKeyDownMonitor()
{
    // Repeated calls keep the one monitor and only pass it the windows again. A quick preview
    // built later is added by quickPreviewController(), so either order of creation ends with both
    // windows watched.
    if (!m_keyMonitor)
        m_keyMonitor = std::make_unique<QVGalleryKeyMonitor>(this);
    m_keyMonitor->watch(window());
    if (m_quickPreview)
        m_keyMonitor->watch(m_quickPreview->window());
}

// Dropping the monitor also makes quickPreviewController() skip its watch step until
// createKeyDownMonitor() runs again.
void QVGalleryViewController::removeKeyDownMonitor()
{
    m_keyMonitor.reset();
}

// The result has the same meaning as in handleKeyDownEvent: true stops the event. The test of
// m_collectionView comes before grid(), which would otherwise load the view just to look at its
// enabled state.
bool QVGalleryViewController::filterKeyDownEvent(QKeyEvent* event, QWidget* eventWindow)
{
    // During an export the grid is off: its keys do nothing, all others go on.
    if (m_collectionView && !grid()->isEnabled())
        return isGalleryKey(event) && !textFieldHasFocus();
    return handleKeyDownEvent(event, eventWindow);
}

// The guards run from the outside in: an open file panel, a foreign window and a focused text
// field each let the event travel on before any gallery key is considered.
bool QVGalleryViewController::handleKeyDownEvent(QKeyEvent* event, QWidget* eventWindow)
{
    if (m_env.services->isOpenOrSavePanelShown())
        return false;
    QWidget* previewWindow = m_quickPreview ? m_quickPreview->window() : nullptr;
    // The null test on eventWindow has to stay. Without a quick preview, previewWindow is null
    // too, and a null event window would compare equal to it and be accepted.
    if (!eventWindow || (eventWindow != window() && eventWindow != previewWindow))
        return false;
    if (textFieldHasFocus())
        return false;
    const qint64 selectedCount = grid()->selectionIndexPaths().size();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Stepping needs at least two selected photos, because the preview pages through the
        // selection. With one photo selected, or the preview closed, the arrow is still consumed
        // but changes nothing.
        if (isQuickpreviewVisible() && selectedCount >= 2) {
            if (event->key() == Qt::Key_Left)
                m_quickPreview->showPrevImage();
            else
                m_quickPreview->showNextImage();
        }
        // Otherwise the arrows go up from the controller: the grid never moves its selection.
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    case Qt::Key_D:
        if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            grid()->deselectAll();
            return true;
        }
        return false;
    case Qt::Key_Space:
        // While the preview animates its resize, Space is swallowed, so that a show or hide does
        // not start in the middle of the animation.
        if (m_quickPreview && m_quickPreview->animatesResize())
            return true;
        if (isQuickpreviewVisible())
            hideQuickpreview();
        else
            showQuickpreview();
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // The two refusals differ: in plug-in mode the key is consumed without removing anything,
        // whereas with the import and export menu disabled it is passed on. Plug-in mode is tested
        // first, so it wins when both apply.
        if (m_env.services->isPluginMode())
            return true;
        if (!m_env.services->isImportExportMenuEnabled())
            return false;
        // An empty selection removes nothing here, unlike the context menu's remove command, which
        // starts over in that case.
        if (selectedCount > 0)
            removeItemsAtIndexPaths(grid()->selectionIndexPaths());
        return true;
    default:
        return false;
    }
}

// ---- context menu ---------------------------------------------------------------------------

void QVGalleryViewController::createContextMenu()
{
    // The menu is built once; its pointer becomes null if the menu is destroyed, and the next call
    // then builds a new one.
    if (m_contextMenu)
        return;
    m_contextMenu = new QVMenu();
    // The action is a method name held as text and matches the invokable methods of this class,
    // spelling included. The compiler does not check it, so renaming a method means changing its
    // string as well.
    struct Row {
        const char* title;
        int tag;
        const char* action;
    };
    const Row rows[] = {{"Export Image...", kExportTag, "selectMenuExportImages"},
                        {"Remove Image...", kRemoveTag, "selectMenuRemoveImages"},
                        {nullptr, 0, nullptr},
                        {"Apply These Settings to All Images", kApplyAllTag, "selectMenuApplayAll"}};
    for (const Row& row : rows) {
        // A null title marks the separator row, which gets no tag, target or action.
        if (!row.title) {
            m_contextMenu->addItem(QVMenuItem::separatorItem());
            continue;
        }
        auto* item = new QVMenuItem(QString::fromLatin1(row.title), row.action, QString());
        item->setTag(row.tag);
        item->setTarget(this);
        // Validated here, not by the main menu's rules.
        item->setAutoenables(false);
        m_contextMenu->addItem(item);
    }
    // Titles, visibility and enabled states depend on the selection, so they are worked out again
    // each time the menu is about to open. Separators are skipped because they have no state to
    // validate.
    connect(m_contextMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* item : m_contextMenu->actions())
            if (!item->isSeparator())
                item->setEnabled(validateMenuItem(item));
    });
}

// The return value is only the enabled state; the title and visibility are changed on the item as
// a side effect. An action that is not a QVMenuItem gets tag -1, reaches the default case and
// stays enabled.
bool QVGalleryViewController::validateMenuItem(QAction* item)
{
    auto* menuItem = qobject_cast<QVMenuItem*>(item);
    const int tag = menuItem ? menuItem->tag() : -1;
    const qint64 n = grid()->selectionIndexPaths().size();
    switch (tag) {
    case kExportTag:
        updateCountedMenuItem(item, QStringLiteral("Export Image..."), QStringLiteral("Export %@ Images..."));
        return true;
    case kRemoveTag:
        updateCountedMenuItem(item, QStringLiteral("Remove Image..."), QStringLiteral("Remove %@ Images..."));
        return true;
    case kApplyAllTag:
        // Applying to all needs a single source photo, so with none or several selected the row is
        // hidden as well as disabled.
        item->setVisible(n == 1);
        return n == 1;
    default:
        return true;
    }
}

// With untranslated texts, no selection gives "Export All Images...", one photo gives "Export
// Image..." and three give "Export 3 Images...".
void QVGalleryViewController::updateCountedMenuItem(QAction* item, const QString& singleTitle, const QString& titleFormat)
{
    const qint64 n = grid()->selectionIndexPaths().size();
    if (n == 1) {
        item->setText(localized(singleTitle));
        return;
    }
    // Zero reads as "All" because the export and remove commands act on the whole gallery when
    // nothing is selected.
    const QString count = n == 0 ? localized(QStringLiteral("All")) : QString::number(n);
    // The count goes in after the lookup: the key must still contain the placeholder to be found,
    // and a translation can put the number wherever its grammar needs it.
    item->setText(localized(titleFormat).replace(QStringLiteral("%@"), count));
}

// Until createContextMenu() has run, a request does nothing. popup() returns at once, so the
// chosen action arrives later through the event loop.
void QVGalleryViewController::menuRequested(QVGalleryCollectionView*, const QPointF& screenPos)
{
    if (m_contextMenu)
        m_contextMenu->popup(screenPos.toPoint());
}

void QVGalleryViewController::selectMenuExportImages(QObject*)
{
    // No selection means every path from paths(), in agreement with the "All" title. If that list
    // is empty too, the export panel is not even created.
    const QVItemSet selected = grid()->selectionIndexPaths();
    const QStringList chosen = selected.isEmpty() ? paths().value_or(QStringList()) : photoPathsAtIndexPaths(selected);
    if (!chosen.isEmpty())
        if (auto* panel = exportViewController())
            panel->exportPhotosToDisk(chosen);
}

void QVGalleryViewController::selectMenuRemoveImages(QObject*)
{
    const QVItemSet selected = grid()->selectionIndexPaths();
    // Removing with nothing selected means removing everything, so it takes the start-over route
    // instead of deleting rows one by one. The selected paths are refreshed first.
    if (selected.isEmpty()) {
        updateSelectedPaths();
        startOver();
        return;
    }
    removeItemsAtIndexPaths(selected);
}

void QVGalleryViewController::selectMenuApplayAll(QObject*)
{
    const QVItemSet selected = grid()->selectionIndexPaths();
    // The hidden menu row does not protect this method, which can also be invoked directly, so the
    // rule of exactly one photo is checked again.
    if (selected.size() != 1)
        return;
    const QStringList chosen = photoPathsAtIndexPaths(selected);
    if (!chosen.isEmpty())
        m_env.services->applyToAllSettingsAtImagePath(chosen.first());
}

// ---- quick preview ------------------------------------------------------------------------

QVQuickPreviewWindowController* QVGalleryViewController::quickPreviewController()
{
    // The preview is built on first use and then kept. Code that only wants to know about an
    // existing one should use m_quickPreview, so that asking does not create a window.
    if (!m_quickPreview) {
        QVQuickPreviewWindowController::Environment env;
        // The callbacks capture the services pointer, not this controller. The services are not
        // owned here and must outlive the preview and any request it has started.
        QVGalleryServices* services = m_env.services;
        env.imageSize = [services](const QString& path) { return services->imageSizeAtPath(path); };
        env.makeScreen = m_env.makeQuickPreviewScreen;
        if (!env.makeScreen) {
            env.makeScreen = [services]() -> std::unique_ptr<QVQuickPreviewImageScreen> {
                return std::make_unique<QVQuickPreviewStandInScreen>(
                    [services](const QString& path, std::function<void(const QImage&)> done) {
                        // The preview at its own priority, as the single-image screen asks for it.
                        services->processImageAtPath(path, 1, 4,
                                                     [done](const QString&, const QImage&, const QImage& processed) {
                                                         done(processed);
                                                     });
                    });
            };
        }
        m_quickPreview = std::make_unique<QVQuickPreviewWindowController>(std::move(env));
        m_quickPreview->setDelegate(this);
        // Needed when the monitor was started before the preview existed; otherwise keys pressed
        // in the preview's window would not reach the gallery.
        if (m_keyMonitor)
            m_keyMonitor->watch(m_quickPreview->window());
    }
    return m_quickPreview.get();
}

// Reads the member directly, so a visibility check does not build the preview. Since a true result
// implies m_quickPreview is set, callers dereference it without another test.
bool QVGalleryViewController::isQuickpreviewVisible() const
{
    return m_quickPreview && m_quickPreview->isVisible() && !m_quickPreview->isHidden();
}

QVQuickPreviewImageScreen* QVGalleryViewController::quickPreviewImageScreen() const
{
    // A preview that exists but is hidden gives null as well, so callers must be ready for null
    // even after the preview has been used.
    return isQuickpreviewVisible() ? m_quickPreview->singleImageViewController() : nullptr;
}

QVViewController* QVGalleryViewController::quickPreviewViewController()
{
    QVQuickPreviewImageScreen* screen = quickPreviewImageScreen();
    return screen ? screen->viewController() : nullptr;
}

void QVGalleryViewController::showQuickpreview()
{
    const QVItemSet selected = grid()->selectionIndexPaths();
    // The preview opens at the lowest selected index: a selection of 7, 3 and 5 starts at 3. The
    // emptiness test also guards the dereference, as min_element on an empty set returns its end.
    if (!selected.isEmpty())
        showQuickpreviewAtIndexPath(*std::min_element(selected.begin(), selected.end()));
}

void QVGalleryViewController::showQuickpreviewAtIndexPath(qint64 item)
{
    const QVItemSet selected = grid()->selectionIndexPaths();
    QList<qint64> sorted(selected.begin(), selected.end());
    std::sort(sorted.begin(), sorted.end());
    const QStringList list = photoPathsAtIndexPaths(selected);
    // The position counts within the sorted selection, not within the grid: with 2, 5 and 9
    // selected, item 5 gives 1. It matches the path list only while photoPathsAtIndexPaths()
    // returns paths in ascending index order.
    const qsizetype position = sorted.indexOf(item);
    QVQuickPreviewWindowController* preview = quickPreviewController();
    preview->setImagePaths(list);
    // Outside the selection: one past the end, which the preview turns into 0.
    preview->setSelectedIdx(position >= 0 ? position : list.size());
    scrollToSelectedIndexes();
    // The controller may be destroyed before the queued call runs, so the lambda holds a guarded
    // pointer and tests it before touching any member.
    const QPointer<QVGalleryViewController> self(this);
    // The next turn, once the grid has scrolled, so the cell is measured where it is.
    QVDispatchAsyncMain([self, item] {
        if (!self || !self->m_quickPreview)
            return;
        self->m_quickPreview->showFromRect(self->frameForCellAtIndexPath(item), self->window());
    });
}

// The target is the cell of the photo shown now, which may differ from the one the preview opened
// at after paging with the arrows.
void QVGalleryViewController::hideQuickpreview()
{
    if (m_quickPreview)
        m_quickPreview->hideToRect(frameForCurrentQuickPreviewCell());
}

void QVGalleryViewController::hideQuickPreviewIfNeeded()
{
    if (isQuickpreviewVisible())
        hideQuickpreview();
}

void QVGalleryViewController::validateQuickPreviewVisibility()
{
    if (!isQuickpreviewVisible())
        return;
    const QStringList selected = photoPathsAtIndexPaths(grid()->selectionIndexPaths());
    const QStringList shown = m_quickPreview->imagePaths();
    // Compared as sets, so a different order of the same photos does not count as a change and
    // leaves the preview alone.
    if (QSet<QString>(selected.begin(), selected.end()) == QSet<QString>(shown.begin(), shown.end()))
        return;
    // Nothing selected, or fewer than two photos in paths(), closes the preview instead of
    // refreshing it.
    if (selected.isEmpty() || paths().value_or(QStringList()).size() < 2) {
        hideQuickpreview();
        return;
    }
    // One refresh: a second index change would fall into the first one's resize.
    m_quickPreview->changeImagePaths(selected, selected.indexOf(m_quickPreview->selectedPath()));
}

// The result is an empty rectangle when the slide is null, has no cell, or its cell is not in a
// QVWindow with a graphics view. Callers pass that on unchecked as the animation's start or end.
QRectF QVGalleryViewController::collectionItemFrameInScreenCoodinates(const QVGallerySlide* item) const
{
    const QVPreviewCollectionViewCell* cell = item ? item->cell() : nullptr;
    auto* window = cell ? qobject_cast<QVWindow*>(cell->window()) : nullptr;
    if (!cell || !window || !window->graphicsView())
        return QRectF();
    const QRectF inScene = cell->mapRectToScene(cell->imageFrame());
    QGraphicsView* view = window->graphicsView();
    // mapFromScene() returns a polygon in viewport coordinates, hence the bounding rectangle here
    // and the use of the viewport, not the view, for the global position. Only the origin takes
    // this path; the size stays in scene units.
    const QRect inView = view->mapFromScene(inScene).boundingRect();
    const QPoint topLeft = view->viewport()->mapToGlobal(inView.topLeft());
    return QRectF(QPointF(topLeft), QSizeF(inScene.size()));
}

QRectF QVGalleryViewController::frameForCellAtIndexPath(qint64 item) const
{
    const QVGallerySlide* slide = grid()->itemAtIndexPath(item);
    // An item scrolled out of view may have no slide, so the first visible one stands in and the
    // animation still has a place to go. With no visible slides the rectangle is empty.
    if (!slide) {
        const QList<QVGallerySlide*> visible = grid()->visibleItems();
        slide = visible.isEmpty() ? nullptr : visible.first();
    }
    return collectionItemFrameInScreenCoodinates(slide);
}

QRectF QVGalleryViewController::frameForCurrentQuickPreviewCell() const
{
    const QString path = m_quickPreview ? m_quickPreview->selectedPath() : QString();
    // The index is looked up in paths(). A photo no longer there gives -1, which leaves the choice
    // of cell to the fallback in frameForCellAtIndexPath().
    return frameForCellAtIndexPath(paths().value_or(QStringList()).indexOf(path));
}

void QVGalleryViewController::scrollToSelectedIndexes()
{
    grid()->scrollToItems(grid()->selectionIndexPaths());
}

void QVGalleryViewController::doubleClickGallaryItem(QVGallerySlide* item)
{
    if (isQuickpreviewVisible())
        return;
    // A slide that the grid no longer holds has no index, and its double click is ignored.
    if (const auto index = grid()->indexPathForItem(item))
        showQuickpreviewAtIndexPath(*index);
}

void QVGalleryViewController::quickPreviewClosingCausedByRemovedFile(QVQuickPreviewWindowController* controller)
{
    // Path and index are read before anything is removed, since the deletions below can change
    // both the preview's selection and the list being searched.
    const QString path = controller->selectedPath();
    const qsizetype index = paths().value_or(QStringList()).indexOf(path);
    // A pending photo leaves the pending list too, so the grid's count drops with its row.
    QVExportImageDatasource* store = m_datasource ? m_datasource->exportPathStorage() : nullptr;
    if (store && pathsWithoutValidation().value_or(QStringList()).contains(path))
        store->removePathsWithoutValidation({path});
    m_env.services->deleteImageWithPath(path);
    // The selection is cleared before the row goes, because stored indexes behind it would shift:
    // after deleting row 2, the former row 3 is row 2. The first selected index is reset by hand
    // for the same reason, and then the new state is published.
    grid()->setSelectionIndexPaths({});
    m_firstSelectedIndexPath.reset();
    updateSelectedPaths();
    if (index >= 0)
        grid()->deleteItemsAtIndexPaths({index});
    m_env.services->showAlertImageWasNotFound();
}

void QVGalleryViewController::quickPreviewClickStartOverMenuItem(QVQuickPreviewWindowController*)
{
    if (m_delegate)
        m_delegate->clickStartOverInGalleryController(this);
}

void QVGalleryViewController::willPrepareToHideWindow()
{
    hideQuickPreviewIfNeeded();
}

// ---- export panel -------------------------------------------------------------------------

QVGalleryExportPanel* QVGalleryViewController::exportViewController()
{
    // Without a factory this stays null, so callers must test the result. Methods that only
    // inspect the panel use m_exportPanel and do not trigger its creation.
    if (!m_exportPanel && m_env.makeExportPanel)
        m_exportPanel = m_env.makeExportPanel(this);
    return m_exportPanel.get();
}

void QVGalleryViewController::configureExportViewController()
{
    QVGalleryExportPanel* panel = exportViewController();
    if (!panel)
        return;
    // The panel is put into state 0 before its view is added, so it does not appear in an earlier
    // state.
    panel->updateWithExportState(0);
    if (QVLayerView* panelView = panel->view()) {
        view()->addSubview(panelView);
        panelView->setFrame(view()->bounds());
    }
}

qint64 QVGalleryViewController::exportState() const
{
    // A panel not yet created counts as state 0, the value for which the import-more button is
    // shown and enabled.
    return m_exportPanel ? m_exportPanel->currentState() : 0;
}

void QVGalleryViewController::enableCollectionControls(bool enabled)
{
    // This flag is also what filterKeyDownEvent() reads to discard gallery keys, so disabling the
    // grid blocks the keyboard along with the mouse.
    grid()->setEnabled(enabled);
    grid()->setScrollingEnabled(enabled);
}

void QVGalleryViewController::showBlur()
{
    // The preview is hidden and the grid disabled even when the blur is already up; only the
    // building of the blur view is skipped on a repeated call.
    hideQuickPreviewIfNeeded();
    enableCollectionControls(false);
    if (m_blurredView)
        return;
    // What lies behind, blurred once: the grid does not move while it is disabled.
    const QImage behind = grid()->renderToImage();
    m_blurredView = QVMakeView<QVView>();
    m_blurredView->setObjectName(QStringLiteral("galleryBlur"));
    m_blurredView->setUserInteractionEnabled(false);
    m_blurredView->setContents(blurredImageWithRadius(behind, 10));
    m_blurredView->setZPosition(1000);
    m_blurredView->setZValue(1000);
    view()->addSubview(m_blurredView, true, m_collectionView);
    m_blurredView->setFrame(grid()->frame());
}

void QVGalleryViewController::hideBlur()
{
    // Controls come back even if no blur was shown, so a cancel or finish without a matching start
    // still leaves the grid usable.
    enableCollectionControls(true);
    if (m_blurredView) {
        m_blurredView->removeFromSuperview();
        // Deletion is deferred to the event loop, so the guarded pointer would stay set for a
        // while. Clearing it by hand lets isBlurShown() answer correctly at once and lets
        // showBlur() build a new view immediately.
        m_blurredView->deleteLater();
        m_blurredView = nullptr;
    }
}

void QVGalleryViewController::onExportVCStateChange(qint64 state)
{
    // A callback from the environment takes precedence, and the window is addressed only without
    // one. If the window is null or of another type, the cast gives null and nothing happens.
    if (m_env.setImportMoreButtonEnabled)
        m_env.setImportMoreButtonEnabled(state == 0);
    else if (auto* vantorelWindow = qobject_cast<QVVantorelWindow*>(window()))
        vantorelWindow->setImportMoreButtonEnabled(state == 0);
}

void QVGalleryViewController::exportControllerDidStart()
{
    // The state passed on is read from the panel after the blur is up, not assumed from the fact
    // that an export started.
    showBlur();
    onExportVCStateChange(exportState());
}

void QVGalleryViewController::exportControllerDidCancel()
{
    hideBlur();
    onExportVCStateChange(exportState());
}

void QVGalleryViewController::exportControllerDidFinish()
{
    hideBlur();
    onExportVCStateChange(exportState());
}

void QVGalleryViewController::exportControllerWillChangeExportState(qint64 state)
{
    // This controls whether the button is shown, using the state about to be entered; whether it
    // is enabled is set separately in onExportVCStateChange().
    if (m_env.setShowImportMoreButton)
        m_env.setShowImportMoreButton(state == 0);
    else if (auto* vantorelWindow = qobject_cast<QVVantorelWindow*>(window()))
        vantorelWindow->setShowImportMoreButton(state == 0);
}

void QVGalleryViewController::exportControllerDidChangeExportState(qint64 state)
{
    // The posted value is a flag, not the state: state 0 posts 1 and any other state posts 0. It
    // is stored as quint64, which observers should expect when unpacking it.
    center().post(kExportViewStateDidChange, QVariant::fromValue<quint64>(state == 0 ? 1 : 0));
}

void QVGalleryViewController::prepareToStartOver(std::function<void()> completion)
{
    grid()->setHasVerticalScroller(false);
    hideQuickPreviewIfNeeded();
    QVLayerView* panelView = m_exportPanel ? m_exportPanel->view() : nullptr;
    // Only state 1 with a panel view present gets the fade. In all other cases the completion runs
    // before this method returns, so callers must not rely on it being asynchronous.
    if (exportState() != 1 || !panelView) {
        if (completion)
            completion();
        return;
    }
    // The view may be destroyed during the 0.2 second fade, so both callbacks hold a guarded
    // pointer. The completion is called regardless, or starting over would stall.
    QPointer<QVLayerView> fading(panelView);
    QVAnimationContext::runAnimationGroup(
        0.2, QVTimingFunction::defaultTiming(), [fading] { fading->animateLayerValue(QStringLiteral("opacity"), 0.0); },
        [fading, completion] {
            if (fading)
                fading->removeFromSuperview();
            if (completion)
                completion();
        });
}

QVAnimatableViews QVGalleryViewController::animatableViews()
{
    QVAnimatableViews views;
    views.insert(kCollectionViewKey, QPointer<QVLayerView>(grid()));
    views.insert(kBackgroundViewKey, QPointer<QVLayerView>(backgroundView()));
    // The finder needs a root view, so it is asked only when one is callable and the view is
    // loaded.
    QVLayerView* springMenu = m_env.findExportSpringMenu && isViewLoaded() ? m_env.findExportSpringMenu(view()) : nullptr;
    // A spring menu found in the tree takes the place of the panel's own views; these are merged
    // in only when there is none and a panel already exists.
    if (springMenu) {
        views.insert(kExportPhotosButtonKey, QPointer<QVLayerView>(springMenu));
    } else if (m_exportPanel) {
        const auto panelViews = m_exportPanel->animatableViews();
        for (auto it = panelViews.begin(); it != panelViews.end(); ++it)
            views.insert(it.key(), it.value());
    }
    return views;
}
