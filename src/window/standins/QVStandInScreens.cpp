/*
 * Implements plain open, single and gallery screens and a drop target, and the factory that hands
 * them to the window. The screens build a root view whose onLayout callback places the subviews,
 * so a change of content asks for a new layout rather than setting frames. User actions such as
 * chosen files and drags go out through delegates, while the single screen announces its state
 * through the notification centre. Work that may finish on another thread returns to the main
 * thread and checks that its screen still exists.
 */
#include "window/standins/QVStandInScreens.h"

#include "window/main/QVExportImageDatasource.h"
#include "window/topbar/QVVantorelTopBarView.h"

#include "core/QVApp.h"
#include "core/QVVantorelHelpers.h"
#include "foundation/QVLog.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVNotificationCenter.h"
#include "toolkit/images/QVImageView.h"
#include "toolkit/text/QVLabel.h"
#include "ui/layout/QVLayoutHelpers.h"
#include "ui/window/QVWindow.h"
#include "library/intake/PasteboardAdditions.h"
#include "library/intake/QVDroppedImageWriter.h"

#include <QFileInfo>
#include <QGraphicsSceneDragDropEvent>
#include <QImageReader>
#include <QMimeData>

namespace {

// Asks the reader for the size before decoding, so a large photo is decoded straight to the fitted
// size. A 6000 x 4000 photo in a 2000 x 2000 box becomes 2000 x 1333; a smaller one is scaled up.
// If the size can't be told, the photo is read at full size, and a failed read gives a null image.
QImage loadFitted(const QString& path, const QSize& box)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio));
    return reader.read();
}

QVLabel* makeLabel(const QString& text, double size)
{
    auto* label = QVMakeView<QVLabel>();
    label->setTitle(text);
    label->setFontName(QStringLiteral("SF UI Display"));
    label->setFontSize(size);
    label->setTitleColor(QColor(255, 255, 255, 200));
    label->setAlignment(QVLabel::AlignmentCenter);
    return label;
}

QVStandInView* makeRoot(const QColor& background)
{
    auto* root = QVMakeView<QVStandInView>();
    root->setBackgroundColor(background);
    root->setLayerBackgroundColor(background);
    return root;
}

} // namespace

QVWindowScreenFactory QVStandInScreenFactory(bool useImageServices)
{
    QVWindowScreenFactory factory;
    factory.makeOpenScreen = [] { return QVMakeScreen<QVStandInOpenScreen>(); };
    // The factory's own bool argument is ignored; the choice made when the factory was built
    // applies to each single screen it makes.
    factory.makeSingleScreen = [useImageServices](bool) {
        return QVMakeScreen<QVStandInSingleScreen>(useImageServices);
    };
    factory.makeGalleryScreen = [] { return QVMakeScreen<QVStandInGalleryScreen>(); };
    factory.makeDragView = []() -> QVLayerView* { return QVMakeView<QVStandInDropView>(); };
    return factory;
}

// ---- open ----------------------------------------------------------------------

void QVStandInOpenScreen::loadView()
{
    QVStandInView* root = makeRoot(QColor(38, 38, 40));
    QVLabel* label = makeLabel(QStringLiteral("Drop photos here"), 20);
    root->addSubview(label);
    QPointer<QVStandInOpenScreen> self(this);
    // The title bar is looked up at each layout, since it can be inserted or replaced after the
    // view is built. The weak pointer covers a layout that comes after the screen is gone.
    root->onLayout = [self, label](QVStandInView* v) {
        const QRectF b = v->bounds();
        // A band 28 points high around the middle: in a height of 600 it runs from 286 to 314.
        label->setFrame(QRectF(0, b.height() / 2 - 14, b.width(), 28));
        if (self && self->m_titleBar)
            self->m_titleBar->setFrame(QRectF(0, 0, b.width(), QVVantorelTopBarView::kHeight));
    };
    setView(root);
}

void QVStandInOpenScreen::insertTitleBarView(QVVantorelTopBarView* titleBar)
{
    // The screen disposes of the former bar itself. deleteLater() waits for the event loop, so a
    // call from one of that bar's own handlers doesn't destroy it while it is running. Null just
    // removes the bar.
    if (m_titleBar) {
        m_titleBar->removeFromSuperview();
        m_titleBar->deleteLater();
    }
    m_titleBar = titleBar;
    if (titleBar)
        view()->addSubview(titleBar);
    view()->setNeedsLayout();
}

