// Start over, the quit question and the menu commands of the main window controller.
#include "window/main/QVVantorelWindowController.h"

#include "core/QVVantorelAlerts.h"
#include "core/interfaces/QVExportServices.h"
#include "core/menus/QVMenuItem.h"
#include "foundation/QVLog.h"
#include "foundation/QVNotificationCenter.h"

#include <QMenu>

// Returns the window to the open screen. deferIfTransitionRunning gets a closure that repeats the
// call; when it answers true, nothing more happens here. Otherwise runStartOver does the work, at
// once or after the export panel has confirmed a cancel.
void QVVantorelWindowController::startOver()
{
    // The retry and the cancel completion may run after the controller is gone, so they hold a
    // QPointer and test it first.
    QPointer<QVVantorelWindowController> self(this);
    if (deferIfTransitionRunning([self] {
            if (self)
                self->startOver();
        }))
        return;
    // A running export ends first, so that nothing is left exporting.
    auto* controllable = current<QVExportViewControllable>();
    QVExportPanelControlling* panel = controllable ? controllable->exportViewController() : nullptr;
    if (panel && panel->currentState() == 1) {
        // Remembers which screen the cancel was meant for. If another screen has become current by
        // the time the completion runs, the start over is dropped rather than applied to that
        // screen.
        std::weak_ptr<QVViewController> screen = m_currentVC;
        panel->cancelExportWithCompletion([self, screen] {
            if (self && self->m_currentVC == screen.lock())
                self->runStartOver();
        });
        return;
    }
    runStartOver();
}

// Resets the session state, then takes one of two ways to the open screen: an animated one from
// the gallery, or an immediate one from everywhere else. Both end in done().
void QVVantorelWindowController::runStartOver()
{
    const qint64 mode = m_currentMode;
    m_isStartOver = true;
    m_startingOver = true;
    ++m_session;
    m_commandKeyWasPressedWhileDragging = false;
    if (m_env.cancelProcessingAndClean)
        m_env.cancelProcessingAndClean();
    m_pathStorage.reset();
    QPointer<QVVantorelWindowController> self(this);

    // Closes the span opened by m_startingOver above. Until it runs, onExportViewStateDidChange
    // adds no export submenus. On the gallery's way it runs from the animation's completion, not
    // before this method returns.
    auto done = [self] {
        if (!self)
            return;
        self->m_startingOver = false;
        // Photos held back by the export the start over ended.
        self->releaseHeldHandOvers();
    };

    // The mode and the screen must both be the gallery's, since the animated way calls
    // prepareToStartOver on that screen. beginTransition and endTransition bracket both steps, the
    // gallery's preparation and the animation.
    if (mode == QVExportViewMode_MultipleView && current<QVGalleryScreen>()) {
        beginTransition();
        current<QVGalleryScreen>()->prepareToStartOver([self, done] {
            if (!self)
                return;
            self->exportPathStorage()->clearPathsWithoutValidation();
            self->m_animationHelper = self->m_env.coordinator(QVExportTransitionMake(2, 0), *self, nullptr);
            // The completion resets m_animationHelper, so this copy keeps the coordinator alive
            // until animateTransition returns, even if the completion runs inside that call.
            std::shared_ptr<QVTransitionCoordinating> helper = self->m_animationHelper;
            helper->animateTransition([self, done](const QVScreenRef& endVC) {
                if (!self)
                    return;
                self->m_currentMode = QVExportViewMode_Open;
                self->presentViewController(endVC, false);
                self->m_animationHelper.reset();
                self->endTransition();
                done();
            });
        });
    } else {
        // The window's size mode and m_currentMode both become Open before the window is updated
        // and the screen presented, so code reached from those two steps already sees the new
        // mode.
        m_animationHelper.reset();
        m_window->setSizeMode(QVExportViewMode_Open);
        m_currentMode = QVExportViewMode_Open;
        m_window->updateWithCurrentSizeMode();
        exportPathStorage()->clear();
        presentViewController(viewControllerForMode(QVExportViewMode_Open), false);
        done();
    }
    // From here on nothing waits for the gallery's animation: dragging is enabled and the submenus
    // go even if the completions above are still to come.
    if (QVDragTarget* drop = dragTarget())
        drop->setDraggingEnabled(true);
    if (!m_env.isPluginMode() && m_env.deleteExportSubmenus)
        m_env.deleteExportSubmenus(titleBarMenu());
}

// Asks the question and carries out the answer. Only Quit gives true; start over and save first
// are acted on here and give false, as a cancel does. Without an askStartOver hook the answer
// counts as Cancel.
bool QVVantorelWindowController::closeSessionsWithAlert(bool showQuitButton, bool showCancelButton)
{
    // Saving is offered until the exported flag is set. With no exported hook it is offered too.
    const bool save = !(m_env.exported && m_env.exported());
    const int answer = m_env.askStartOver ? m_env.askStartOver(showQuitButton, save, showCancelButton)
                                          : int(QVAlertResultCancel);
    // The screen is told before it is left, so this precedes the switch. Save first and Cancel
    // keep the screen and send no such notice.
    if (answer == QVAlertResultQuit || answer == QVAlertResultStartOver)
        if (auto* screen = current<QVWindowScreen>(); screen && screen->respondsToWillPrepareToHideWindow())
            screen->willPrepareToHideWindow();
    switch (answer) {
    case QVAlertResultQuit:
        return true;
    case QVAlertResultStartOver:
        startOver();
        return false;
    case QVAlertResultSaveFirst:
        exportWithExportType(0);
        return false;
    default:
        return false;
    }
}

