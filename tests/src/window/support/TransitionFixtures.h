/*
 * Stands in for the window, the screens and the window controller, so that a transition runs
 * against real views while its requests are recorded. The fake window keeps a frame and a call
 * log, and tells onResize about each reshape. A test can tie that to the controller's resize, so
 * that the content follows the frame. The controller's present puts a screen's view into the
 * container and lays it out at once. The gallery takes both its laid-out cells and the rectangles
 * it reports from one formula, so a test can compare where a transition ended with where the grid
 * has its places.
 */
#pragma once

// Small screens, a window and a window controller for driving the mode
// transitions on the manual clock.
#include "WindowTestSupport.h"

#include "services/QVRunNoAnimationBlock.h"
#include "toolkit/images/QVImageView.h"
#include "toolkit/views/QVView.h"
#include "ui/layout/QVLayoutHelpers.h"
#include "ui/window/QVWindow.h"
#include "window/QVWindowScreens.h"
#include "window/transitions/QVGalleryTransitionMetrics.h"
#include "window/transitions/QVMultiAnimationTransitionController.h"
#include "window/transitions/QVTransitionWindow.h"

#include <QGraphicsScene>

namespace vantorel::window_test {

// Remembers what the transitions asked; reshapes like the main window does.
class FakeTransitionWindow : public QVTransitionWindow {
public:
    // The centre of this frame is (626, 420), while the reshapes below centre on (640, 450). A
    // transition that means to keep the old centre therefore has to move the window itself, and a
    // test can see whether it did.
    QRectF currentFrame{400, 200, 452, 440};
    qint64 sizeMode = 0;
    // Holds the mode, shape, position and shadow requests in the order they came. The setters for
    // the controls, the title bar and the import button only change their flags, so they leave no
    // entry here.
    QStringList calls;
    bool topControlsVisible = true, titleBarVisible = true, shadow = true, importMoreShown = false;
    QVAnimatableViews titleBarViews;
    // Told the new size after every reshape (the window controller follows it).
    std::function<void(const QSizeF&)> onResize;
    void resized()
    {
        // The callback is optional. It runs after currentFrame has been changed, so a listener
        // that reads the frame sees the new one.
        if (onResize)
            onResize(currentFrame.size());
    }

