/*
 * Decides which screen the main window shows and carries photos there. Paths arrive from menus,
 * the file panel, drops and the sample notification, wait out a running transition or export where
 * needed, are validated, and land in a path storage made on first use. The number of paths then
 * picks the mode, and the mode picks the screen and the window size. Storage changes come back
 * through checkMode, which can return to the open screen. m_currentMode may run ahead of
 * m_currentVC, since a screen can be presented on the next loop, so code that depends on both has
 * to test both.
 */
#include "window/main/QVVantorelWindowController.h"

#include "window/main/QVWindowLibrary.h"

#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVLog.h"
#include "foundation/QVNotificationCenter.h"
#include "core/interfaces/QVExportServices.h"
#include "core/menus/QVKeyEquivalents.h"
#include "services/QVServiceAdditions.h"
#include "services/QVServicesConstants.h"
#include "toolkit/theme/QVUIStyle.h"
#include "ui/layout/QVLayoutHelpers.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>

namespace {

const QString kStyleFileExtension = QStringLiteral("vstyle");

// True just when the list is not empty and no file has another suffix, so a.vstyle dropped with
// b.png goes the photos' way as a whole.
bool allStylePackages(const QStringList& paths)
{
    if (paths.isEmpty())
        return false;
    for (const QString& path : paths)
        if (QFileInfo(path).suffix() != kStyleFileExtension)
            return false;
    return true;
}

} // namespace

QVVantorelWindowController::QVVantorelWindowController(QVWindowControllerEnvironment environment, QObject* parent)
    : QObject(parent), m_env(std::move(environment))
{
    windowDidLoad();
}

// The observers go first, so no notification reaches a half-destroyed controller. The coordinator
// and the screen are released while the window holding their views still exists.
QVVantorelWindowController::~QVVantorelWindowController()
{
    m_observers.clear();
    if (m_window)
        m_window->removeEventFilter(this);
    m_animationHelper.reset();
    m_currentVC.reset();
}

// The window must exist before the rest, and the mode is set to open before updateForCurrentMode,
// which reads it. The first screen is presented through dispatchAsync, so m_currentVC may still be
// null when this returns.
void QVVantorelWindowController::windowDidLoad()
{
    m_window = std::make_unique<QVVantorelWindow>();
    m_window->setWindowTitle(QVAppBundle().bundleName());
    m_window->installEventFilter(this);
    m_window->setTitleBarView(titleBar());
    if (m_env.screens.makeDragView) {
        QVLayerView* drop = m_env.screens.makeDragView();
        if (auto* target = dynamic_cast<QVDragTarget*>(drop))
            target->setDragDelegate(this);
        m_window->setDragView(drop);
    }
    // The window answers the menus' keys, one action per key: ours first, then the main menu's.
    const QList<QAction*> mainMenu = m_env.mainMenuActions ? m_env.mainMenuActions() : QList<QAction*>();
    m_keyEquivalents = new QVKeyEquivalents(m_window.get(), titleBarMenu()->actions() + mainMenu);
    m_keyEquivalents->setMenuBarItems(mainMenu);

    m_currentMode = QVExportViewMode_Open;
    updateForCurrentMode();

    QPointer<QVVantorelWindowController> self(this);
    auto& centre = QVNotificationCenter::defaultCenter();
    m_observers.push_back(centre.addObserver(kQVOpenSampleImageClicked, {}, this, [self](const QVNotification&) {
        if (self)
            self->onOpenSampleImage();
    }));
    m_observers.push_back(centre.addObserver(kQVShowFeedbackWindowClicked, {}, this, [self](const QVNotification&) {
        if (self)
            self->onShowFeedback();
    }));
    if (!m_env.isPluginMode())
        m_observers.push_back(centre.addObserver(kQVExportViewStateDidChange, {}, this, [self](const QVNotification& n) {
            if (self)
                self->onExportViewStateDidChange(n.object.toLongLong());
        }));
    // The panel's own state: held photos wait for its return to idle, and
    // drops are refused while it is busy.
    m_observers.push_back(centre.addObserver(kQVExportStateChangedNotificationName, {}, this,
                                             [self](const QVNotification& n) {
                                                 if (!self)
                                                     return;
                                                 const qint64 state = n.object.toLongLong();
                                                 if (QVDragTarget* drop = self->dragTarget())
                                                     drop->setDraggingEnabled(state == 0);
                                                 if (state == 0)
                                                     self->releaseHeldHandOvers();
                                             }));
    // Once the application ends, closing the window asks nothing more.
    m_observers.push_back(centre.addObserver(kQVApplicationWillTerminateNotification, {}, this,
                                             [self](const QVNotification&) {
                                                 if (self)
                                                     self->m_closeConfirmed = true;
                                             }));
    if (!m_env.isPluginMode() && m_env.checkFirstLaunchInstallPlugin)
        m_env.checkFirstLaunchInstallPlugin();
}

// ---- window ------------------------------------------------------------------------

void QVVantorelWindowController::showWindow()
{
    m_window->show();
    notifyScreenAppeared();
}