// Answers true only when no delegate is set and the question, if asked, ended in Quit. Plug-in
// mode asks nothing: it cancels the plug-in run and keeps the window.
bool QVVantorelWindowController::windowShouldClose()
{
    if (m_env.isPluginMode()) {
        if (m_env.cancelPlugin)
            m_env.cancelPlugin();
        return false;
    }
    bool result = true;
    // The question always offers Cancel: closing is never forced on the user.
    if (m_currentMode == QVExportViewMode_SingleView || m_currentMode == QVExportViewMode_MultipleView)
        result = closeSessionsWithAlert(true, true);
    if (!result)
        return false;
    // With a delegate the closing is handed over, hence false even after a Quit. m_closeConfirmed
    // is set before the call so that code run by the delegate can already read it.
    if (m_delegate) {
        m_closeConfirmed = true;
        m_delegate->vantorelWindowControllerWillCloseWindow(this);
        return false;
    }
    return result;
}

// The result can be ignored: start over and save first have already been carried out inside the
// call.
void QVVantorelWindowController::onStartOverMenuItem(QObject*) { closeSessionsWithAlert(false, true); }

void QVVantorelWindowController::clickStartOverInGalleryController(QVViewController*)
{
    closeSessionsWithAlert(false, false);
}

// Unlike the start over commands, this one asks no question.
void QVVantorelWindowController::removeAllItemsInGalleryController(QVViewController*) { startOver(); }

// Removes the export submenus on every notice and adds them back only for state 1. Two such
// notices in a row therefore leave one set, not two.
void QVVantorelWindowController::onExportViewStateDidChange(qint64 state)
{
    if (m_env.deleteExportSubmenus)
        m_env.deleteExportSubmenus(titleBarMenu());
    // Start over removed the submenus for good: a late notice of the screen it
    // left (a cancelled panel settling) must not bring them back.
    if (state != 1 || m_env.isPluginMode() || m_startingOver || m_currentMode == QVExportViewMode_Open)
        return;
    if (m_env.addExportSubmenus)
        m_env.addExportSubmenus(titleBarMenu(), this);
}

void QVVantorelWindowController::exportWithExportType(qint64 exportType)
{
    // A quick preview open over the gallery takes the export in place of the gallery itself. A
    // target without an export panel makes the call do nothing.
    QVViewController* target = m_currentVC.get();
    if (auto* gallery = current<QVGalleryScreen>())
        if (QVViewController* preview = gallery->quickPreviewViewController())
            target = preview;
    auto* controllable = dynamic_cast<QVExportViewControllable*>(target);
    if (QVExportPanelControlling* panel = controllable ? controllable->exportViewController() : nullptr)
        panel->exportAllImagesWithExportType(exportType);
}

void QVVantorelWindowController::onExportMenuItemSelected(QObject* sender)
{
    auto* item = qobject_cast<QVMenuItem*>(sender);
    if (!item || !item->representedObject().canConvert<QVExportMenuItem>() || !current<QVExportViewControllable>())
        return;
    exportWithExportType(item->representedObject().value<QVExportMenuItem>().type);
}

void QVVantorelWindowController::onLanguageMenuItemSelected(QObject* sender)
{
    if (auto* item = qobject_cast<QVMenuItem*>(sender); item && m_env.switchLanguage)
        m_env.switchLanguage(item);
}

void QVVantorelWindowController::onHelpMenuItem(QObject* sender)
{
    if (m_env.handleHelp)
        m_env.handleHelp(qobject_cast<QAction*>(sender));
}

void QVVantorelWindowController::applyPlugin(QObject*)
{
    QVNotificationCenter::defaultCenter().post(kQVApplyPluginNotificationName);
}

// Only posts the notification; windowShouldClose calls the environment's cancelPlugin hook
// instead.
void QVVantorelWindowController::cancelPlugin(QObject*)
{
    QVNotificationCenter::defaultCenter().post(kQVCancelPluginNotificationName);
}

void QVVantorelWindowController::installPlugins()
{
    if (m_env.installPlugins)
        m_env.installPlugins();
}

// The hook gets the number of listed photos to decide by; without a hook every item is enabled.
bool QVVantorelWindowController::validateMenuItem(QAction* item)
{
    return m_env.validateMenuItem ? m_env.validateMenuItem(item, int(imagesPaths().size())) : true;
}

void QVVantorelWindowController::onShowFeedback()
{
    if (m_env.showFeedback)
        m_env.showFeedback();
}

// Moves the sheet down without resizing it. In open mode the screen's top inset is added to the
// fixed offset.
QRectF QVVantorelWindowController::willPositionSheet(const QRectF& proposed) const
{
    double drop = kSheetOffset;
    if (m_currentMode == QVExportViewMode_Open)
        if (auto* open = current<QVOpenScreen>())
            drop += open->contentsEdgeInsetTop();
    return proposed.translated(0, drop);
}