void QVStandInOpenScreen::showAndHandleChooseFilesPanel()
{
    QPointer<QVStandInOpenScreen> self(this);
    QVVantorelHelpers::showAndHandleChooseFilesPanel([self](const std::optional<QStringList>& paths) {
        // The screen may be closed while the panel is open, and a panel that yields no paths tells
        // the delegate nothing.
        if (self && paths && !paths->isEmpty() && self->m_delegate)
            self->m_delegate->openViewControllerDidOpenPaths(self, *paths);
    });
}

void QVStandInOpenScreen::updateBlurredImageWithURL(const QString& path, std::function<void()> completion)
{
    // Nothing is blurred here: the path is remembered and completion runs before this returns.
    m_blurredPath = path;
    if (completion)
        completion();
}

// ---- single --------------------------------------------------------------------

void QVStandInSingleScreen::loadView()
{
    QVStandInView* root = makeRoot(QColor(20, 20, 22));
    auto* image = QVMakeView<QVImageView>();
    image->setContentMode(QVImageView::ContentModeAspectFit);
    root->addSubview(image);
    m_imageView = image;
    root->onLayout = [image](QVStandInView* v) { image->setFrame(v->bounds()); };
    setView(root);
}

void QVStandInSingleScreen::setState(qint64 state)
{
    // Setting the same state again posts nothing, so observers hear of changes only. With image
    // services the first photo posts just 1, as the state starts at 0; the next photo posts 0 and
    // then 1.
    if (state == m_state)
        return;
    m_state = state;
    QVNotificationCenter::defaultCenter().post(kQVExportViewStateDidChange, QVariant::fromValue(state));
}

void QVStandInSingleScreen::showProcessedImageWithPath(const QString& path, bool)
{
    m_path = path;
    // m_imageView is null until loadView() has run, so the view is asked for before an image is
    // set.
    view();
    if (!m_useImageServices) {
        if (m_imageView)
            m_imageView->setImage(loadFitted(path, QSize(2000, 2000)));
        setState(1);
        return;
    }
    setState(0);
    QPointer<QVStandInSingleScreen> self(this);
    auto show = [self, path](const QImage& image, bool processed) {
        // The screen and its path are checked inside the main-thread block, not before it, because
        // both can change while the block waits.
        QVDispatchOnMainThread([self, path, image, processed] {
            // A late result for a photo that has since been replaced is dropped; otherwise it
            // would cover the newer one.
            if (!self || self->m_path != path)
                return;
            // A null image leaves the present picture in place. If it is the processed result, the
            // state still moves to 1 below.
            if (self->m_imageView && !image.isNull())
                self->m_imageView->setImage(image);
            if (processed) {
                QVLogInfo("photo processed: %s", qPrintable(path));
                self->setState(1);
            }
        });
    };
    // The preview at the single screen's priority.
    QVApp::loadAndProcessImageAtPath(
        path, 1, 4, QString(), [show](const QString&, const QImage& image) { show(image, false); },
        [show](const QString&, const QImage&, const QImage& processed) { show(processed, true); });
}

void QVStandInSingleScreen::transitToNewSingleViewWithPath(const QString& path)
{
    showProcessedImageWithPath(path, false);
    // The title is the bare file name, and is left alone while the view is in no window.
    if (view()->window())
        view()->window()->setWindowTitle(QFileInfo(path).fileName());
}

// ---- gallery -------------------------------------------------------------------

void QVStandInGalleryScreen::loadView()
{
    QVStandInView* root = makeRoot(QColor(28, 28, 30));
    root->onLayout = [](QVStandInView* v) {
        // Slots of 222 x 156 with 20 points around, from the top bar down.
        const double top = 36 + 20;
        // A slot and its gap take 222 + 20 = 242 across and 156 + 20 = 176 down. A width of 1000
        // gives 980 / 242 = 4 columns, so the cell with index 5 sits at x 262, y 232. At least one
        // column is kept, since the placing below divides by this number.
        const int columns = std::max(1, int((v->bounds().width() - 20) / 242));
        int i = 0;
        for (QVLayerView* cell : v->subviews()) {
            // The overlay is a subview too; skipping it before i is raised keeps it from using up
            // a slot.
            if (!qobject_cast<QVImageView*>(cell))
                continue;
            cell->setFrame(QRectF(20 + (i % columns) * 242, top + (i / columns) * 176, 222, 156));
            ++i;
        }
    };
    setView(root);
}