    QRectF frame() const override { return currentFrame; }
    void setSizeMode(qint64 mode) override { sizeMode = mode, calls << QString("sizeMode %1").arg(mode); }
    void updateWindowShapeWithCurrentModeAndPreferredSize(const QSizeF& size, bool) override
    {
        // The photo's shape is fitted into 800 x 600 whatever the size mode: 1200 x 900 becomes
        // 800 x 600, and 900 x 1200 becomes 450 x 600.
        QSizeF fitted = size;
        fitted.scale(800, 600, Qt::KeepAspectRatio);
        currentFrame = QRectF(QPointF(640 - fitted.width() / 2, 450 - fitted.height() / 2), fitted);
        calls << "reshapeToPhoto";
        resized();
    }
    void updateWindowShapeWithCurrentModeAndAnimated(bool) override
    {
        // The size follows the mode set last: 452 x 440 for 0, 800 x 600 for 1 and 1000 x 700 for
        // anything else. For mode 2 the origin is then (140, 100).
        const QSizeF size = sizeMode == 0 ? QSizeF(452, 440) : sizeMode == 1 ? QSizeF(800, 600) : QSizeF(1000, 700);
        currentFrame = QRectF(QPointF(640 - size.width() / 2, 450 - size.height() / 2), size);
        calls << "reshapeToMode";
        resized();
    }
    void setPosition(const QPointF& origin) override { currentFrame.moveTopLeft(origin), calls << "position"; }
    void changeSizeMode(qint64 mode, const QPointF& origin, bool) override
    {
        // The mode goes first because the reshape reads its size from it, and the move comes after
        // because the reshape centres the frame again. The log gets "reshapeToMode" and then
        // "changeSizeMode", without entries for the mode or the position.
        sizeMode = mode;
        updateWindowShapeWithCurrentModeAndAnimated(false);
        currentFrame.moveTopLeft(origin);
        calls << "changeSizeMode";
    }
    void setTopConstrolsVisible(bool v) override { topControlsVisible = v; }
    void setTitleBarVisible(bool v) override { titleBarVisible = v; }
    void setShowImportMoreButton(bool v) override { importMoreShown = v; }
    void setHasShadow(bool v) override { shadow = v, calls << (v ? "shadow on" : "shadow off"); }
    QVAnimatableViews animatableViews() override { return titleBarViews; }
    // The content view sits at the frame's origin.
    QRectF convertRectToScreen(const QRectF& rect) const override { return rect.translated(currentFrame.topLeft()); }
};

// Hands the coordinator a window that forwards to one the test keeps.
class ForwardingTransitionWindow : public QVTransitionWindow {
public:
    // The target is not owned and must outlive this object. A transition may destroy the forwarder
    // when it is done, while the test's window keeps its state and its log.
    explicit ForwardingTransitionWindow(QVTransitionWindow* target) : t(target) {}
    QRectF frame() const override { return t->frame(); }
    void setSizeMode(qint64 m) override { t->setSizeMode(m); }
    void updateWindowShapeWithCurrentModeAndPreferredSize(const QSizeF& s, bool a) override
    {
        t->updateWindowShapeWithCurrentModeAndPreferredSize(s, a);
    }
    void updateWindowShapeWithCurrentModeAndAnimated(bool a) override { t->updateWindowShapeWithCurrentModeAndAnimated(a); }
    void setPosition(const QPointF& p) override { t->setPosition(p); }
    void changeSizeMode(qint64 m, const QPointF& p, bool a) override { t->changeSizeMode(m, p, a); }
    void setTopConstrolsVisible(bool v) override { t->setTopConstrolsVisible(v); }
    void setTitleBarVisible(bool v) override { t->setTitleBarVisible(v); }
    void setShowImportMoreButton(bool v) override { t->setShowImportMoreButton(v); }
    void setHasShadow(bool v) override { t->setHasShadow(v); }
    QVAnimatableViews animatableViews() override { return t->animatableViews(); }
    QRectF convertRectToScreen(const QRectF& r) const override { return t->convertRectToScreen(r); }

private:
    QVTransitionWindow* t;
};

// The single-image screen: the photo filling it.
class FakeSingleScreen : public QVViewController, public QVExportSingleContainerAnimatable {
public:
    explicit FakeSingleScreen(const QImage& photo) : m_photo(photo) {}
    void loadView() override
    {
        auto* view = QVMakeView<QVImageView>();
        // Black fills the bars that the aspect fit leaves when the photo and the view differ in
        // shape.
        view->setBackgroundColor(Qt::black);
        view->setContentMode(QVImageView::ContentModeAspectFit);
        view->setImage(m_photo);
        setView(view);
    }

private:
    QImage m_photo;
};

// A gallery: a background, a grid of photo cells in rows, an export button.
class FakeGalleryScreen : public QVViewController, public QVGalleryScreen, public QVGalleryTransitionMetrics {
public:
    QList<QImage> photos;
    QStringList paths;
    // Set apart from the number of photos, so that the grid can report places for which it has no
    // picture.
    int visibleCells = 0; // cells the grid reports
    // When false, the rectangle for any item comes back empty, as if the grid had no place for it.
    bool hasFirstItem = true;
    QRectF lonely;
    int layouts = 0;
    QStringList switches;

    // The button is added after the grid so that it lies over the cells. The frames of the grid
    // and the button come later, in layoutGrid, when the bounds are known.
    void loadView() override
    {
        auto* root = QVMakeView<QVView>();
        m_background = QVMakeView<QVView>();
        m_background->setBackgroundColor(QColor(45, 45, 45));
        QVEmbedInContainer(m_background, root);
        m_grid = QVMakeView<QVView>();
        root->addSubview(m_grid);
        m_exportButton = QVMakeView<QVView>(QRectF(0, 0, 120, 40));
        m_exportButton->setBackgroundColor(QColor(29, 181, 101));
        m_exportButton->setCornerRadius(20);
        root->addSubview(m_exportButton);
        setView(root);
    }
    // Five cells to a row, in the grid's own coordinates, which start 36 points below the top of
    // the root view. Item 7 is in column 2 of row 1, so its origin is (12 + 2 * 192, 12 + 1 * 132)
    // = (396, 144).
    QRectF cellFrame(int i) const
    {
        const double w = 180, h = 120, gap = 12;
        const int perRow = 5;
        return QRectF(gap + (i % perRow) * (w + gap), gap + (i / perRow) * (h + gap), w, h);
    }
    void viewDidLayout() override { layoutGrid(); }
    void layoutGrid()
    {
        ++layouts;
        const QRectF b = view()->bounds();
        // Layout may run in the middle of a transition, and the frames must then take effect at
        // once instead of animating towards their places.
        QVRunNoAnimationBlock([&] {
            m_grid->setFrame(QRectF(0, 36, b.width(), b.height() - 36));
            m_exportButton->setFrame(QRectF(b.width() - 131, b.height() - 51, 120, 40));
        });
        // Makes only the cells that are still missing, so photos may be added after the view has
        // loaded. The count of cells is also the index of the next photo. Existing cells keep
        // their image, and none are removed if the list gets shorter.
        while (m_cells.size() < photos.size()) {
            auto* cell = QVMakeView<QVImageView>();
            cell->setContentMode(QVImageView::ContentModeAspectFit);
            cell->setImage(photos[m_cells.size()]);
            m_grid->addSubview(cell);
            m_cells << cell;
        }
        for (int i = 0; i < m_cells.size(); ++i)
            QVRunNoAnimationBlock([&] { m_cells[i]->setFrame(cellFrame(i)); });
    }

