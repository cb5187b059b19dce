#pragma once

// The seams between the main window controller and the screens it shows.
//
// A screen is a QVViewController (the open screen, the gallery, the single
// image) that also implements one of the screen interfaces below; the
// controller finds them with dynamic_cast, so optional requests cost a screen
// nothing. Screens are shared objects (QVScreenRef): the controller, a running
// transition and the validation's gallery reload may all hold one.
//
// The controller makes every screen through QVWindowScreenFactory and every
// mode transition through QVTransitionCoordinatorFactory. Both default to the
// entries of QVWindowScreenRegistry::shared(), which start out as simple
// stand-ins (a plain open screen, a photo view, a list gallery, an instant
// transition) and are replaced by the real screens in QVInstallWindowScreens().
//
// Everything here runs on the main thread unless a method says otherwise.

#include "foundation/QVNotification.h"
#include "library/validation/QVGalleryReloading.h"
#include "ui/window/QVViewController.h"

#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QVExportImageDatasource;
class QVVantorelTopBarView;
class QVVantorelWindow;

// ---- modes and transitions ------------------------------------------------------

// The window's mode, also its size mode.
enum QVExportViewMode : qint64 {
    QVExportViewMode_Open = 0,
    QVExportViewMode_SingleView = 1,
    QVExportViewMode_MultipleView = 2,
};

// "QVExportViewMode_Open" ... as logged; any other value is "None".
QString QVExportViewModeName(qint64 mode);
// Count of validated photos → mode: 0 → 0, 1 → 1, more → 2.
qint64 QVViewModeFromPathsCount(qsizetype count);

struct QVExportTransition {
    qint64 startMode = -1;
    qint64 endMode = -1;
    bool operator==(const QVExportTransition&) const = default;
};
inline QVExportTransition QVExportTransitionMake(qint64 startMode, qint64 endMode) { return {startMode, endMode}; }
// (-1, -1): no transition runs.
inline QVExportTransition QVExportTransitionNone() { return {}; }

// ---- notifications --------------------------------------------------------------

// Posted by the screens on each change of their export-related state; object:
// the state as a number. 1 means the screen can export now (the gallery while
// its panel is idle, the single image once its photo is processed).
inline const QString kQVExportViewStateDidChange = QStringLiteral("QVExportViewStateDidChange");
// The open screen's sample-image link.
inline const QString kQVOpenSampleImageClicked = QStringLiteral("QVOpenSampleImageClicked");
inline const QString kQVShowFeedbackWindowClicked = QStringLiteral("QVShowFeedbackWindowClicked");
// Plug-in mode's Apply and Cancel commands (object none); the plug-in export panel observes them.
inline const QString kQVApplyPluginNotificationName = QStringLiteral("QVApplyPluginNotificationName");
inline const QString kQVCancelPluginNotificationName = QStringLiteral("QVCancelPluginNotificationName");

// ---- screens --------------------------------------------------------------------

using QVScreenRef = std::shared_ptr<QVViewController>;

// Makes a screen as a shared object whose last owner detaches its view from
// the window before the controller goes (later, so a screen may be dropped
// from inside one of its own events).
template <class T, class... Args>
std::shared_ptr<T> QVMakeScreen(Args&&... args);

// Views a transition may animate, under fixed string keys.
using QVAnimatableViews = QMap<QString, QPointer<QVLayerView>>;

class QVExportContainerAnimatable {
public:
    virtual ~QVExportContainerAnimatable() = default;
    virtual QVAnimatableViews animatableViews() { return {}; }
};
// Markers the transitions use to find the open, single and gallery screen of a pair.
class QVExportOpenContainerAnimatable : public virtual QVExportContainerAnimatable {};
class QVExportSingleContainerAnimatable : public virtual QVExportContainerAnimatable {};
class QVExportMultiContainerAnimatable : public virtual QVExportContainerAnimatable {};