void QVStandInGalleryScreen::update()
{
    if (!m_datasource)
        return;
    // Validated photos come first, then the pending ones.
    const QStringList valid = m_datasource->imagesPaths();
    const QStringList all = valid + m_datasource->imagesPathsWithoutValidation();
    // Pending photos show as empty slots until they are validated.
    if (all == m_shown && valid == m_shownValid)
        return;
    // Both lists are remembered because the joined one can hide a change: when B goes from pending
    // to valid after A, it stays A, B, yet B's slot now needs its picture.
    m_shown = all;
    m_shownValid = valid;
    QVLayerView* root = view();
    for (QVLayerView* cell : root->subviews())
        if (qobject_cast<QVImageView*>(cell)) {
            cell->removeFromSuperview();
            cell->deleteLater();
        }
    for (const QString& path : all) {
        auto* cell = QVMakeView<QVImageView>();
        cell->setContentMode(QVImageView::ContentModeAspectFit);
        cell->setBackgroundColor(QColor(50, 50, 54));
        // The photo is fitted to the slot less 4 points on each side.
        if (valid.contains(path))
            cell->setImage(loadFitted(path, QSize(214, 148)));
        root->addSubview(cell);
    }
    // The dim view stays above the cells.
    QVView* overlay = transparentOverlayView();
    // Taking the overlay out and adding it after the new cells makes it the last subview, and so
    // the topmost.
    overlay->removeFromSuperview();
    root->addSubview(overlay);
    QVPinEdgesToSuperview(overlay);
    // The new cells have no frames until the layout callback gives them their slots.
    root->setNeedsLayout();
}

// The paths are not used, as update() compares the whole lists itself. completion gets true even
// if the screen has gone, so a waiting caller is not left hanging.
void QVStandInGalleryScreen::reloadItems(const QStringList&, std::function<void(bool)> completion)
{
    QPointer<QVStandInGalleryScreen> self(this);
    QVDispatchOnMainThread([self, completion] {
        if (self)
            self->update();
        if (completion)
            completion(true);
    });
}

// ---- drop target ---------------------------------------------------------------

void QVStandInDropView::initialize()
{
    QVView::initialize();
    // Drag events reach a graphics item through this flag, while clicks and hovering are left to
    // the views below.
    setAcceptDrops(true);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

namespace {
// Accepted photo types and style packages, folders one level deep.
QStringList filePaths(const QMimeData* data) { return data && data->hasUrls() ? validURLs(*data) : QStringList(); }
// Data that carries URLs is judged by its files alone, so a drag of unsuitable files is not taken
// for an image.
bool carriesImageBytes(const QMimeData* data)
{
    return data && !data->hasUrls() && !data->formats().filter(QStringLiteral("image/")).isEmpty();
}
} // namespace

// Both are defined here because the unique_ptr needs the complete QVDroppedImageWriter, which the
// header only declares.
QVStandInDropView::QVStandInDropView() : m_droppedImages(std::make_unique<QVDroppedImageWriter>()) {}
QVStandInDropView::~QVStandInDropView() = default;

void QVStandInDropView::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    // Kept for URLs() during the drag. For bare image bytes the list is empty, and the delegate is
    // told of the drag with that empty list.
    m_paths = filePaths(event->mimeData());
    if (!m_enabled || (m_paths.isEmpty() && !carriesImageBytes(event->mimeData()))) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (m_delegate)
        m_delegate->openDragViewDidEnter(m_paths);
}

void QVStandInDropView::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    if (!m_enabled) {
        event->ignore();
        return;
    }
    // The data is not examined again: dragEnterEvent() has already refused drags without usable
    // content.
    event->acceptProposedAction();
    if (m_delegate)
        m_delegate->openDragViewDidMoveWhileDragging(event->pos());
}

void QVStandInDropView::dragLeaveEvent(QGraphicsSceneDragDropEvent*)
{
    // Copied before clearing, so the delegate gets the paths while URLs() is already empty.
    const QStringList paths = m_paths;
    m_paths.clear();
    if (m_delegate)
        m_delegate->openDragViewDidExit(paths);
}

void QVStandInDropView::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    // Read anew from the drop, since for image bytes no path exists until the writer has made a
    // file.
    QStringList paths = filePaths(event->mimeData());
    // A browser's image: its bytes become a file of a private folder.
    if (paths.isEmpty() && event->mimeData())
        if (const std::optional<QString> written = m_droppedImages->writeImageFromMimeData(*event->mimeData()))
            paths = {*written};
    // Cleared before the checks, so a refused drop ends the drag as well.
    m_paths.clear();
    if (!m_enabled || paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (m_delegate)
        m_delegate->openDragViewDidDrop(paths);
}
