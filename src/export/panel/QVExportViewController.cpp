/*
 * Runs the export panel: it swaps three state views (begin, in progress, end) and connects them to
 * the managers that do the exporting. A menu choice goes through exportImages to beginExport,
 * which records the running manager and starts it; the manager's reports then move the panel on,
 * and the action button cancels or finishes according to the current state. There are two
 * managers, an ordinary one and a preset-driven one reached through the batch settings window, and
 * m_runningManager says whose reports count. Views and managers are made on first use, and the
 * outside services come in as replaceable functions.
 */
#include "export/panel/QVExportViewController.h"

#include "core/QVSoundManager.h"
#include "core/QVVantorelHelpers.h"
#include "export/QVExportManagerBusiness.h"
#include "export/QVExportManagerFactory.h"
#include "export/batch/ui/QVBatchSettingsWindowController.h"
#include "export/QVExportType.h"
#include "export/panel/QVFileRevealer.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVLog.h"
#include "foundation/QVNotificationCenter.h"
#include "services/QVSLocalization.h"
#include "toolkit/views/QVViewExtensions.h"
#include "ui/layout/QVLayoutHelpers.h"

#include <QSet>

namespace {
// The EXPORT OPTIONS window, kept until its completion has run.
class BatchSettingsWindow : public QVExportBatchSettingsPresenting {
public:
    void showWithExportProperties(const QVariantMap& properties, Completion completion) override
    {
        // Made the window-controller way, so its content (the presets and
        // their settings) is found and made before the window shows.
        m_window.reset(QVMakeWindowController<QVBatchSettingsWindowController>(false));
        m_window->showWithExportProperties(properties, std::move(completion));
    }

private:
    // Owns the window, so destroying this presenter destroys the window too; the controller
    // therefore puts that off until the completion has returned.
    std::unique_ptr<QVBatchSettingsWindowController> m_window;
};
} // namespace

QVExportPanelServices QVExportPanelServices::defaults()
{
    QVExportPanelServices s;
    s.makeManager = [](unsigned platform) { return QVExportManagerFactory::createForPlatform(platform); };
    s.makeBatchSettings = [] { return std::unique_ptr<QVExportBatchSettingsPresenting>(new BatchSettingsWindow); };
    s.reveal = [](const QStringList& paths) { QVFileRevealer::revealPaths(paths); };
    s.playCompleteSound = [] { QVSoundManager::playCompleteSounds(); };
    s.makeProcessView = [] { return QVMakeView<QVExportProcessView>(); };
    s.beginPills = [] { return QVExportBeginPills::shared(); };
    return s;
}

QVExportPanelServices& QVExportPanelServices::shared()
{
    // Allocated once and not deleted, so it stays usable while other static objects are being
    // destroyed at exit. The constructor takes its services by value, so a change made here does
    // not reach a controller that already exists.
    static auto* services = new QVExportPanelServices(defaults());
    return *services;
}

QVExportViewController::QVExportViewController(QVExportPanelServices services)
    : QVViewController(QStringLiteral("QVExportViewController")), m_services(std::move(services))
{
}

QVExportViewController::~QVExportViewController()
{
    if (m_fade)
        m_fade->cancel();
    // Both managers may have been given this controller as their updater or delegate, so they are
    // detached before it goes.
    for (auto* manager : {m_exportManager.get(), m_exportManagerBusiness.get()})
        if (manager) {
            manager->setProgressUpdater(nullptr);
            manager->setExportOptionDelegate(nullptr);
        }
    // State views outside the panel's view belong to the controller.
    for (QVLayerView* view : {m_exportBeginView.data(), static_cast<QVLayerView*>(m_exportInProgressView.data()),
                              static_cast<QVLayerView*>(m_exportEndView.data())})
        dropStateView(view);
}

void QVExportViewController::dropStateView(QVLayerView* view)
{
    // A view with a superview is left to that superview. Only one outside the tree, such as a
    // state view not on show, has to be deleted here.
    if (view && !view->superview())
        delete view;
}

void QVExportViewController::viewDidLoad()
{
    QVViewController::viewDidLoad();
    view()->setZPosition(1000);
    updateWithExportState(QVExportStateBegin);
}

QStringList QVExportViewController::pathsToShare() const
{
    QStringList paths;
    if (m_dataSource)
        paths += m_dataSource->exportControllerPathsToShare();
    return paths;
}

// ---- state views ------------------------------------------------------------------

