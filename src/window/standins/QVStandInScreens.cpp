#include "window/standins/QVStandInScreens.h"

#include "window/main/QVExportImageDatasource.h"
#include "window/topbar/QVVantorelTopBarView.h"

#include "core/QVVantorelHelpers.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVNotificationCenter.h"
#include "toolkit/images/QVImageView.h"
#include "toolkit/text/QVLabel.h"
#include "ui/layout/QVLayoutHelpers.h"
#include "ui/window/QVWindow.h"

#include <QFileInfo>
#include <QGraphicsSceneDragDropEvent>
#include <QImageReader>
#include <QMimeData>

namespace {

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

QVWindowScreenFactory QVStandInScreenFactory()
{
    QVWindowScreenFactory factory;
    factory.makeOpenScreen = [] { return QVMakeScreen<QVStandInOpenScreen>(); };
    factory.makeSingleScreen = [](bool) { return QVMakeScreen<QVStandInSingleScreen>(); };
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
    root->onLayout = [self, label](QVStandInView* v) {
        const QRectF b = v->bounds();
        label->setFrame(QRectF(0, b.height() / 2 - 14, b.width(), 28));
        if (self && self->m_titleBar)
            self->m_titleBar->setFrame(QRectF(0, 0, b.width(), QVVantorelTopBarView::kHeight));
    };
    setView(root);
}

void QVStandInOpenScreen::insertTitleBarView(QVVantorelTopBarView* titleBar)
{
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
        if (self && paths && !paths->isEmpty() && self->m_delegate)
            self->m_delegate->openViewControllerDidOpenPaths(self, *paths);
    });
}

void QVStandInOpenScreen::updateBlurredImageWithURL(const QString& path, std::function<void()> completion)
{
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
    if (state == m_state)
        return;
    m_state = state;
    QVNotificationCenter::defaultCenter().post(kQVExportViewStateDidChange, QVariant::fromValue(state));
}

void QVStandInSingleScreen::showProcessedImageWithPath(const QString& path, bool)
{
    m_path = path;
    view();
    if (m_imageView)
        m_imageView->setImage(loadFitted(path, QSize(2000, 2000)));
    setState(1);
}

void QVStandInSingleScreen::transitToNewSingleViewWithPath(const QString& path)
{
    showProcessedImageWithPath(path, false);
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
        const int columns = std::max(1, int((v->bounds().width() - 20) / 242));
        int i = 0;
        for (QVLayerView* cell : v->subviews()) {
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
    const QStringList valid = m_datasource->imagesPaths();
    const QStringList all = valid + m_datasource->imagesPathsWithoutValidation();
    if (all == m_shown)
        return;
    m_shown = all;
    QVLayerView* root = view();
    for (QVLayerView* cell : root->subviews())
        if (qobject_cast<QVImageView*>(cell)) {
            cell->removeFromSuperview();
            cell->deleteLater();
        }
    for (const QString& path : all) {
        auto* cell = QVMakeView<QVImageView>();
        cell->setContentMode(QVImageView::ContentModeAspectFit);
        cell->setLayerBackgroundColor(QColor(50, 50, 54));
        if (valid.contains(path))
            cell->setImage(loadFitted(path, QSize(214, 148)));
        root->addSubview(cell, false, nullptr);
    }
    root->setNeedsLayout();
}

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
    setAcceptDrops(true);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

namespace {
QStringList localPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data)
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}
} // namespace

void QVStandInDropView::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    m_paths = localPaths(event->mimeData());
    if (!m_enabled || m_paths.isEmpty()) {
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
    event->acceptProposedAction();
    if (m_delegate)
        m_delegate->openDragViewDidMoveWhileDragging(event->pos());
}

void QVStandInDropView::dragLeaveEvent(QGraphicsSceneDragDropEvent*)
{
    const QStringList paths = m_paths;
    m_paths.clear();
    if (m_delegate)
        m_delegate->openDragViewDidExit(paths);
}

void QVStandInDropView::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    const QStringList paths = localPaths(event->mimeData());
    m_paths.clear();
    if (!m_enabled || paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (m_delegate)
        m_delegate->openDragViewDidDrop(paths);
}