void QVVantorelWindowController::makeKeyAndOrderFront()
{
    // Read before ordering front, as the window is expected to be visible afterwards either way. A
    // window that was already up does not announce its screen again.
    const bool wasVisible = m_window->isVisible();
    m_window->makeKeyAndOrderFront();
    if (!wasVisible)
        notifyScreenAppeared();
}

// Called both when the window is shown and when a screen is presented. Whichever comes first finds
// the other half missing and returns; the second one makes the announcement.
void QVVantorelWindowController::notifyScreenAppeared()
{
    if (!m_window->isVisible() || !m_currentVC)
        return;
    if (auto* screen = current<QVWindowScreen>())
        screen->viewDidAppear();
    if (current<QVOpenScreen>()) {
        if (m_env.openScreenDidAppear)
            m_env.openScreenDidAppear();
        QVNotificationCenter::defaultCenter().post(kQVOpenViewDidAppear);
    }
}

// Returning true keeps the close event from the window when windowShouldClose refuses. After an
// agreement m_closeConfirmed is set, and while it holds a repeated close event does not ask again.
bool QVVantorelWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window.get() && event->type() == QEvent::Close && !m_closeConfirmed) {
        if (!windowShouldClose()) {
            event->ignore();
            return true;
        }
        m_closeConfirmed = true;
    }
    return QObject::eventFilter(watched, event);
}

QVLayerView* QVVantorelWindowController::contentContainer() const { return m_window->vcContainer(); }

QVDragTarget* QVVantorelWindowController::dragTarget() const
{
    return dynamic_cast<QVDragTarget*>(m_window->dragView());
}

// Makes the storage on first use. Whether it exists carries meaning, as updatePaths treats a
// failed check differently before there is a list, so the getters below test m_pathStorage instead
// of calling this.
QVExportImageDatasource* QVVantorelWindowController::exportPathStorage()
{
    if (!m_pathStorage) {
        m_pathStorage = std::make_unique<QVExportImageDatasource>(QStringList(), *m_env.library);
        m_pathStorage->setDelegate(this);
    }
    return m_pathStorage.get();
}

QStringList QVVantorelWindowController::imagesPaths() const
{
    return m_pathStorage ? m_pathStorage->paths() : QStringList();
}

QStringList QVVantorelWindowController::imagesPathsWithoutValidation() const
{
    return m_pathStorage ? m_pathStorage->pathsWithoutValidation() : QStringList();
}

// Temporary paths win where there are some; otherwise the validated list serves. firstImageSize
// takes its photo from here, so the window may be sized from a temporary path.
QStringList QVVantorelWindowController::tempAnimationPaths() const
{
    if (!m_pathStorage)
        return {};
    const QStringList temp = m_pathStorage->tempPaths();
    return temp.isEmpty() ? m_pathStorage->paths() : temp;
}

QSizeF QVVantorelWindowController::firstImageSize() const
{
    const QStringList paths = tempAnimationPaths();
    return paths.isEmpty() ? QSizeF() : m_env.library->sizeForImageWithPath(paths.first());
}

// The controller owns the menu, and the bars made by createTitleBar share it. Without a factory it
// is an empty menu.
QMenu* QVVantorelWindowController::titleBarMenu()
{
    if (!m_titleBarMenu)
        m_titleBarMenu.reset(m_env.makeTitleBarMenu ? m_env.makeTitleBarMenu(this) : new QMenu);
    return m_titleBarMenu.get();
}

// The window's own bar, made once. The open screen gets a separate one from createTitleBar,
// because a view can sit in one place at a time.
QVVantorelTopBarView* QVVantorelWindowController::titleBar()
{
    if (!m_titleBar)
        m_titleBar = createTitleBar();
    return m_titleBar;
}

QVVantorelTopBarView* QVVantorelWindowController::createTitleBar()
{
    QVVantorelTopBarView* bar = QVVantorelTopBarView::topBarWithMenu(titleBarMenu());
    bar->setTitle(QVAppBundle().bundleName());
    bar->setImportButtonType(QVUIStyle::importButtonType());
    bar->setDelegate(this);
    return bar;
}

// ---- screens -----------------------------------------------------------------------

QVScreenRef QVVantorelWindowController::createSingleVC()
{
    return m_env.screens.makeSingleScreen ? m_env.screens.makeSingleScreen(m_env.isPluginMode()) : nullptr;
}

// Builds a new screen at each call and connects it, but neither presents it nor changes the mode.
// A missing factory or an unknown mode gives null, which presentViewController accepts as no
// screen.
QVScreenRef QVVantorelWindowController::viewControllerForMode(qint64 mode)
{
    switch (mode) {
    case QVExportViewMode_MultipleView: {
        QVScreenRef gallery = m_env.screens.makeGalleryScreen ? m_env.screens.makeGalleryScreen() : nullptr;
        if (auto* g = as<QVGalleryScreen>(gallery)) {
            g->setDatasource(this);
            g->setDelegate(this);
        }
        return gallery;
    }
    case QVExportViewMode_SingleView: {
        QVScreenRef single = createSingleVC();
        const QStringList paths = imagesPaths();
        if (auto* s = as<QVSingleScreen>(single); s && !paths.isEmpty())
            s->showProcessedImageWithPath(paths.first());
        return single;
    }
    case QVExportViewMode_Open: {
        QVScreenRef open = m_env.screens.makeOpenScreen ? m_env.screens.makeOpenScreen() : nullptr;
        if (auto* o = as<QVOpenScreen>(open)) {
            o->setDelegate(this);
            o->insertTitleBarView(createTitleBar());
        }
        return open;
    }
    default:
        return nullptr;
    }
}