// What every screen may answer.
class QVWindowScreen {
public:
    virtual ~QVWindowScreen() = default;
    // Before the window closes or starts over after the quit question.
    virtual bool respondsToWillPrepareToHideWindow() const { return false; }
    virtual void willPrepareToHideWindow() {}
    // The screen was presented in a shown window (or its window was shown).
    // The controller itself posts "QVOpenViewDidAppear" for the open screen.
    virtual void viewDidAppear() {}
};

// The export panel a screen embeds (the export subsystem's panel).
class QVExportPanelControlling {
public:
    virtual ~QVExportPanelControlling() = default;
    // 0 begin (idle), 1 in progress, 2 end.
    virtual qint64 currentState() const = 0;
    virtual void exportAllImagesWithExportType(qint64 exportType) = 0;
    // Stops a running export (the exporting flag is cleared) and calls the
    // completion once the panel is back in its begin state; at once when idle.
    virtual void cancelExportWithCompletion(std::function<void()> completion) = 0;
};

// A screen whose export panel can be busy: any non-zero state (exporting, or
// showing a finished export) holds photos handed to the window back.
class QVExportableController {
public:
    virtual ~QVExportableController() = default;
    virtual qint64 exportState() const = 0;
};

// A screen that exports through its panel (menus, save-first).
class QVExportViewControllable {
public:
    virtual ~QVExportViewControllable() = default;
    virtual QVExportPanelControlling* exportViewController() = 0;
};

// Dims a screen (the overlay base implements it).
class QVOverlayable {
public:
    virtual ~QVOverlayable() = default;
    virtual void showOverlay(bool show) = 0;
};

// ---- the open screen ------------------------------------------------------------

class QVOpenViewControllerDelegate {
public:
    virtual ~QVOpenViewControllerDelegate() = default;
    // The open screen's own choose-files panel chose these files.
    virtual void openViewControllerDidOpenPaths(QVViewController* openScreen, const QStringList& paths) = 0;
};

class QVOpenScreen : public QVWindowScreen, public virtual QVExportOpenContainerAnimatable {
public:
    virtual void setDelegate(QVOpenViewControllerDelegate* delegate) = 0;
    // The open screen carries its own top bar (it owns it afterwards).
    virtual void insertTitleBarView(QVVantorelTopBarView* titleBar) = 0;
    virtual void showAndHandleChooseFilesPanel() = 0;
    // Blurs the photo of the first dragged file (empty: none) into the drop
    // area; the completion runs once the picture is in place (at once for none).
    virtual void updateBlurredImageWithURL(const QString& path, std::function<void()> completion) = 0;
    // Location in the window's content coordinates.
    virtual void handleDragDidMoveWhileDragging(const QPointF& location) = 0;
    virtual bool respondsToHandleDragDidExit() const { return true; }
    // The drag left (or dropped only styles: none).
    virtual void handleDragDidExitWithURLs(const QStringList& paths) = 0;
    // Runs the block once a blurred picture being applied is in place.
    virtual void waitForBlurredImageApply(std::function<void()> completion) = 0;
    // Sheets drop from the top edge of the drop area.
    virtual double contentsEdgeInsetTop() const { return 0; }
};

// ---- the gallery ----------------------------------------------------------------

class QVGalleryControllerDatasource {
public:
    virtual ~QVGalleryControllerDatasource() = default;
    virtual QStringList imagesPaths() const = 0;
    virtual QStringList imagesPathsWithoutValidation() const = 0;
    virtual QVExportImageDatasource* exportPathStorage() = 0;
};

class QVGalleryControllerDelegate {
public:
    virtual ~QVGalleryControllerDelegate() = default;
    // The gallery leaves for its one remaining photo; completion may be empty.
    virtual void galleryViewControllerDidLeaveASingleImageWithPath(QVViewController* gallery, const QString& path,
                                                                   std::function<void()> completion) = 0;
    virtual bool isTransitAnimating() const = 0;
    virtual void removeAllItemsInGalleryController(QVViewController* gallery) = 0;
    virtual void clickStartOverInGalleryController(QVViewController* gallery) = 0;
};

