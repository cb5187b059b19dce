/*
 * Declares the window's simple screens, its drop target and the root view they lay out with. The
 * screens derive from a view controller and from the interface the window talks to, and call back
 * through delegates they do not own. Requests that would start an animation or a wait are answered
 * at once by running the completion, so the window's sequences go on without delay. The gallery
 * draws from its datasource and remembers what it last showed, to skip needless rebuilds.
 */
#pragma once

#include "window/QVWindowScreens.h"
#include "window/base/QVOverlayedViewController.h"
#include "window/topbar/QVVantorelTopBarView.h"

#include "toolkit/views/QVView.h"

#include <QPointer>

#include <memory>

class QVDroppedImageWriter;

class QVImageView;
class QVLabel;

// Simple screens the window shows until the real ones are registered: they
// answer every request of their interface plainly and draw enough to see
// which mode the window is in. Main thread only.

// A view whose subviews its owner places at each layout.
class QVStandInView : public QVView {
    Q_OBJECT
public:
    using QVView::QVView;
    // May be empty. It runs at each layout, so it should only place subviews and hold its screen
    // weakly if it needs one.
    std::function<void(QVStandInView*)> onLayout;
    void layout() override
    {
        // The base layout goes first, so the frames set by the owner have the last word.
        QVView::layout();
        if (onLayout)
            onLayout(this);
    }
};

class QVStandInOpenScreen : public QVViewController, public QVOpenScreen {
    Q_OBJECT
public:
    QVStandInOpenScreen() : QVViewController(QStringLiteral("QVOpenViewController")) {}
    void loadView() override;

    void setDelegate(QVOpenViewControllerDelegate* delegate) override { m_delegate = delegate; }
    void insertTitleBarView(QVVantorelTopBarView* titleBar) override;
    void showAndHandleChooseFilesPanel() override;
    void updateBlurredImageWithURL(const QString& path, std::function<void()> completion) override;
    void handleDragDidMoveWhileDragging(const QPointF&) override {}
    // Forgets the path that updateBlurredImageWithURL() stored.
    void handleDragDidExitWithURLs(const QStringList&) override { m_blurredPath.clear(); }
    // There is no blur to wait for, so completion runs before this returns; callers must be ready
    // for that.
    void waitForBlurredImageApply(std::function<void()> completion) override
    {
        if (completion)
            completion();
    }
    QString blurredPath() const { return m_blurredPath; }
    QVVantorelTopBarView* titleBar() const { return m_titleBar; }

private:
    // Not owned and not reset by itself: whoever sets it must clear it before the delegate goes
    // away.
    QVOpenViewControllerDelegate* m_delegate = nullptr;
    // Weak, so a bar deleted elsewhere reads as null at the next layout instead of dangling.
    QPointer<QVVantorelTopBarView> m_titleBar;
    QString m_blurredPath;
};

class QVStandInSingleScreen : public QVOverlayedViewController,
                              public QVSingleScreen,
                              public QVExportableController {
    Q_OBJECT
public:
    // useImageServices: the photo is processed by the facade's image services
    // (the application); otherwise it shows as read from the file (tests).
    explicit QVStandInSingleScreen(bool useImageServices = false)
        : QVOverlayedViewController(QStringLiteral("QVExportSingleImageViewController")),
          m_useImageServices(useImageServices)
    {
    }
    void loadView() override;

    qint64 currentState() const override { return m_state; }
    void showProcessedImageWithPath(const QString& path, bool animated) override;
    using QVSingleScreen::showProcessedImageWithPath;
    // Only the flag is kept for isPreviewBlurred(); the picture itself does not change.
    void showBlurredPreview(bool show) override { m_blurred = show; }
    bool isPreviewBlurred() const override { return m_blurred; }
    void cancelStateTransition() override {}
    void transitToNewSingleViewWithPath(const QString& path) override;
    // Nothing moves: completion gets true at once, as if the animation had run to its end.
    void performCurtainAnimation(std::function<void(bool)> completion) override
    {
        if (completion)
            completion(true);
    }
    void onEndTransitionToState(qint64) override {}
    // Stays 0 whatever currentState() returns.
    qint64 exportState() const override { return 0; }
    QString path() const { return m_path; }

private:
    void setState(qint64 state);
    // The photo last asked for. Results that arrive for another path are dropped by comparing with
    // it.
    QString m_path;
    // 0 while a photo is awaited, 1 once it is shown or processed. Change it through setState(),
    // or observers are not told.
    qint64 m_state = 0;
    bool m_blurred = false;
    bool m_useImageServices = false;
    // Null until loadView() has run.
    QPointer<QVImageView> m_imageView;
};

class QVStandInGalleryScreen : public QVOverlayedViewController, public QVGalleryScreen {
    Q_OBJECT
public:
    QVStandInGalleryScreen() : QVOverlayedViewController(QStringLiteral("QVGalleryViewController")) {}
    void loadView() override;

    // The datasource is not owned and must outlive its use here. Null is allowed: update() then
    // returns early and the present cells stay.
    void setDatasource(QVGalleryControllerDatasource* datasource) override
    {
        m_datasource = datasource;
        update();
    }
    void setDelegate(QVGalleryControllerDelegate* delegate) override { m_delegate = delegate; }
    void update() override;
    // The count is ignored, because update() compares the complete lists and rebuilds the cells if
    // they differ.
    void reloadLastCells(qsizetype) override { update(); }
    // Picks up changes made while the gallery was out of sight; with unchanged lists it costs only
    // the comparison.
    void viewDidAppear() override { update(); }
    void prepareToStartOver(std::function<void()> completion) override
    {
        if (completion)
            completion();
    }
    // Validation worker: reload on the main thread, then report.
    void reloadItems(const QStringList& paths, std::function<void(bool finished)> completion) override;
    QStringList shownPaths() const { return m_shown; }

private:
    QVGalleryControllerDatasource* m_datasource = nullptr;
    QVGalleryControllerDelegate* m_delegate = nullptr;
    // Validated and pending paths together, in slot order.
    QStringList m_shown;
    // The validated part of m_shown, kept apart so that a photo passing validation triggers a
    // rebuild.
    QStringList m_shownValid;
};

// The window-wide drop target: file drags over the window go to its delegate.
class QVStandInDropView : public QVView, public QVDragTarget {
    Q_OBJECT
public:
    QVStandInDropView();
    ~QVStandInDropView() override;
    void initialize() override;
    void setDragDelegate(QVOpenDragViewDelegate* delegate) override { m_delegate = delegate; }
    // Looked at on enter, move and drop; a drag that leaves is still reported to the delegate.
    void setDraggingEnabled(bool enabled) override { m_enabled = enabled; }
    bool isDraggingEnabled() const override { return m_enabled; }
    // The files of the drag under way: filled on enter, emptied on leave and on drop. It is also
    // empty while bare image bytes are dragged.
    QStringList URLs() const override { return m_paths; }
    // Drops pass through to nothing else: the view takes no clicks.
    QVLayerView* hitTest(const QPointF&) override { return nullptr; }

protected:
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    QVOpenDragViewDelegate* m_delegate = nullptr;
    bool m_enabled = true;
    QStringList m_paths;
    std::unique_ptr<QVDroppedImageWriter> m_droppedImages;
};