void QVVantorelWindowController::updateForCurrentMode()
{
    updateForMode(m_currentMode, viewControllerForMode(m_currentMode), true);
}

// The mode goes to the window first, since both size updates read it there. A single photo with a
// known size gets a fitted window; without that size the single mode's fixed size is used.
void QVVantorelWindowController::updateForMode(qint64 mode, const QVScreenRef& vc, bool presentOnNextLoop)
{
    m_window->setSizeMode(mode);
    const QSizeF size = firstImageSize();
    if (mode == QVExportViewMode_SingleView && !size.isEmpty())
        m_window->updateWithContentSize(size);
    else
        m_window->updateWithCurrentSizeMode();
    presentViewController(vc, presentOnNextLoop);
}

// The step holds the new screen by strong reference until it has run. Presenting the current
// screen again keeps its view in place, and a null screen clears the container.
void QVVantorelWindowController::presentViewController(const QVScreenRef& vc, bool presentOnNextLoop)
{
    QPointer<QVVantorelWindowController> self(this);
    auto step = [self, vc] {
        if (!self)
            return;
        QVLayerView* container = self->contentContainer();
        if (self->m_currentVC && self->m_currentVC != vc && self->m_currentVC->isViewLoaded())
            self->m_currentVC->view()->removeFromSuperview();
        if (vc && vc->view()->superview() != container)
            QVEmbedInContainer(vc->view(), container);
        // Assigned before the announcement, which reads m_currentVC. Dropping the old reference
        // here may destroy the previous screen, so its view has already been taken out.
        self->m_currentVC = vc;
        self->notifyScreenAppeared();
    };
    if (presentOnNextLoop)
        m_env.dispatchAsync(step);
    else
        step();
}

void QVVantorelWindowController::changeMode()
{
    // Pending photos count too: a gallery still validating stays a gallery.
    const qint64 mode = QVViewModeFromPathsCount(imagesPaths().size() + imagesPathsWithoutValidation().size());
    // A gallery that stays a gallery keeps its screen and is just updated. Other results, single
    // to single included, build a new screen and size the window again.
    if (mode == QVExportViewMode_MultipleView && m_currentMode == QVExportViewMode_MultipleView) {
        if (auto* gallery = current<QVGalleryScreen>())
            gallery->update();
        return;
    }
    m_currentMode = mode;
    updateForCurrentMode();
}

// Runs after list changes and after background checks, so it must cope with states in between. It
// follows photos that have gone away; growing into the gallery is left to changeMode and the
// transitions.
void QVVantorelWindowController::checkMode()
{
    if (m_currentMode == QVExportViewMode_SingleView || m_transitionRunning) {
        // A lone photo that passed the check but cannot be decoded leaves the
        // list: the open screen comes back, as for a photo refused at once.
        // Decided after the event, so a replacement of the photo has been made.
        QPointer<QVVantorelWindowController> self(this);
        m_env.dispatchAsync([self] {
            if (self)
                self->leaveASingleScreenWithoutItsPhoto();
        });
        return;
    }
    if (m_currentMode != QVExportViewMode_MultipleView || isTransitAnimating())
        return;
    // Pending photos keep the gallery open: it gives way to the open screen when neither kind is
    // left.
    if (imagesPaths().isEmpty() && imagesPathsWithoutValidation().isEmpty()) {
        m_currentMode = QVExportViewMode_Open;
        updateForCurrentMode();
        return;
    }
    // After the current event: a removal the gallery makes itself has then
    // updated its grid, so only photos gone behind its back remain to follow.
    std::weak_ptr<QVViewController> weakGallery = m_currentVC;
    m_env.dispatchAsync([weakGallery] {
        if (auto* gallery = dynamic_cast<QVGalleryScreen*>(weakGallery.lock().get()))
            gallery->followRemovedPhotos();
    });
}

void QVVantorelWindowController::leaveASingleScreenWithoutItsPhoto()
{
    // The photo may fail while the open screen still changes into this one.
    if (deferIfTransitionRunning([this] { leaveASingleScreenWithoutItsPhoto(); }))
        return;
    // Everything is tested again, because this runs later than the event that asked for it. A
    // running export, a pending photo or plugin mode keeps the single screen.
    if (m_currentMode == QVExportViewMode_SingleView && !isTransitAnimating() && !m_env.isPluginMode()
        && currentExportState() == 0 && imagesPaths().isEmpty() && imagesPathsWithoutValidation().isEmpty()) {
        m_currentMode = QVExportViewMode_Open;
        updateForCurrentMode();
    }
}

void QVVantorelWindowController::exportImagePathsDidChange(QVExportImageDatasource*) { checkMode(); }

// ---- transitions -------------------------------------------------------------------