QVLayerView* QVExportViewController::createBeginView()
{
    const QStringList paths = pathsToShare();
    // With no paths the begin view is still built for a count of 1. The original path is passed
    // only when there is exactly one, and without a delegate the slider is shown.
    const quint64 count = paths.isEmpty() ? 1 : quint64(paths.size());
    const bool showSlider = !m_delegate || m_delegate->exportControllerShouldShowSlider(this);
    const std::optional<QString> original = paths.size() <= 1 && !paths.isEmpty() ? std::optional(paths.first())
                                                                                   : std::nullopt;
    auto* begin = new QVExportBeginView(count, original, showSlider, m_services.beginPills());
    begin->initialize();
    begin->setDelegate(this);
    return begin;
}

QVLayerView* QVExportViewController::exportBeginView()
{
    // Made on first request, as are the other two state views. The services and setExportBeginView
    // may supply other kinds of view, so the code that uses this one tests its type first.
    if (!m_exportBeginView)
        m_exportBeginView = createBeginView();
    return m_exportBeginView;
}

QVExportProcessView* QVExportViewController::exportInProgressView()
{
    if (!m_exportInProgressView) {
        m_exportInProgressView = m_services.makeProcessView();
        m_exportInProgressView->setDelegate(this);
    }
    return m_exportInProgressView;
}

QVExportEndView* QVExportViewController::exportEndView()
{
    if (!m_exportEndView) {
        m_exportEndView = QVMakeView<QVExportEndView>();
        m_exportEndView->setDelegate(this);
    }
    return m_exportEndView;
}

void QVExportViewController::setExportBeginView(QVLayerView* v)
{
    // Setting the same view again must not delete it, so only a different one causes the old view
    // to be dropped.
    if (v != m_exportBeginView)
        dropStateView(m_exportBeginView);
    m_exportBeginView = v;
}

void QVExportViewController::setExportInProgressView(QVExportProcessView* v)
{
    if (v != m_exportInProgressView)
        dropStateView(m_exportInProgressView);
    m_exportInProgressView = v;
}

void QVExportViewController::setExportEndView(QVExportEndView* v)
{
    if (v != m_exportEndView)
        dropStateView(m_exportEndView);
    m_exportEndView = v;
}

void QVExportViewController::changeVisibility(const QList<QVLayerView*>& hide, const QList<QVLayerView*>& show,
                                              std::function<void()> postHide)
{
    // One fade runs at a time. Views that a cancelled fade left in the tree are not lost:
    // updateWithExportState passes every state view except the shown one in the hide list, so the
    // next fade removes them.
    cancelVisibilityChange();
    for (QVLayerView* v : show) {
        // A view that is still embedded, for example after an interrupted fade, is taken out first
        // so that it is not embedded twice.
        if (v->superview())
            v->removeFromSuperview();
        QVEmbedInContainer(v, view());
    }
    auto fade = QVFadeAnimator::make(show, hide);
    m_fade = fade;
    QPointer<QVExportViewController> self(this);
    // Held weakly, because the animator keeps this completion and a strong pointer would make it
    // own itself.
    std::weak_ptr<QVFadeAnimator> weak = fade;
    const QList<QPointer<QVLayerView>> hidden(hide.begin(), hide.end());
    fade->animateWithDefaultDurationAndCompletion([self, weak, hidden, postHide](bool) {
        if (!self)
            return;
        // A newer fade may have taken the member over by now; this completion clears it only while
        // it still refers to its own animator.
        if (self->m_fade == weak.lock())
            self->m_fade.reset();
        for (const QPointer<QVLayerView>& v : hidden)
            if (v && v->superview())
                v->removeFromSuperview();
        if (postHide)
            postHide();
    });
}

void QVExportViewController::cancelVisibilityChange()
{
    if (m_fade) {
        m_fade->cancel();
        m_fade.reset();
    }
}

// The delegate hears of the change before anything moves and again once the fade has completed.
// The notification does not wait for the fade, so its receivers can run while the old view is
// still visible.
void QVExportViewController::updateWithExportState(quint64 state)
{
    if (m_delegate)
        m_delegate->exportControllerWillChangeExportState(this, state);
    m_currentState = state;
    // The order must match the state numbers, because the state is used as the index. Building the
    // pool also creates any view that does not exist yet.
    QList<QVLayerView*> pool{exportBeginView(), exportInProgressView(), exportEndView()};
    QList<QVLayerView*> show;
    if (state == QVExportStateInProgress)
        exportInProgressView()->prepareForReuse();
    // takeAt removes the chosen view, so what remains in the pool is what gets hidden. A state
    // beyond the end state shows nothing and hides all three views.
    if (state <= QVExportStateEnd)
        show << pool.takeAt(qsizetype(state));
    QPointer<QVExportViewController> self(this);
    changeVisibility(pool, show, [self, state] {
        if (self && self->m_delegate)
            self->m_delegate->exportControllerDidChangeExportState(self, state);
    });
    QVNotificationCenter::defaultCenter().post(kQVExportStateChangedNotificationName, QVariant::fromValue(state));
}