// The gallery is also the validation's reload target (QVGalleryReloading,
// called on the validation worker).
class QVGalleryScreen : public QVWindowScreen,
                        public virtual QVExportMultiContainerAnimatable,
                        public QVGalleryReloading {
public:
    virtual void setDatasource(QVGalleryControllerDatasource* datasource) = 0;
    virtual void setDelegate(QVGalleryControllerDelegate* delegate) = 0;
    // Reloads all items from the data source.
    virtual void update() = 0;
    // The last n items became valid after a transition into the gallery.
    virtual void reloadLastCells(qsizetype count) = 0;
    // Fades the panel and the cells for a start over, then the completion.
    virtual void prepareToStartOver(std::function<void()> completion) = 0;
    // The list lost photos behind the gallery's back (a photo that could not
    // be decoded leaves it): the grid follows when it still shows one of them.
    virtual void followRemovedPhotos() {}
    // The single-image screen of an open quick preview, else null: menu exports go there.
    virtual QVViewController* quickPreviewViewController() { return nullptr; }
};

// ---- the single image -----------------------------------------------------------

class QVSingleScreen : public QVWindowScreen, public virtual QVExportSingleContainerAnimatable {
public:
    // 0 processing, 1 processed, 2 exporting; each change posts kQVExportViewStateDidChange.
    virtual qint64 currentState() const = 0;
    virtual void showProcessedImageWithPath(const QString& path, bool animated) = 0;
    void showProcessedImageWithPath(const QString& path) { showProcessedImageWithPath(path, true); }
    virtual void showBlurredPreview(bool show) = 0;
    // The blurred copy is on screen.
    virtual bool isPreviewBlurred() const = 0;
    // Cancels the panel's visibility change and a running curtain.
    virtual void cancelStateTransition() = 0;
    // Replaces the photo: fits the window to it (keeping its centre), titles
    // the window with the file name, shows it without animation.
    virtual void transitToNewSingleViewWithPath(const QString& path) = 0;
    virtual void performCurtainAnimation(std::function<void(bool finished)> completion) = 0;
    virtual void onEndTransitionToState(qint64 state) = 0;
};

// ---- the window-wide drop target -------------------------------------------------

// Every drag over the window, reported by the drop view with the dragged
// files' paths (the drop view reads them from the drag).
class QVOpenDragViewDelegate {
public:
    virtual ~QVOpenDragViewDelegate() = default;
    virtual void openDragViewDidEnter(const QStringList& paths) = 0;
    // Location in the drop view's coordinates.
    virtual void openDragViewDidMoveWhileDragging(const QPointF& location) = 0;
    virtual void openDragViewDidExit(const QStringList& paths) = 0;
    virtual void openDragViewDidDrop(const QStringList& paths) = 0;
};

// The drop view: a view over the whole content that takes file drags.
class QVDragTarget {
public:
    virtual ~QVDragTarget() = default;
    virtual void setDragDelegate(QVOpenDragViewDelegate* delegate) = 0;
    // While off, drags are refused.
    virtual void setDraggingEnabled(bool enabled) = 0;
    virtual bool isDraggingEnabled() const = 0;
    // The paths of the drag under way (empty outside a drag).
    virtual QStringList URLs() const = 0;
};

// ---- the window controller side ------------------------------------------------