    QVAnimatableViews animatableViews() override
    {
        // Asking for the view makes sure that loadView has run, since the pointers below are null
        // before that.
        view();
        QVAnimatableViews views;
        views.insert(kQVGalleryViewControllerCollectionViewKey, m_grid.data());
        views.insert(kQVGalleryViewControllerBackgroundViewKey, m_background.data());
        views.insert(kQVGalleryViewControllerExportPhotosButtonKey, m_exportButton.data());
        return views;
    }
    QList<QRectF> cellRects() const override
    {
        QList<QRectF> rects;
        // At most 16 rectangles are reported, however many cells are set as visible. They don't
        // depend on the image cells made by layoutGrid.
        for (int i = 0; i < std::min(visibleCells, 16); ++i)
            rects << cellFrame(i);
        return rects;
    }
    QRectF cellRectForItemAtIndexPath(qint64 item, bool) const override
    {
        return hasFirstItem ? cellFrame(int(item)) : QRectF();
    }
    QRectF lonelyCachedCellRect() const override { return lonely; }
    // The calls are kept as text in order, with 1 for on and 0 for off, such as "thumbs 1".
    void setShouldStartProcessingThumbsOnLayout(bool on) override { switches << QString("thumbs %1").arg(on); }
    void setDisableLoading(bool on) override { switches << QString("disable %1").arg(on); }
    std::optional<QStringList> imagePaths() const override { return paths; }
    double cellInset() const override { return 12; }

    void setDatasource(QVGalleryControllerDatasource*) override {}
    void setDelegate(QVGalleryControllerDelegate*) override {}
    void update() override {}
    void reloadLastCells(qsizetype) override {}
    // The completion runs before the call returns, so a caller must be ready for that. The same
    // goes for reloadItems.
    void prepareToStartOver(std::function<void()> completion) override { completion(); }
    void reloadItems(const QStringList&, std::function<void(bool)> completion) override { completion(true); }

private:
    // These views belong to the view tree. Guarded pointers turn null if the tree goes first.
    QPointer<QVView> m_background, m_grid, m_exportButton;
    QList<QPointer<QVImageView>> m_cells;
};

// The window controller side: a real window whose content holds the container.
class FakeWindowController : public QVExportWindowControllable {
public:
    QVWindow window;
    QVLayerView* content = nullptr;
    QVLayerView* container = nullptr;
    QVScreenRef current;
    std::function<QVScreenRef(qint64)> makeForMode;
    QSizeF imageSize;
    QStringList tempPaths;

    explicit FakeWindowController(QSizeF size = QSizeF(452, 440))
    {
        window.setContentSize(size);
        content = new QVLayerView;
        content->setLayerBackgroundColor(QColor(24, 24, 24)); // the window's own background
        window.setContentView(content);
        container = new QVLayerView(content);
        // Comes last because resize sets the frames of both the content and the container.
        resize(size);
    }
    void resize(const QSizeF& size)
    {
        window.setContentSize(size);
        // The container always fills the content. Its frame is set by hand and without animation,
        // and the layout that follows brings the embedded screen to the new size before this
        // returns.
        QVRunNoAnimationBlock([&] {
            content->setFrame(QRectF(QPointF(), size));
            container->setFrame(QRectF(QPointF(), size));
        });
        content->layoutSubtreeIfNeeded();
    }
    void present(const QVScreenRef& screen)
    {
        current = screen;
        // Embedding takes the view over from wherever it was, so an end screen that a transition
        // has been showing moves into the container here.
        QVEmbedInContainer(screen->view(), container);
        content->layoutSubtreeIfNeeded();
    }
    // Pending layout is done first, so that the picture matches the current frames.
    QImage render() { content->layoutSubtreeIfNeeded(); return content->renderToImage(1.0); }

    QVScreenRef currentVC() const override { return current; }
    // Without a factory there is no screen for any mode, and the caller gets null.
    QVScreenRef viewControllerForMode(qint64 mode) override { return makeForMode ? makeForMode(mode) : nullptr; }
    QVLayerView* contentContainer() const override { return container; }
    QSizeF firstImageSize() const override { return imageSize; }
    QStringList tempAnimationPaths() const override { return tempPaths; }
    QVVantorelWindow* vantorelWindow() const override { return nullptr; }
    QVExportImageDatasource* exportPathStorage() override { return nullptr; }
};

} // namespace vantorel::window_test