void QVExportViewController::reload()
{
    for (QVLayerView* v : {m_exportBeginView.data(), static_cast<QVLayerView*>(m_exportInProgressView.data()),
                           static_cast<QVLayerView*>(m_exportEndView.data())})
        if (v) {
            v->removeFromSuperview();
            // deleteLater keeps the view alive until control is back in the event loop, so a
            // reload called from one of its own handlers does not destroy it in mid-call.
            v->deleteLater();
        }
    // Cleared before the state is applied again, so that the accessors build new views instead of
    // returning the ones about to be deleted.
    m_exportBeginView.clear();
    m_exportInProgressView.clear();
    m_exportEndView.clear();
    cancelVisibilityChange();
    updateWithExportState(m_currentState);
}

QVAnimatableViews QVExportViewController::animatableViews()
{
    // Views are offered only in the end state; in the others the result is empty.
    if (m_currentState != QVExportStateEnd)
        return {};
    return {{kFinishViewKey, exportEndView()}, {kDoneButtonKey, exportEndView()->actionButton()}};
}

// ---- controls -----------------------------------------------------------------------

void QVExportViewController::setExportControlsEnabled(bool enabled, bool processing)
{
    // With enabled and processing both true, the begin view is translucent and takes no input,
    // while the action buttons of the other two views still work. With enabled false, none of the
    // three takes input, and translucency still follows processing alone.
    QVLayerView* begin = exportBeginView();
    if (auto* v = dynamic_cast<QVView*>(begin))
        v->setUserInteractionEnabled(enabled && !processing);
    if (auto* t = dynamic_cast<QVExportViewControlsTranslucent*>(begin))
        t->setExportControlsTranslucent(processing);
    exportInProgressView()->actionButton()->setUserInteractionEnabled(enabled);
    exportEndView()->actionButton()->setUserInteractionEnabled(enabled);
    if (auto* b = dynamic_cast<QVExportBeginView*>(begin)) {
        const QStringList paths = pathsToShare();
        b->setOriginalImagePath(paths.size() <= 1 && !paths.isEmpty() ? std::optional(paths.first()) : std::nullopt);
    }
}

void QVExportViewController::setSliderBoostAmount(double amount)
{
    if (auto* b = dynamic_cast<QVSliderBoostable*>(exportBeginView()))
        b->setSliderBoostAmount(amount);
}

void QVExportViewController::updateExportedItemsCount()
{
    if (auto* b = dynamic_cast<QVExportBeginView*>(exportBeginView()))
        b->updateExpotedItemsCount(quint64(pathsToShare().size()));
}

void QVExportViewController::setFocus(bool on)
{
    if (m_delegate)
        m_delegate->childViewControllerDidChangeFocus(this, on);
}

// ---- exports ------------------------------------------------------------------------

QVExportManagable* QVExportViewController::exportManager()
{
    // finishExport destroys this manager, so the next export gets a new one. The result is null
    // when the factory makes none, and callers have to check for that.
    if (!m_exportManager) {
        m_exportManager = m_services.makeManager(0);
        if (m_exportManager) {
            m_exportManager->setProgressUpdater(this);
            m_exportManager->setExportOptionDelegate(this);
        }
    }
    return m_exportManager.get();
}

void QVExportViewController::exportImages(const QStringList& paths, unsigned type)
{
    if (type == QVExportTypeDisk) {
        // Kept for the advanced-settings road, which later exports these same paths with a preset.
        m_paths = paths;
        setFocus(true);
    }
    QVExportManagable* manager = exportManager();
    if (!manager) {
        // Gives back the focus taken above, since no export will follow to release it.
        setFocus(false);
        return;
    }
    beginExport(paths, type, manager);
}

void QVExportViewController::exportAllImagesWithExportType(qint64 type)
{
    exportImages(pathsToShare(), unsigned(type));
}

void QVExportViewController::beginExport(const QStringList& paths, unsigned type, QVExportManagable* manager)
{
    prepareViewsForExportWithType(type, quint64(paths.size()));
    // Set before exportWithType, because the manager may report during that call and its reports
    // count only while it is the running one. The paths have to be handed over before the start as
    // well.
    m_runningManager = manager;
    if (manager->respondsToPrepareExportPaths())
        manager->prepareExportPaths(paths);
    manager->exportWithType(type);
}

