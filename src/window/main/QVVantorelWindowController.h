#pragma once

#include "window/QVWindowScreens.h"
#include "window/main/QVExportImageDatasource.h"
#include "window/main/QVVantorelWindow.h"
#include "window/main/QVWindowControllerEnvironment.h"
#include "window/topbar/QVVantorelTopBarView.h"

#include "core/interfaces/QVVantorelWindowControlling.h"
#include "foundation/QVObserverToken.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QMenu;
class QVKeyEquivalents;

// The main window's controller: owns the window's photo list, decides which
// screen the window shows (its mode: 0 open, 1 single image, 2 gallery),
// takes photos in from every road (drop, open panel, the system's Open and a
// second launch, the sample image, the plug-in host), validates them and
// changes mode, through a transition where one exists.
//
// Requests that arrive while a transition runs wait for its end; photos
// handed in while an export runs or shows its end wait for the panel's
// return to idle; validation results from before a start over are dropped.
//
// Main thread only; the background validation's result is moved there.
class QVVantorelWindowController : public QObject,
                                   public QVVantorelWindowControlling,
                                   public QVExportWindowControllable,
                                   public QVOpenViewControllerDelegate,
                                   public QVOpenDragViewDelegate,
                                   public QVGalleryControllerDatasource,
                                   public QVGalleryControllerDelegate,
                                   public QVExportImageDatasourceDelegate,
                                   public QVVantorelTopBarViewDelegate {
    Q_OBJECT
public:
    static constexpr double kOpenPanelDelay = 0.3;
    static constexpr double kCurtainDelay = 0.1;
    static constexpr double kSheetOffset = 36;

    explicit QVVantorelWindowController(QVWindowControllerEnvironment environment, QObject* parent = nullptr);
    ~QVVantorelWindowController() override;

    // ---- QVVantorelWindowControlling (the application delegate)
    QWidget* window() const override { return m_window.get(); }
    QObject* menuTarget() override { return this; }
    void setDelegate(QVVantorelWindowControllerDelegate* delegate) override { m_delegate = delegate; }
    void showWindow() override;
    void makeKeyAndOrderFront() override;
    void addImagesAtPaths(const QStringList& paths) override;
    void simulateDrop(const QStringList& paths) override;
    void addFilesViaOpenPanel() override;
    void installPlugins() override;
    bool windowShouldClose() override;
    bool validateMenuItem(QAction* item) override;

    // ---- QVExportWindowControllable
    QVScreenRef currentVC() const override { return m_currentVC; }
    QVScreenRef viewControllerForMode(qint64 mode) override;
    QVLayerView* contentContainer() const override;
    QSizeF firstImageSize() const override;
    QStringList tempAnimationPaths() const override;
    QVVantorelWindow* vantorelWindow() const override { return m_window.get(); }
    QVExportImageDatasource* exportPathStorage() override;

    // ---- state
    qint64 currentMode() const { return m_currentMode; }
    QString currentModeString() const { return QVExportViewModeName(m_currentMode); }
    bool hasFiles() const { return m_pathStorage && m_pathStorage->hasPaths(); }
    bool isTransitAnimating() const override { return m_animationHelper != nullptr; }
    // From a transition's start to its completion or cancel.
    bool isTransitionRunning() const { return m_transitionRunning; }
    bool isStartOver() const { return m_isStartOver; }
    bool commandKeyWasPressedWhileDragging() const { return m_commandKeyWasPressedWhileDragging; }
    QVVantorelTopBarView* titleBar();
    QMenu* titleBarMenu();
    QVTransitionCoordinating* animationHelper() const { return m_animationHelper.get(); }
    // Hand-overs held back by a busy export panel.
    qsizetype heldHandOverCount() const { return qsizetype(m_held.size()); }
    qsizetype deferredCommandCount() const { return qsizetype(m_deferred.size()); }
    QVDragTarget* dragTarget() const;

    // ---- QVGalleryControllerDatasource
    QStringList imagesPaths() const override;
    QStringList imagesPathsWithoutValidation() const override;

    // ---- intake
    // Synchronous validation: the valid paths, or nothing.
    std::optional<QStringList> updatePaths(const QStringList& paths);
    void updatePathsAndChangeMode(const QStringList& paths);
    using AsyncCompletion = std::function<void(const QStringList& valid, bool someRejected)>;
    // addValid false: the caller takes the valid paths over itself.
    void updatePaths(const QStringList& paths, const QVScreenRef& gallery, AsyncCompletion completion,
                     bool addValid = true);
    void changeMode();
    void checkMode();
    void processDroppedImagePaths(const QStringList& paths);
    void handleTransitionFromOpenViewWithPaths(const QStringList& paths);
    void waitAnimationsThenHandleTransitionFromOpenViewWithPaths(const QStringList& paths);
    void waitAnimationsThenHandleTransitionFromSingleViewWithPaths(const QStringList& validPaths);
    void transitFrom(qint64 from, qint64 to, QVTransitionCoordinating::Completion completion);
    void openFiles();
    void onOpenSampleImage();

    // ---- screens
    void updateForCurrentMode();
    void updateForMode(qint64 mode, const QVScreenRef& vc, bool presentOnNextLoop);
    void presentViewController(const QVScreenRef& vc, bool presentOnNextLoop);
    QVScreenRef createSingleVC();
    QVVantorelTopBarView* createTitleBar();

    // ---- start over and quit
    void startOver();
    bool closeSessionsWithAlert(bool showQuitButton, bool showCancelButton);
    void exportWithExportType(qint64 exportType);
    void onExportViewStateDidChange(qint64 state);
    // Sheets drop from below the top bar (and the open screen's drop area).
    QRectF willPositionSheet(const QRectF& proposed) const;
    void onShowFeedback();

    // ---- screens' callbacks
    void openViewControllerDidOpenPaths(QVViewController* openScreen, const QStringList& paths) override;
    void openDragViewDidEnter(const QStringList& paths) override;
    void openDragViewDidMoveWhileDragging(const QPointF& location) override;
    void openDragViewDidExit(const QStringList& paths) override;
    void openDragViewDidDrop(const QStringList& paths) override;
    void galleryViewControllerDidLeaveASingleImageWithPath(QVViewController* gallery, const QString& path,
                                                           std::function<void()> completion) override;
    void removeAllItemsInGalleryController(QVViewController* gallery) override;
    void clickStartOverInGalleryController(QVViewController* gallery) override;
    void exportImagePathsDidChange(QVExportImageDatasource* list) override;
    void didClickImportMoreButton(QVVantorelTopBarView* bar) override;

public slots:
    void onOpenFilesMenuItem(QObject* sender);
    void onStartOverMenuItem(QObject* sender);
    void onHelpMenuItem(QObject* sender);
    void onExportMenuItemSelected(QObject* sender);
    void onLanguageMenuItemSelected(QObject* sender);
    void applyPlugin(QObject* sender);
    void cancelPlugin(QObject* sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Road { Add, Drop };
    struct HeldHandOver {
        Road road;
        QStringList paths;
    };

    void windowDidLoad();
    void handleDraggingEntered(const QStringList& paths, std::function<void()> completion);
    void transitSingleToSingleMode(std::function<void()> completion);
    void transitSingleToMultiMode(std::function<void()> completion);
    void onAddedValidPaths(const QStringList& valid);
    void finishValidation(const QStringList& handed, const std::optional<QStringList>& valid, bool addValid);
    void hideWindowAndCancelPlugin();
    void galleryLeaveFinished(const QVScreenRef& endVC, std::function<void()> completion);
    void runStartOver();
    // Commands wait while a transition runs; they run in order once it ends.
    bool deferIfTransitionRunning(std::function<void()> command);
    void beginTransition() { m_transitionRunning = true; }
    void endTransition();
    void flushDeferred();
    bool holdIfExportBusy(Road road, const QStringList& paths);
    void releaseHeldHandOvers();
    qint64 currentExportState() const;
    // Back to the open screen when the single screen's photo left the list.
    void leaveASingleScreenWithoutItsPhoto();
    void notifyScreenAppeared();
    template <class T> T* current() const { return dynamic_cast<T*>(m_currentVC.get()); }
    template <class T> static T* as(const QVScreenRef& vc) { return dynamic_cast<T*>(vc.get()); }

    QVWindowControllerEnvironment m_env;
    std::unique_ptr<QVVantorelWindow> m_window;
    QVVantorelWindowControllerDelegate* m_delegate = nullptr;
    qint64 m_currentMode = QVExportViewMode_Open;
    std::unique_ptr<QVExportImageDatasource> m_pathStorage;
    std::unique_ptr<QMenu> m_titleBarMenu;
    QPointer<QVKeyEquivalents> m_keyEquivalents; // owned by the window
    QPointer<QVVantorelTopBarView> m_titleBar;
    std::shared_ptr<QVTransitionCoordinating> m_animationHelper;
    QVScreenRef m_currentVC;
    bool m_commandKeyWasPressedWhileDragging = false;
    bool m_isStartOver = false;
    bool m_startingOver = false;
    quint64 m_session = 0;
    bool m_transitionRunning = false;
    std::vector<std::function<void()>> m_deferred;
    std::vector<HeldHandOver> m_held;
    bool m_closeConfirmed = false;
    std::vector<QVObserverToken> m_observers;
};