bool QVVantorelWindowController::deferIfTransitionRunning(std::function<void()> command)
{
    // True tells the caller to return at once: its command is queued and will be started from the
    // beginning after the transition.
    if (!m_transitionRunning)
        return false;
    m_deferred.push_back(std::move(command));
    return true;
}

void QVVantorelWindowController::endTransition()
{
    // The flag falls now but the queue runs through dispatchAsync, so a caller may still present
    // its screen after this call, as the drop on a single photo does.
    m_transitionRunning = false;
    if (m_deferred.empty())
        return;
    QPointer<QVVantorelWindowController> self(this);
    m_env.dispatchAsync([self] {
        if (self)
            self->flushDeferred();
    });
}

void QVVantorelWindowController::flushDeferred()
{
    // Stops as soon as a command starts a transition; of three queued commands, the first of which
    // does so, two stay for the next endTransition.
    while (!m_deferred.empty() && !m_transitionRunning) {
        // Taken out of the queue before it runs, because the command may queue another and so move
        // the vector's elements.
        std::function<void()> command = std::move(m_deferred.front());
        m_deferred.erase(m_deferred.begin());
        command();
    }
}

// The completion passed in has to reach endTransition, as the one made in
// handleTransitionFromOpenViewWithPaths does; otherwise the commands queued meanwhile would go on
// waiting.
void QVVantorelWindowController::transitFrom(qint64 from, qint64 to, QVTransitionCoordinating::Completion completion)
{
    m_animationHelper = m_env.coordinator(QVExportTransitionMake(from, to), *this, nullptr);
    beginTransition();
    // Held here too: the completion may drop the controller's reference.
    std::shared_ptr<QVTransitionCoordinating> helper = m_animationHelper;
    helper->animateTransition(std::move(completion));
}

// ---- synchronous and background validation -----------------------------------------

void QVVantorelWindowController::hideWindowAndCancelPlugin()
{
    m_window->orderOut();
    if (m_env.cancelPlugin)
        m_env.cancelPlugin();
}

void QVVantorelWindowController::onAddedValidPaths(const QStringList& valid)
{
    if (m_env.trackImageLoad)
        m_env.trackImageLoad(valid);
}

// Checks the files before returning and gives back the accepted ones, or nothing when none passed.
// The list may already change during the check, since accepted photos reach an open gallery one by
// one.
std::optional<QStringList> QVVantorelWindowController::updatePaths(const QStringList& paths)
{
    // Cleared first, or a start over from before would stop this check at its first file.
    m_isStartOver = false;
    if (m_env.playDropSounds)
        m_env.playDropSounds();
    QPointer<QVVantorelWindowController> self(this);
    // Noted before the check, because the callback can create the storage through
    // exportPathStorage.
    const bool hadList = m_pathStorage != nullptr;
    const std::optional<QStringList> valid = QVExportImageDatasource::validateFilenames(
        *m_env.library, paths, [self](const QString& path, bool isValid, bool* stop) {
            if (!self)
                return;
            *stop = self->m_isStartOver;
            if (isValid && self->current<QVGalleryScreen>()) {
                self->exportPathStorage()->upatePaths({path}, true);
                QVScreenRef gallery = self->m_currentVC;
                self->m_env.dispatchAsync([gallery] {
                    if (auto* g = dynamic_cast<QVGalleryScreen*>(gallery.get()))
                        g->update();
                });
            }
        });
    if (!self)
        return std::nullopt;
    // With no result and no earlier list there is nothing to tidy, so the shared ending is
    // skipped. In plugin mode the window is hidden and the plugin cancelled.
    if (!valid && !hadList) {
        if (m_env.isPluginMode())
            hideWindowAndCancelPlugin();
        return std::nullopt;
    }
    finishValidation(paths, valid, true);
    if (valid && !valid->isEmpty())
        return valid;
    return std::nullopt;
}

void QVVantorelWindowController::finishValidation(const QStringList& handed, const std::optional<QStringList>& valid,
                                                  bool addValid)
{
    // The handed paths leave the pending list whether they passed or not; accepted ones are then
    // added as validated photos. Without this, refused files would go on counting in changeMode.
    exportPathStorage()->removePathsWithoutValidation(handed);
    if (valid && !valid->isEmpty()) {
        // False while a photo is being replaced: the accepted one must not join the old list,
        // which waitAnimationsThenHandleTransitionFromSingleViewWithPaths rebuilds.
        if (addValid) {
            exportPathStorage()->addPaths(*valid);
            onAddedValidPaths(*valid);
            if (m_env.setExported)
                m_env.setExported(false);
        }
        return;
    }
    if (m_env.isPluginMode())
        hideWindowAndCancelPlugin();
}

void QVVantorelWindowController::updatePathsAndChangeMode(const QStringList& paths)
{
    updatePaths(paths);
    changeMode();
}