void QVExportViewController::prepareViewsForExportWithType(unsigned type, quint64 filesCount)
{
    // The upper-case name becomes part of the title's localization key in the process view, so the
    // case matters there.
    const QString name = QVSLocalization::localizedStringForKey(QVExportTypeString(type)).toUpper();
    exportInProgressView()->updateTitleWithServiceType(type, name, filesCount);
    m_showReveal = type == QVExportTypeDisk;
}

void QVExportViewController::exportBeginViewDidClickExportMenuItemOfType(QVExportBeginView*, quint64 type)
{
    if (type == QVExportTypeNone)
        return;
    m_showReveal = false;
    // Read at the click, so the export covers the photos chosen then, even if the selection
    // changes before the queued call runs.
    const QStringList paths = pathsToShare();
    QPointer<QVExportViewController> self(this);
    // After the menu's collapse callback has returned.
    QVDispatchAsyncMain([self, paths, type] {
        if (self)
            self->exportImages(paths, unsigned(type));
    });
}

void QVExportViewController::exportActionedBasicViewDidClickActionButton(QVExportActionedBasicView*)
{
    // The process view and the end view share this handler, so the state decides what the click
    // means. In the begin state it does nothing.
    if (m_currentState == QVExportStateEnd)
        finishExport();
    else if (m_currentState == QVExportStateInProgress)
        cancelExport();
}

void QVExportViewController::cancelExport()
{
    // The manager running this export, ordinary or preset-driven.
    QVExportManagable* running = m_runningManager ? m_runningManager : exportManager();
    // Cleared before cancelProcessing, so that reports the manager sends while stopping find no
    // running export and cannot start a second round of cancelling.
    m_runningManager = nullptr;
    if (running)
        running->cancelProcessing();
    updateWithExportState(QVExportStateBegin);
    exportInProgressView()->prepareForReuse();
    setFocus(false);
    if (m_delegate)
        m_delegate->exportControllerDidCancel(this);
}

void QVExportViewController::finishExport()
{
    updateWithExportState(QVExportStateBegin);
    exportInProgressView()->prepareForReuse();
    setFocus(false);
    // The delegate is told while the ordinary manager still exists; only afterwards is it
    // released.
    if (m_delegate)
        m_delegate->exportControllerDidFinish(this);
    if (m_exportManager) {
        // The pointer does not own the manager, so it must not be left pointing at the one
        // destroyed below. The preset-driven manager is kept for the next run.
        if (m_runningManager == m_exportManager.get())
            m_runningManager = nullptr;
        m_exportManager->setProgressUpdater(nullptr);
        m_exportManager->setExportOptionDelegate(nullptr);
        m_exportManager.reset();
    }
}

void QVExportViewController::cancelExportWithCompletion(std::function<void()> completion)
{
    if (m_currentState == QVExportStateInProgress)
        cancelExport();
    else if (m_currentState == QVExportStateEnd)
        finishExport();
    // Runs in any state, also when there was nothing to stop, so a caller can rely on it to
    // continue.
    if (completion)
        completion();
}

// ---- manager reports ----------------------------------------------------------------

void QVExportViewController::onExportStarted(QVExportManagable* manager)
{
    if (!isRunning(manager))
        return;
    // The paths go in before startAnimation, which looks up the current image to decide whether
    // the dots show. The state change sits in between because it resets the process view, and a
    // reset after the start would undo part of it.
    exportInProgressView()->setImagesPathsToShare(pathsToShare());
    updateWithExportState(QVExportStateInProgress);
    exportInProgressView()->startAnimation();
    if (m_delegate)
        m_delegate->exportControllerDidStart(this);
}

void QVExportViewController::updateProgress(unsigned current, unsigned partsCount)
{
    // Progress that arrives after a cancel is dropped, so it cannot move a bar that has already
    // been reset.
    if (!m_runningManager)
        return;
    // The view compares the part with the bar's previous count.
    QVExportProcessView* process = exportInProgressView();
    process->setCurrentPart(current);
    process->progressView()->setPartsCount(partsCount);
    process->progressView()->setCurrentPart(current);
}

void QVExportViewController::onExportFinished(QVExportManagable* manager)
{
    if (!isRunning(manager))
        return;
    // Set now, while the end view is still hidden, so the summary is ready when that view fades
    // in.
    exportEndView()->setFailureSummary(failureSummary(manager->failures()));
    QPointer<QVExportViewController> self(this);
    exportInProgressView()->progressView()->waitEndAnimationWithCompletion([self, manager] {
        // Checked again because the user can cancel while the bar runs to its end; the end state
        // must not appear then. The manager is used only after this test.
        if (!self || !self->isRunning(manager))
            return;
        if (self->m_services.playCompleteSound)
            self->m_services.playCompleteSound();
        self->exportInProgressView()->stopAnimation();
        self->exportInProgressView()->prepareForReuse();
        self->updateWithExportState(QVExportStateEnd);
        QVLogInfo("export complete: %lld file(s) written",
                  qlonglong(manager->respondsToExportedPaths() ? manager->exportedPaths().size() : 0));
    });
}

