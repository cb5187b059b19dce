#pragma once

#include "export/QVExportManagable.h"
#include "export/panel/QVExportBatchSettingsPresenting.h"
#include "export/panel/QVExportBeginView.h"
#include "export/panel/QVExportEndView.h"
#include "export/panel/QVExportProcessView.h"
#include "toolkit/animators/QVFadeAnimator.h"
#include "window/QVWindowScreens.h"
#include "window/base/QVOverlayedViewController.h"

#include <QPointer>

#include <functional>
#include <memory>

class QVExportViewController;

enum QVExportViewControllerState : quint64 {
    QVExportStateBegin = 0,
    QVExportStateInProgress = 1,
    QVExportStateEnd = 2,
};

// The embedding screen. Focus on: the screen dims itself under the panel.
class QVExportViewControllerDelegate : public QVViewControllerFocusable {
public:
    virtual void exportControllerDidStart(QVExportViewController*) {}
    virtual void exportControllerDidCancel(QVExportViewController*) {}
    virtual void exportControllerDidFinish(QVExportViewController*) {}
    virtual void exportControllerWillChangeExportState(QVExportViewController*, quint64 /*state*/) {}
    virtual void exportControllerDidChangeExportState(QVExportViewController*, quint64 /*state*/) {}
    virtual bool exportControllerShouldShowSlider(QVExportViewController*) { return true; }
};

class QVExportViewControllerDataSource {
public:
    virtual ~QVExportViewControllerDataSource() = default;
    virtual QStringList exportControllerPathsToShare() = 0;
};

// What the panel uses from outside; tests hand in fakes.
struct QVExportPanelServices {
    // 0 the ordinary manager, 3 the preset-driven one.
    std::function<std::unique_ptr<QVExportManagable>(unsigned platform)> makeManager;
    std::function<std::unique_ptr<QVExportBatchSettingsPresenting>()> makeBatchSettings;
    std::function<void(const QStringList& paths)> reveal;
    std::function<void()> playCompleteSound;
    // Makes the in-progress view (clock, defaults and random source of its phase line).
    std::function<QVExportProcessView*()> makeProcessView;
    // What begin views are made with.
    std::function<QVExportBeginPills()> beginPills;

    static QVExportPanelServices& shared();
    static QVExportPanelServices defaults();
};

// The export strip every photo screen carries: state 0 begin (destination
// menu and, on single-image screens, the boost and styles pills), 1 in
// progress, 2 end. It starts exports with its data source's paths, follows
// the managers' reports, cross-fades its state views over 1 s, and posts
// "QVExportStateChangedNotificationName" (object: the new state) right after
// each fade starts. Only the manager that runs the current export is heard:
// reports of a cancelled one are dropped. Main thread only.
class QVExportViewController : public QVViewController,
                               public QVExportProgressUpdatable,
                               public QVExportOptionsViewDelegate,
                               public QVExportBeginViewDelegate,
                               public QVExportEndViewDelegate,
                               public virtual QVExportContainerAnimatable,
                               public QVExportPanelControlling {
    Q_OBJECT
public:
    static inline const QString kFinishViewKey = QStringLiteral("QVGalleryViewControllerExportFinishViewKey");
    static inline const QString kDoneButtonKey = QStringLiteral("QVGalleryViewControllerExportDoneButtonKey");

    explicit QVExportViewController(QVExportPanelServices services = QVExportPanelServices::shared());
    ~QVExportViewController() override;

    void viewDidLoad() override;

    QVExportViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(QVExportViewControllerDelegate* delegate) { m_delegate = delegate; }
    QVExportViewControllerDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(QVExportViewControllerDataSource* dataSource) { m_dataSource = dataSource; }

    void exportImages(const QStringList& paths, unsigned type);
    void exportPhotosToDisk(const QStringList& paths) { exportImages(paths, 0); }
    void exportAllImagesWithExportType(qint64 type) override;
    void updateWithExportState(quint64 state);
    qint64 currentState() const override { return qint64(m_currentState); }
    void cancelExportWithCompletion(std::function<void()> completion) override;
    void setExportControlsEnabled(bool enabled, bool processing);
    void setSliderBoostAmount(double amount);
    void updateExportedItemsCount();
    void reload();
    QVAnimatableViews animatableViews() override;

    QVLayerView* exportBeginView();
    QVExportProcessView* exportInProgressView();
    QVExportEndView* exportEndView();
    void setExportBeginView(QVLayerView* view);
    void setExportInProgressView(QVExportProcessView* view);
    void setExportEndView(QVExportEndView* view);

    QVExportManagable* exportManager() override;
    QVExportManagable* exportManagerBusiness() const { return m_exportManagerBusiness.get(); }
    bool isShowRevealInFinderButton() const { return m_showReveal; }
    QStringList paths() const { return m_paths; }
    bool isBatchSettingsOpen() const { return bool(m_settingsVC); }

    // Subclasses (the plug-in panel) replace these.
    virtual QVLayerView* createBeginView();
    virtual void finishExport();
    void exportActionedBasicViewDidClickActionButton(QVExportActionedBasicView* view) override;
    void cancelExport();
    // Stops the running fade; its hidden views stay and no did-change is told.
    void cancelVisibilityChange();

    // Manager reports.
    void onExportStarted(QVExportManagable* manager) override;
    void updateProgress(unsigned current, unsigned partsCount) override;
    void onExportFinished(QVExportManagable* manager) override;
    void onExportCanceled(QVExportManagable* manager) override;
    void exportOnDiskDialogDidCancel() override;
    void advancedSettingsOptionDidSelectWithImageProperties(const QVariantMap& properties) override;

    // State view callbacks.
    void exportBeginViewDidClickExportMenuItemOfType(QVExportBeginView*, quint64 type) override;
    void exportEndViewDidClickReveal(QVExportEndView*) override;
    bool shouldShowRevealInFinderForExportEndView(QVExportEndView*) override { return m_showReveal; }

    // "2 photos could not be saved: …", empty when every photo was written.
    static QString failureSummary(const QList<QVExportFailure>& failures);

protected:
    void beginExport(const QStringList& paths, unsigned type, QVExportManagable* manager);
    void prepareViewsForExportWithType(unsigned type, quint64 filesCount);
    void setFocus(bool on);
    QStringList pathsToShare() const;
    const QVExportPanelServices& services() const { return m_services; }

private:
    void changeVisibility(const QList<QVLayerView*>& hide, const QList<QVLayerView*>& show,
                          std::function<void()> postHide);
    bool isRunning(QVExportManagable* manager) const { return manager && manager == m_runningManager; }
    void dropStateView(QVLayerView* view);

    QVExportPanelServices m_services;
    std::unique_ptr<QVExportManagable> m_exportManager;
    std::unique_ptr<QVExportManagable> m_exportManagerBusiness;
    std::unique_ptr<QVExportBatchSettingsPresenting> m_settingsVC;
    QVExportManagable* m_runningManager = nullptr;
    QPointer<QVLayerView> m_exportBeginView;
    QPointer<QVExportProcessView> m_exportInProgressView;
    QPointer<QVExportEndView> m_exportEndView;
    QVExportViewControllerDelegate* m_delegate = nullptr;
    QVExportViewControllerDataSource* m_dataSource = nullptr;
    quint64 m_currentState = QVExportStateBegin;
    bool m_showReveal = false;
    QStringList m_paths;
    std::shared_ptr<QVFadeAnimator> m_fade;
};