void QVVantorelWindowController::updatePaths(const QStringList& paths, const QVScreenRef& gallery,
                                             AsyncCompletion completion, bool addValid)
{
    // Of five paths handed over with four left to check, three accepted ones mean a rejection, as
    // 3 differs from 4. The fifth does not count as rejected, yet finishValidation gets all five
    // so that none stays pending.
    const QStringList toCheck = m_env.library->pathWithoutAddedPaths(paths);
    const qsizetype n = toCheck.size();
    const quint64 session = m_session;
    QPointer<QVVantorelWindowController> self(this);
    std::weak_ptr<QVGalleryReloading> reloading = std::dynamic_pointer_cast<QVGalleryReloading>(gallery);
    m_env.library->validatePaths(toCheck, reloading, [self, session, paths, n, completion, addValid](const QStringList& valid) {
        // Moves the answer to the main thread before it touches the list, the screens or the
        // window.
        QVDispatchOnMainThread([self, session, paths, n, completion, addValid, valid] {
            // A start over since the request began: its result belongs to no list.
            if (!self || self->m_session != session)
                return;
            const bool someRejected = valid.size() != n;
            // The list is settled before the completion runs, so the completion can rely on
            // imagesPaths.
            self->finishValidation(paths, valid, addValid);
            if (completion)
                completion(valid, someRejected);
            // A gallery whose every photo was refused has nothing to show.
            self->checkMode();
        });
    });
}

// ---- roads in ----------------------------------------------------------------------

qint64 QVVantorelWindowController::currentExportState() const
{
    // 0 stands for idle, and a screen that cannot export counts as idle too.
    auto* exportable = current<QVExportableController>();
    return exportable ? exportable->exportState() : 0;
}

// The road is kept with the paths, because a released hand-over starts again at its own entry
// point.
bool QVVantorelWindowController::holdIfExportBusy(Road road, const QStringList& paths)
{
    if (currentExportState() == 0)
        return false;
    QVLogDebug("export panel busy: %lld photo(s) wait for it", qlonglong(paths.size()));
    m_held.push_back({road, paths});
    return true;
}

void QVVantorelWindowController::releaseHeldHandOvers()
{
    // The state is asked again here, since the notification's value need not be that of the
    // current screen.
    if (m_held.empty() || currentExportState() != 0)
        return;
    // Emptied before anything is sent on: a hand-over that finds the panel busy again goes into
    // m_held, not into the list being walked.
    std::vector<HeldHandOver> held = std::exchange(m_held, {});
    QPointer<QVVantorelWindowController> self(this);
    for (HeldHandOver& h : held)
        m_env.dispatchAsync([self, h] {
            if (!self)
                return;
            if (h.road == Road::Add)
                self->addImagesAtPaths(h.paths);
            else
                self->simulateDrop(h.paths);
        });
}

// Two gates come first, the running transition and then the busy export panel. Either one makes
// the whole call repeat later, and the paths then pass both gates again.
void QVVantorelWindowController::addImagesAtPaths(const QStringList& paths)
{
    QVLogInfo("main window received %lld file(s): %s", qlonglong(paths.size()), qPrintable(paths.join(", ")));
    QPointer<QVVantorelWindowController> self(this);
    if (deferIfTransitionRunning([self, paths] {
            if (self)
                self->addImagesAtPaths(paths);
        }))
        return;
    if (holdIfExportBusy(Road::Add, paths))
        return;
    updatePathsAndChangeMode(paths);
}

void QVVantorelWindowController::simulateDrop(const QStringList& paths)
{
    QVLogInfo("main window received %lld file(s): %s", qlonglong(paths.size()), qPrintable(paths.join(", ")));
    QPointer<QVVantorelWindowController> self(this);
    if (deferIfTransitionRunning([self, paths] {
            if (self)
                self->simulateDrop(paths);
        }))
        return;
    if (holdIfExportBusy(Road::Drop, paths))
        return;
    // The drop is played as a drag: entry first, then the drop as its completion. A single photo
    // in plugin mode does not call the completion, so the files are ignored there.
    handleDraggingEntered(paths, [self, paths] {
        if (self)
            self->processDroppedImagePaths(paths);
    });
}

void QVVantorelWindowController::addFilesViaOpenPanel()
{
    QPointer<QVVantorelWindowController> self(this);
    if (deferIfTransitionRunning([self] {
            if (self)
                self->addFilesViaOpenPanel();
        }))
        return;
    // Mode and screen are both tested, since the mode changes first and the old open screen may
    // still be up.
    if (auto* open = current<QVOpenScreen>(); open && m_currentMode == QVExportViewMode_Open)
        open->showAndHandleChooseFilesPanel();
    else
        openFiles();
}

void QVVantorelWindowController::onOpenFilesMenuItem(QObject*) { openFiles(); }
void QVVantorelWindowController::didClickImportMoreButton(QVVantorelTopBarView*) { openFiles(); }