void QVExportViewController::onExportCanceled(QVExportManagable* manager)
{
    if (!isRunning(manager))
        return;
    exportInProgressView()->stopAnimation();
    cancelExport();
    exportInProgressView()->prepareForReuse();
}

void QVExportViewController::exportOnDiskDialogDidCancel()
{
    // beginExport has already marked the manager as running, but with the dialog cancelled there
    // is no export for it to report on.
    m_runningManager = nullptr;
    // The advanced-settings road closes the save panel too; the options window keeps the dim.
    if (!m_settingsVC)
        setFocus(false);
}

void QVExportViewController::exportEndViewDidClickReveal(QVExportEndView*)
{
    QStringList paths;
    bool any = false;
    if (m_exportManager && m_exportManager->respondsToExportedPaths()) {
        paths = m_exportManager->exportedPaths();
        any = true;
    }
    // The ordinary manager comes first. After a preset-driven export it may exist without any
    // written files, and the other manager's paths are used then.
    if (paths.isEmpty() && m_exportManagerBusiness && m_exportManagerBusiness->respondsToExportedPaths()) {
        paths = m_exportManagerBusiness->exportedPaths();
        any = true;
    }
    if (any && !paths.isEmpty() && m_services.reveal)
        m_services.reveal(paths);
}

// ---- the advanced-settings road ------------------------------------------------------

void QVExportViewController::advancedSettingsOptionDidSelectWithImageProperties(const QVariantMap& properties)
{
    // One settings window at a time: while the first is open, or waiting to be released, a further
    // request is ignored.
    if (m_settingsVC)
        return;
    m_settingsVC = m_services.makeBatchSettings ? m_services.makeBatchSettings() : nullptr;
    if (!m_settingsVC)
        return;
    setFocus(true);
    QPointer<QVExportViewController> self(this);
    m_settingsVC->showWithExportProperties(properties, [self](std::shared_ptr<QVBatchPreset> preset) {
        if (!self)
            return;
        // The window is released once its completion has returned.
        QVDispatchAsyncMain([self] {
            if (self)
                self->m_settingsVC.reset();
        });
        // No preset means that the window ended without a choice, so the focus is given back and
        // no export starts.
        if (!preset) {
            self->setFocus(false);
            return;
        }
        // Queued behind the release above, so the window is gone before the export begins. The
        // captured pointer keeps the preset alive until then.
        QVDispatchAsyncMain([self, preset] {
            if (!self)
                return;
            if (!self->m_exportManagerBusiness) {
                // Made for the first preset export and then reused, with the new preset set on it
                // each time.
                self->m_exportManagerBusiness = self->m_services.makeManager(3);
                if (!self->m_exportManagerBusiness) {
                    self->setFocus(false);
                    return;
                }
                self->m_exportManagerBusiness->setProgressUpdater(self);
            }
            QVExportManagable* manager = self->m_exportManagerBusiness.get();
            // The interface is tried first, so a manager from replaced services can take a preset
            // without being a QVExportManagerBusiness.
            if (auto* settable = dynamic_cast<QVExportPresetSettable*>(manager))
                settable->setPreset(preset);
            else if (auto* business = dynamic_cast<QVExportManagerBusiness*>(manager))
                business->setPreset(preset);
            self->beginExport(self->m_paths, QVExportTypeDisk, self->m_exportManagerBusiness.get());
            // Cleared only now, because beginExport received the list by reference.
            self->m_paths.clear();
        });
    });
}

// Three failures with the reasons A, B and A give "3 photos could not be saved: A; B" in the
// untranslated text: the count covers every failure, while each reason is listed once, in the
// order first met. No failures give an empty string.
QString QVExportViewController::failureSummary(const QList<QVExportFailure>& failures)
{
    if (failures.isEmpty())
        return {};
    QStringList reasons;
    for (const QVExportFailure& f : failures)
        if (!reasons.contains(f.reason))
            reasons << f.reason;
    const QString count = failures.size() == 1 ? QVSLocalization::localizedStringForKey("1 photo could not be saved")
                                               : QVSLocalization::localizedStringForKey("%1 photos could not be saved")
                                                     .arg(failures.size());
    return count + ": " + reasons.join("; ");
}
