#pragma once

#include "foundation/QVObserverToken.h"
#include "toolkit/loading/QVLoadingLabelView.h"
#include "toolkit/springmenu/QVSpringMenu.h"
#include "window/QVWindowScreens.h"
#include "window/single/QVSImageViewController.h"

#include "toolkit/images/QVButton.h"
#include "toolkit/images/QVImageView.h"
#include "toolkit/loading/QVLoadingAnimationView.h"
#include "toolkit/text/QVLabel.h"
#include "window/single/QVBoostSpringSlider.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QVExportSingleImageAnimator;
class QVImageProcessingObservation;
class QVSingleImageServices;
class QVStylesViewController;

// The single-image screen: one photo, enhanced. While the preview (image
// type 1, priority 4) is processed it shows the blurred thumbnail with the
// loading dots and phase texts (state 0); then the compare with the curtain
// sweeping the enhanced photo in (state 1); while exporting the blurred photo
// under the panel's progress (state 2). Each state change posts
// "QVExportViewStateDidChange" with the new state. The enhanced photo is
// blended over the original by the photo's boost amount; a change of an
// enhancement switch, of a style or an applied-to-all settings change for the
// photo reprocesses it (deferred while an export runs, so the export's
// full-size work is never cancelled). A failed enhancement says so and offers
// to try again, with export kept locked.
//
// The export subclass adds the export panel (which hosts the boost pill and
// the styles strip) and drives state 2 through updateWithExportState(); it
// answers embedsOwnControls() NO and overrides the hooks below. Without it
// the screen places a pill and a strip of its own in the bottom corners.
// Main thread only; completions from other threads are moved here.
class QVBasicExportSingleImageViewController : public QVSImageViewController,
                                               public QVSingleScreen,
                                               public QVExportableController,
                                               public QVLoadingLabelDataSource,
                                               public QVSpringMenuDelegate {
    Q_OBJECT
public:
    enum State : qint64 { Processing = 0, Processed = 1, Exporting = 2 };
    static inline const QString kFailureMessage = QStringLiteral("This photo could not be enhanced.");
    static constexpr qint64 kPreviewType = 1;
    static constexpr qint64 kPreviewPriority = 4;

    // services: null for the facade's.
    explicit QVBasicExportSingleImageViewController(const QImage& originalImage = QImage(),
                                                    QVSingleImageServices* services = nullptr,
                                                    QObject* parent = nullptr);
    ~QVBasicExportSingleImageViewController() override;

    static QString exportViewControllerStateStringFromState(qint64 state);

    void viewDidLoad() override;
    void viewDidLayout() override;

    // ---- what the window controller asks ----
    qint64 currentState() const override { return m_currentState; }
    void showProcessedImageWithPath(const QString& path, bool animated) override;
    using QVSingleScreen::showProcessedImageWithPath;
    void showBlurredPreview(bool show) override;
    bool isPreviewBlurred() const override { return m_previewBlurred; }
    void cancelStateTransition() override;
    void transitToNewSingleViewWithPath(const QString& path) override;
    void performCurtainAnimation(std::function<void(bool finished)> completion) override;
    void onEndTransitionToState(qint64) override {}
    qint64 exportState() const override { return 0; }

    // ---- state ----
    void updateWithExportState(qint64 state, bool animated = true);
    QString imagePath() const { return m_imagePath; }
    std::shared_ptr<QVExportSingleImageAnimator> curtainAnimator() const { return m_curtainAnimator; }
    // The enhancement failed: the message and the try-again button show.
    bool hasFailed() const { return m_failed; }
    QVLabel* failureLabel() const { return m_failureLabel; }
    QVButton* retryButton() const { return m_retryButton; }
    bool waitsForWindowLayout() const { return m_waitsForWindowLayout; }
    void setWaitsForWindowLayout(bool waits) { m_waitsForWindowLayout = waits; }
    // Set while a state change waits for the host's layout; the host calls it once laid out.
    const std::function<void()>& onWindowDidLayout() const { return m_onWindowDidLayout; }

    // ---- boost ----
    void changeBoostSliderAmount(double amount);
    void onBoostSliderChanged(bool opening);
    void onImageProcessed(const QImage& processed, const QImage& original, const QString& path);
    QImage imagePreviewToSetAsOriginal(const QImage& original, const QString& path);
    void setappCompareImageForLensCorrectionIfNeeded();
    void onAppPresetSettingsChanged();

    // ---- views ----
    QVImageView* blurredPreview();
    QVImageView* fullsizeOriginalImageView();
    QVImageView* fullsizePreviewImageView();
    QVImageView* lensedCorretedImageView() const { return m_lensedView; }
    QVLoadingAnimationView* loadingAnimationView();
    QVLoadingLabelView* loadingLabelView();
    void removeLoadingAnimation();
    void configureLoadingLabelView();
    QVBoostSpringSlider* boostSlider() const { return m_boostSlider; }
    QVStylesViewController* stylesViewController() const { return m_styles.get(); }

    // ---- data sources ----
    QStringList phaseDescriptinosForLoadingLabel(QVLoadingLabelView* label) override;
    QSizeF processingImageSizeForLoadingLabel(QVLoadingLabelView* label) override;
    bool respondsToShouldInvalidateCursor() const override { return true; }
    bool mouseTrackingViewShouldInvalidateCursorCollisingWithOtherTrackers(
        QVMouseEventTrackingView*, const QList<QVMouseEventTrackingView*>& others) override;
    void springMenuWillBeginAnimating(QVSpringMenu* menu) override;

protected:
    // Hooks for the export subclass.
    virtual bool embedsOwnControls() const { return true; }
    virtual void onBeginTransitionToState(qint64) {}
    virtual void updateSliderOffset(double amount);
    virtual QVLayerView* sliderContainer() { return m_boostSlider; }
    virtual QList<QVLayerView*> sliderInactiveViews();
    virtual QList<QVLayerView*> viewsPool();
    virtual void prepareToTransitionWithViewsToShow(QList<QVLayerView*>& viewsToShow,
                                                    QList<QVLayerView*>& viewsToHide, qint64 state);
    QVSingleImageServices& services() const { return *m_services; }
    // Stops waiting for the photo being processed (a cancelled export's screen).
    void stopImageProcessingObservation();

private:
    std::function<void()> prepareTransitionToState(qint64 state, bool animated);
    void createAndSetupCurtainAnimator();
    void startProcessing();
    void onProcessingDelivered(const QString& path, const QImage& original, const QImage& processed);
    void showFailure(bool show);
    void embedOwnControls();
    QList<QVLayerView*> ownControls();

    QVSingleImageServices* m_services;
    qint64 m_currentState = Processing;
    QString m_imagePath;
    // Counts requests: a late blurred thumbnail of an older request is ignored.
    quint64 m_generation = 0;
    bool m_processingPending = false;
    bool m_failed = false;
    bool m_reprocessAfterExport = false;
    bool m_previewBlurred = false;
    bool m_waitsForWindowLayout = false;
    std::function<void()> m_onWindowDidLayout;
    std::shared_ptr<QVExportSingleImageAnimator> m_curtainAnimator;
    std::unique_ptr<QVImageProcessingObservation> m_observation;
    std::vector<QVObserverToken> m_tokens;

    QPointer<QVImageView> m_blurredPreview, m_fullsizeOriginal, m_fullsizePreview, m_lensedView;
    QPointer<QVLoadingAnimationView> m_loadingAnimation;
    QPointer<QVLoadingLabelView> m_loadingLabel;
    QPointer<QVLabel> m_failureLabel;
    QPointer<QVButton> m_retryButton;
    QPointer<QVBoostSpringSlider> m_boostSlider;
    std::unique_ptr<QVStylesViewController> m_styles;
};