void QVVantorelWindowController::openFiles()
{
    QPointer<QVVantorelWindowController> self(this);
    if (deferIfTransitionRunning([self] {
            if (self)
                self->openFiles();
        }))
        return;
    // The dimmed screen is remembered, as another may be current when the panel closes; the
    // overlay comes off that one, on a cancel too.
    QVScreenRef dimmed = m_currentVC;
    if (auto* overlay = as<QVOverlayable>(dimmed))
        overlay->showOverlay(true);
    std::weak_ptr<QVViewController> weakDimmed = dimmed;
    m_env.chooseFiles([self, weakDimmed](const std::optional<QStringList>& paths) {
        if (auto* overlay = dynamic_cast<QVOverlayable*>(weakDimmed.lock().get()))
            overlay->showOverlay(false);
        if (!self || !paths || paths->isEmpty())
            return;
        // The road follows the screen, not the validated count: a gallery
        // still checking its first photos has none validated yet.
        if (self->m_currentMode == QVExportViewMode_Open) {
            const QStringList chosen = *paths;
            self->m_env.dispatchAfter(kOpenPanelDelay, [self, chosen] {
                if (self)
                    self->handleTransitionFromOpenViewWithPaths(chosen);
            });
        } else {
            self->updatePathsAndChangeMode(*paths);
        }
    });
}

void QVVantorelWindowController::onOpenSampleImage()
{
    const QStringList samples = m_env.samplePaths ? m_env.samplePaths() : QStringList();
    if (samples.isEmpty())
        return;
    // With three samples a random value of 7 gives 7 % 3 = 1, the second sample. Without a random
    // source the first is used.
    const quint32 index = (m_env.random ? m_env.random() : 0) % quint32(samples.size());
    simulateDrop({samples[index]});
    if (m_env.trackEvent)
        m_env.trackEvent(1, 2);
}

// ---- drag and drop -----------------------------------------------------------------

void QVVantorelWindowController::handleDraggingEntered(const QStringList& paths, std::function<void()> completion)
{
    // The completion is the go-ahead for simulateDrop; a real drag passes none and its drop comes
    // as a separate event. An unknown mode gives no go-ahead.
    switch (m_currentMode) {
    case QVExportViewMode_MultipleView:
        if (completion)
            completion();
        return;
    case QVExportViewMode_SingleView:
        if (m_env.isPluginMode())
            return;
        // The Command key with one file means replace; two files with the key held still lead to
        // the gallery.
        if (m_env.commandKeyHeld && m_env.commandKeyHeld() && paths.size() == 1)
            transitSingleToSingleMode(std::move(completion));
        else
            transitSingleToMultiMode(std::move(completion));
        return;
    case QVExportViewMode_Open:
        // The blur's completion never comes for a file it cannot show (or one it
        // already shows); the drop's own road waits for a blur being applied.
        if (auto* open = current<QVOpenScreen>())
            open->updateBlurredImageWithURL(paths.value(0), {});
        if (completion)
            completion();
        return;
    default:
        return;
    }
}

void QVVantorelWindowController::transitSingleToSingleMode(std::function<void()> completion)
{
    // Read again at the drop, which then replaces the photo instead of adding to it.
    m_commandKeyWasPressedWhileDragging = true;
    if (auto* single = current<QVSingleScreen>())
        single->showBlurredPreview(true);
    if (completion)
        completion();
}

void QVVantorelWindowController::transitSingleToMultiMode(std::function<void()> completion)
{
    if (auto* single = current<QVSingleScreen>())
        single->cancelStateTransition();
    // A coordinator left by a cancelled drag is reused.
    if (!m_animationHelper)
        m_animationHelper = m_env.coordinator(QVExportTransitionMake(1, 2), *this, nullptr);
    // The end of this transition comes from outside: the drop finishes or cancels it, or the exit
    // cancels it, and endTransition follows. The animation's own completion just passes on the
    // go-ahead.
    beginTransition();
    std::shared_ptr<QVTransitionCoordinating> helper = m_animationHelper;
    helper->animateTransition([completion](const QVScreenRef&) {
        if (completion)
            completion();
    });
}

void QVVantorelWindowController::openDragViewDidEnter(const QStringList& paths) { handleDraggingEntered(paths, {}); }

void QVVantorelWindowController::openDragViewDidMoveWhileDragging(const QPointF& location)
{
    if (m_currentMode != QVExportViewMode_Open)
        return;
    if (auto* open = current<QVOpenScreen>())
        open->handleDragDidMoveWhileDragging(location);
}

void QVVantorelWindowController::openDragViewDidExit(const QStringList& paths)
{
    if (m_currentMode == QVExportViewMode_SingleView) {
        if (currentExportState() != 0)
            return;
        // The coordinator is cancelled but kept in m_animationHelper for the next drag to reuse.
        // Commands stay queued until the cancel reports back.
        if (m_animationHelper) {
            QPointer<QVVantorelWindowController> self(this);
            std::shared_ptr<QVTransitionCoordinating> helper = m_animationHelper;
            helper->cancelTransition([self] {
                if (self)
                    self->endTransition();
            });
        }
        if (auto* single = current<QVSingleScreen>())
            single->showBlurredPreview(false);
        m_commandKeyWasPressedWhileDragging = false;
    } else if (m_currentMode == QVExportViewMode_Open) {
        if (auto* open = current<QVOpenScreen>(); open && open->respondsToHandleDragDidExit())
            open->handleDragDidExitWithURLs(paths);
    }
}