// What screens and transitions ask of the main window controller.
class QVExportWindowControllable {
public:
    virtual ~QVExportWindowControllable() = default;
    virtual QVScreenRef currentVC() const = 0;
    // A new screen for the mode (0 open, 1 single showing the first path, 2 gallery), else null.
    virtual QVScreenRef viewControllerForMode(qint64 mode) = 0;
    // The view that holds the current screen's view.
    virtual QVLayerView* contentContainer() const = 0;
    // Pixel size of the first of tempAnimationPaths(); empty when none.
    virtual QSizeF firstImageSize() const = 0;
    // The temporary path when one is kept, else the validated paths.
    virtual QStringList tempAnimationPaths() const = 0;
    virtual QVVantorelWindow* vantorelWindow() const = 0;
    virtual QVExportImageDatasource* exportPathStorage() = 0;
};

// One mode transition. The default one swaps the screens at once.
class QVTransitionCoordinating {
public:
    using Completion = std::function<void(const QVScreenRef& endVC)>;
    virtual ~QVTransitionCoordinating() = default;
    virtual QVExportTransition transition() const = 0;
    virtual QVScreenRef endVC() const = 0;
    // Starts the animation; the completion gets the end screen when it ends,
    // finished or not. The end screen's view is not yet in the container.
    virtual void animateTransition(Completion completion) = 0;
    // Puts the end screen's view in the content container.
    virtual void finishTransition() = 0;
    // Runs the animation back; the start screen's view returns to the container.
    virtual void cancelTransition(std::function<void()> completion) = 0;
    // While an animation (forward or back) is under way.
    virtual bool isAnimating() const = 0;
};

// endVC null: the coordinator asks the window controller's viewControllerForMode(endMode).
// The controller keeps the coordinator shared so that a completion may drop it.
using QVTransitionCoordinatorFactory = std::function<std::shared_ptr<QVTransitionCoordinating>(
    QVExportTransition transition, QVExportWindowControllable& wc, QVScreenRef endVC)>;

// How the controller makes its screens.
struct QVWindowScreenFactory {
    std::function<QVScreenRef()> makeOpenScreen;
    // pluginMode: the plug-in single screen.
    std::function<QVScreenRef(bool pluginMode)> makeSingleScreen;
    std::function<QVScreenRef()> makeGalleryScreen;
    // A view that is also a QVDragTarget; the window owns it.
    std::function<QVLayerView*()> makeDragView;
};

// The process's screens and transition coordinator; starts with the stand-ins.
class QVWindowScreenRegistry {
public:
    static QVWindowScreenRegistry& shared();
    QVWindowScreenRegistry();

    QVWindowScreenFactory screens;
    QVTransitionCoordinatorFactory coordinator;

    void registerOpenScreen(std::function<QVScreenRef()> make) { screens.makeOpenScreen = std::move(make); }
    void registerSingleScreen(std::function<QVScreenRef(bool)> make) { screens.makeSingleScreen = std::move(make); }
    void registerGalleryScreen(std::function<QVScreenRef()> make) { screens.makeGalleryScreen = std::move(make); }
    void registerDragView(std::function<QVLayerView*()> make) { screens.makeDragView = std::move(make); }
    void registerTransitionCoordinator(QVTransitionCoordinatorFactory make) { coordinator = std::move(make); }
};

// Replaces the stand-ins in the shared registry with the real screens; main
// calls it once before the window is made. Each screen adds its line there.
void QVInstallWindowScreens(QVWindowScreenRegistry& registry);

// The stand-ins (also what tests build on); with useImageServices the single
// screen has the facade process its photo.
QVWindowScreenFactory QVStandInScreenFactory(bool useImageServices = false);
// Swaps the screens at once: animateTransition embeds the end screen and completes.
QVTransitionCoordinatorFactory QVInstantTransitionFactory();

// ---- implementation -------------------------------------------------------------

namespace QVWindowScreensDetail {
void releaseScreen(QVViewController* screen);
}

template <class T, class... Args>
std::shared_ptr<T> QVMakeScreen(Args&&... args)
{
    return std::shared_ptr<T>(new T(std::forward<Args>(args)...),
                              [](T* screen) { QVWindowScreensDetail::releaseScreen(screen); });
}