void QVVantorelWindowController::openDragViewDidDrop(const QStringList& paths)
{
    if (allStylePackages(paths)) {
        if (m_env.addNewStyles)
            m_env.addNewStyles(paths);
        if (m_currentMode == QVExportViewMode_Open) {
            // Styles do not change the open screen's photos, so the drag ends as an exit, with no
            // files named.
            if (auto* open = current<QVOpenScreen>(); open && open->respondsToHandleDragDidExit())
                open->handleDragDidExitWithURLs({});
        } else if (m_currentMode == QVExportViewMode_SingleView) {
            // The drag's entry began a change of the photo; styles change nothing.
            openDragViewDidExit(paths);
        }
        return;
    }
    processDroppedImagePaths(paths);
}

void QVVantorelWindowController::processDroppedImagePaths(const QStringList& paths)
{
    QVLogDebug("current mode is %s", qPrintable(currentModeString()));
    QPointer<QVVantorelWindowController> self(this);
    switch (m_currentMode) {
    case QVExportViewMode_MultipleView: {
        // Pending paths go in before the update, so the gallery can show them while they are
        // checked. It is updated again just when some were refused, to take those out.
        exportPathStorage()->addPathsWithoutValidation(paths);
        QVScreenRef gallery = m_currentVC;
        if (auto* g = as<QVGalleryScreen>(gallery))
            g->update();
        std::weak_ptr<QVViewController> weakGallery = gallery;
        updatePaths(paths, gallery, [self, weakGallery](const QStringList&, bool someRejected) {
            if (!self || !someRejected)
                return;
            self->m_env.dispatchAsync([weakGallery] {
                if (auto* g = dynamic_cast<QVGalleryScreen*>(weakGallery.lock().get()))
                    g->update();
            });
        });
        return;
    }
    case QVExportViewMode_SingleView: {
        if (m_env.isPluginMode())
            return;
        // Copied now, because the flag may be cleared before the check answers.
        const bool replacing = m_commandKeyWasPressedWhileDragging;
        updatePaths(paths, nullptr, [self, replacing](const QStringList& valid, bool) {
            if (!self)
                return;
            self->m_env.dispatchAsync([self, replacing, valid] {
                if (!self)
                    return;
                if (!valid.isEmpty() && replacing && valid.size() == 1) {
                    self->waitAnimationsThenHandleTransitionFromSingleViewWithPaths(valid);
                    return;
                }
                // One photo on screen and two newly added make three in the list, so the gallery
                // takes over. If the count is still 1, the code goes on to the cancel below.
                if (!valid.isEmpty() && self->imagesPaths().size() != 1) {
                    self->m_currentMode = QVExportViewMode_MultipleView;
                    std::shared_ptr<QVTransitionCoordinating> helper = self->m_animationHelper;
                    // The coordinator's end screen is the one the animation led to, so presenting
                    // it avoids building a second gallery.
                    QVScreenRef endVC = helper ? helper->endVC() : self->viewControllerForMode(2);
                    if (auto* g = as<QVGalleryScreen>(endVC))
                        g->reloadLastCells(valid.size());
                    if (helper)
                        helper->finishTransition();
                    self->m_animationHelper.reset();
                    self->endTransition();
                    self->updateForMode(QVExportViewMode_MultipleView, endVC, false);
                    return;
                }
                // Nothing new to show: the change begun by the drag is taken back, and the queue
                // opens when the cancel reports.
                if (std::shared_ptr<QVTransitionCoordinating> helper = self->m_animationHelper)
                    helper->cancelTransition([self] {
                        if (self)
                            self->endTransition();
                    });
                if (self->m_commandKeyWasPressedWhileDragging) {
                    if (auto* single = self->current<QVSingleScreen>())
                        single->showBlurredPreview(false);
                    self->m_commandKeyWasPressedWhileDragging = false;
                }
            });
        }, !replacing);
        return;
    }
    case QVExportViewMode_Open:
        waitAnimationsThenHandleTransitionFromOpenViewWithPaths(paths);
        return;
    default:
        return;
    }
}

void QVVantorelWindowController::waitAnimationsThenHandleTransitionFromSingleViewWithPaths(const QStringList& validPaths)
{
    m_commandKeyWasPressedWhileDragging = false;
    auto* single = current<QVSingleScreen>();
    if (single)
        single->showBlurredPreview(false);
    // The first check's answer is the new list: the photo was checked once
    // and its load is recorded once.
    m_pathStorage.reset();
    // Makes a fresh storage holding just the new photo, in place of the one reset above.
    // validPaths must not be empty, as first() is taken below.
    exportPathStorage()->addPaths(validPaths);
    onAddedValidPaths(validPaths);
    if (m_env.setExported)
        m_env.setExported(false);
    // The same screen changes its photo, so neither the mode nor m_currentVC moves.
    if (single)
        single->transitToNewSingleViewWithPath(validPaths.first());
}

// ---- from the open screen ----------------------------------------------------------

void QVVantorelWindowController::openViewControllerDidOpenPaths(QVViewController*, const QStringList& paths)
{
    QPointer<QVVantorelWindowController> self(this);
    m_env.dispatchAfter(kOpenPanelDelay, [self, paths] {
        if (self)
            self->waitAnimationsThenHandleTransitionFromOpenViewWithPaths(paths);
    });
}

void QVVantorelWindowController::waitAnimationsThenHandleTransitionFromOpenViewWithPaths(const QStringList& paths)
{
    QPointer<QVVantorelWindowController> self(this);
    auto* open = current<QVOpenScreen>();
    if (!open || m_currentMode != QVExportViewMode_Open) {
        // The screen changed meanwhile: the photos take the current screen's road.
        processDroppedImagePaths(paths);
        return;
    }
    open->waitForBlurredImageApply([self, paths] {
        if (self)
            self->handleTransitionFromOpenViewWithPaths(paths);
    });
}

// One file is checked first, and the transition starts just if it passes. Several files start the
// transition at once as pending photos and are checked in the background.
void QVVantorelWindowController::handleTransitionFromOpenViewWithPaths(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    QPointer<QVVantorelWindowController> self(this);
    if (deferIfTransitionRunning([self, paths] {
            if (self)
                self->handleTransitionFromOpenViewWithPaths(paths);
        }))
        return;
    // Makes the completion for the mode reached. The end screen is presented without delay, so it
    // is current before endTransition lets queued commands run.
    auto finish = [self](qint64 mode) {
        return [self, mode](const QVScreenRef& endVC) {
            if (!self)
                return;
            self->m_currentMode = mode;
            self->presentViewController(endVC, false);
            self->m_window->updateTopControlsVisibility(mode);
            self->m_animationHelper.reset();
            self->endTransition();
        };
    };
    if (paths.size() == 1) {
        if (updatePaths(paths)) {
            // One new photo can still lead to the gallery if the list held others already.
            const qint64 mode = imagesPaths().size() > 1 ? QVExportViewMode_MultipleView : QVExportViewMode_SingleView;
            transitFrom(QVExportViewMode_Open, mode, finish(mode));
        } else if (auto* open = current<QVOpenScreen>()) {
            open->updateBlurredImageWithURL(QString(), {});
        }
        return;
    }
    const qint64 mode = QVExportViewMode_MultipleView;
    // On the list before the coordinator is asked for its end screen, so a gallery reading its
    // photos from this controller finds them.
    exportPathStorage()->addPathsWithoutValidation(paths);
    m_animationHelper = m_env.coordinator(QVExportTransitionMake(QVExportViewMode_Open, mode), *this, nullptr);
    const QVScreenRef endVC = m_animationHelper->endVC();
    beginTransition();
    std::shared_ptr<QVTransitionCoordinating> helper = m_animationHelper;
    helper->animateTransition(finish(mode));
    std::weak_ptr<QVViewController> weakEnd = endVC;
    updatePaths(paths, endVC, [self, weakEnd](const QStringList&, bool someRejected) {
        if (!self || !someRejected)
            return;
        self->m_env.dispatchAsync([weakEnd] {
            if (auto* g = dynamic_cast<QVGalleryScreen*>(weakEnd.lock().get()))
                g->update();
        });
    });
}

// ---- leaving the gallery for one photo ---------------------------------------------

void QVVantorelWindowController::galleryViewControllerDidLeaveASingleImageWithPath(QVViewController*,
                                                                                   const QString& path,
                                                                                   std::function<void()> completion)
{
    // The screen is made here and given its photo before the coordinator receives it, so the
    // animation has the finished target from the start.
    QVScreenRef single = createSingleVC();
    if (auto* s = as<QVSingleScreen>(single))
        s->showProcessedImageWithPath(path, false);
    m_animationHelper = m_env.coordinator(QVExportTransitionMake(2, 1), *this, single);
    beginTransition();
    QPointer<QVVantorelWindowController> self(this);
    std::shared_ptr<QVTransitionCoordinating> helper = m_animationHelper;
    helper->animateTransition([self, completion](const QVScreenRef& endVC) {
        if (self)
            self->galleryLeaveFinished(endVC, completion);
    });
}

void QVVantorelWindowController::galleryLeaveFinished(const QVScreenRef& endVC, std::function<void()> completion)
{
    if (std::shared_ptr<QVTransitionCoordinating> helper = m_animationHelper)
        helper->finishTransition();
    m_currentMode = QVExportViewMode_SingleView;
    // Presented without delay, so the single screen is current when the gallery's completion runs.
    updateForMode(QVExportViewMode_SingleView, endVC, false);
    m_animationHelper.reset();
    endTransition();
    if (completion)
        completion();
    auto* single = as<QVSingleScreen>(endVC);
    if (!single || single->currentState() != 1)
        return;
    std::weak_ptr<QVViewController> weakEnd = endVC;
    // A weak reference across the delay: if the screen has been replaced and destroyed by then,
    // nothing happens.
    m_env.dispatchAfter(kCurtainDelay, [weakEnd] {
        QVScreenRef screen = weakEnd.lock();
        auto* s = dynamic_cast<QVSingleScreen*>(screen.get());
        if (!s)
            return;
        s->performCurtainAnimation([weakEnd](bool) {
            QVScreenRef again = weakEnd.lock();
            // The state is read when the curtain ends, as it may have changed since the test for 1
            // above.
            if (auto* s2 = dynamic_cast<QVSingleScreen*>(again.get()))
                s2->onEndTransitionToState(s2->currentState());
        });
    });
}
