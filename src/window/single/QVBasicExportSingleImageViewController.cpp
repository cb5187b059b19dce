/*
 * Shows one photo at a time and moves the screen between the processing, processed and exporting
 * states. A request uses a processed image that is already there or starts the processing and
 * waits for its delivery; both routes lead to updateWithExportState(), which changes the visible
 * layers and then runs the curtain animation. A generation number, raised by each request, lets
 * late callbacks of an earlier request be dropped. Notices about boost, styles and settings are
 * moved to the main thread first, and changed settings discard the processed images and request
 * the photo again.
 */
#include "window/single/QVBasicExportSingleImageViewController.h"

#include "core/QVApp.h"
#include "foundation/QVDispatchGroup.h"
#include "foundation/QVGeometry.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVLog.h"
#include "foundation/QVNotificationCenter.h"
#include "library/observation/ImageProcessingObservation.h"
#include "library/styles/QVStylesManager.h"
#include "services/QVSLocalization.h"
#include "toolkit/animators/QVFadeAnimation.h"
#include "toolkit/images/QVButton.h"
#include "toolkit/images/QVImageView.h"
#include "toolkit/loading/QVLoadingAnimationView.h"
#include "toolkit/text/QVLabel.h"
#include "ui/layout/QVLayoutHelpers.h"
#include "ui/window/QVWindow.h"
#include "window/single/QVBoostSpringSlider.h"
#include "window/single/QVExportSingleImageAnimator.h"
#include "window/single/QVSingleImageServices.h"
#include "window/styles/QVStylesViewController.h"

#include <QFileInfo>

// Null services stand for the shared facade, so the rest of the class uses m_services without a
// check.
QVBasicExportSingleImageViewController::QVBasicExportSingleImageViewController(const QImage& originalImage,
                                                                               QVSingleImageServices* services,
                                                                               QObject* parent)
    : QVSImageViewController(originalImage, parent),
      m_services(services ? services : &QVSingleImageServices::facade())
{
}

QVBasicExportSingleImageViewController::~QVBasicExportSingleImageViewController()
{
    // The curtain animation is stopped first, while the views it works on still exist.
    if (m_curtainAnimator)
        m_curtainAnimator->cancel();
    m_tokens.clear();
    if (m_observation)
        m_observation->stopImageProcessingObservation();
    // Views made on demand belong to the tree they are in; those in none
    // (the full-size pair between two boost drags, a loading animation
    // taken down) are ours.
    QList<QPointer<QVLayerView>> made;
    // Weak pointers are needed because the entries can be nested: the loading label, for example,
    // is placed inside the loading animation and may be destroyed with it.
    for (QVLayerView* v : std::initializer_list<QVLayerView*>{m_blurredPreview, m_fullsizeOriginal, m_fullsizePreview,
                                                               m_lensedView, m_loadingAnimation, m_loadingLabel,
                                                               m_failureLabel, m_retryButton, m_boostSlider})
        made << v;
    // Deleting one may take others (its subviews) with it.
    for (const QPointer<QVLayerView>& v : made)
        if (v && !v->superview() && !v->scene())
            delete v.data();
}

void QVBasicExportSingleImageViewController::stopImageProcessingObservation()
{
    // There is no observation before the first photo that needed processing. This ends the
    // watching only; the processing itself is not cancelled here.
    if (m_observation)
        m_observation->stopImageProcessingObservation();
}

QString QVBasicExportSingleImageViewController::exportViewControllerStateStringFromState(qint64 state)
{
    switch (state) {
    case Processing: return QStringLiteral("QVExportImageViewControllerState_Processing");
    case Processed: return QStringLiteral("QVExportImageViewControllerState_Processed");
    case Exporting: return QStringLiteral("QVExportImageViewControllerState_Exporting");
    default: return QString();
    }
}

void QVBasicExportSingleImageViewController::viewDidLoad()
{
    QVSImageViewController::viewDidLoad();
    // Drawn 8 percent larger around its centre: at a width of 1000 the image reaches 40 beyond
    // each side.
    blurredPreview()->scaleCentered(1.08);
    QVNotificationCenter* center = m_services->notificationCenter();
    // The services may bring their own centre. The posts further down make the same choice, so
    // that what this screen posts also reaches the observers registered here.
    QVNotificationCenter& c = center ? *center : QVNotificationCenter::defaultCenter();
    // For handlers that need nothing from the notice. The screen may be gone by the time the main
    // thread gets to the block, hence the weak pointer.
    auto onMain = [this](std::function<void(QVBasicExportSingleImageViewController*)> f) {
        QPointer<QVBasicExportSingleImageViewController> self(this);
        return [self, f](const QVNotification& n) {
            QVDispatchOnMainThread([self, f, n] {
                if (self)
                    f(self);
                (void)n;
            });
        };
    };
    m_tokens.push_back(c.addObserver(QVBoostSpringSlider::kDidChangeShowState, QVariant(), this, [this](const QVNotification& n) {
        QPointer<QVBasicExportSingleImageViewController> self(this);
        // The value is read out before the switch to the main thread, so that only a plain bool
        // has to travel.
        const bool opening = n.object.toBool();
        QVDispatchOnMainThread([self, opening] {
            if (self)
                self->onBoostSliderChanged(opening);
        });
    }));
    m_tokens.push_back(c.addObserver(QVBoostSpringSlider::kDidChangeAmount, QVariant(), this, [this](const QVNotification& n) {
        QPointer<QVBasicExportSingleImageViewController> self(this);
        const double amount = n.object.toDouble();
        QVDispatchOnMainThread([self, amount] {
            if (self)
                self->changeBoostSliderAmount(amount);
        });
    }));
    for (const QString& name : {kQVAppMenuSettingsDidChange, QVStylesManager::kStyleDidChangeNotification})
        m_tokens.push_back(c.addObserver(name, QVariant(), this,
                                  onMain([](QVBasicExportSingleImageViewController* s) { s->onAppPresetSettingsChanged(); })));
    // If the list of paths holds the current photo, it is processed again with the new settings.
    // Otherwise its picture stays on the screen and only cleanAt() is called for it.
    m_tokens.push_back(c.addObserver(kQVApplySettingsToAll, QVariant(), this, [this](const QVNotification& n) {
        QPointer<QVBasicExportSingleImageViewController> self(this);
        const QStringList paths = n.userInfo.value(QStringLiteral("imagesPaths")).toStringList();
        QVDispatchOnMainThread([self, paths] {
            if (!self)
                return;
            if (paths.contains(self->m_imagePath))
                self->onAppPresetSettingsChanged();
            else
                self->m_services->cleanAt(self->m_imagePath, {0});
        });
    }));
    if (embedsOwnControls())
        embedOwnControls();
}

void QVBasicExportSingleImageViewController::embedOwnControls()
{
    // Screens that do not embed controls keep m_boostSlider and m_styles null, which is why both
    // are tested before each use. Being the pill's delegate is what brings
    // springMenuWillBeginAnimating() here.
    auto* pill = QVMakeView<QVBoostSpringSlider>();
    pill->setMaxScaleValue(100);
    pill->setDelegate(this);
    view()->addSubview(pill);
    m_boostSlider = pill;
    m_styles = std::make_unique<QVStylesViewController>();
    view()->addSubview(m_styles->view());
}

void QVBasicExportSingleImageViewController::viewDidLayout()
{
    QVSImageViewController::viewDidLayout();
    const QRectF b = view()->bounds();
    if (m_boostSlider) {
        // 11 points from the trailing and bottom edges; room for the styles strip on the other side.
        const double room = std::max(44.0, b.width() - 22 - 300 - 11);
        // An open or moving pill keeps its width, so that a layout pass does not disturb it.
        if (!m_boostSlider->isAnimating() && !m_boostSlider->isExpanded())
            m_boostSlider->setExpandedWidth(std::min(room, QVBoostSpringSlider::kDefaultExpandedWidth));
        // Before its first frame the pill has no size and counts as 44 by 44. At a width of 800 it
        // then starts at 745 and the strip at 11; from right to left the pill starts at 11 and the
        // strip at 489.
        const QSizeF s = m_boostSlider->frame().size().isEmpty() ? QSizeF(44, 44) : m_boostSlider->frame().size();
        const bool rtl = isRightToLeft();
        const double x = rtl ? 11 : b.width() - 11 - s.width();
        if (!m_boostSlider->isAnimating())
            m_boostSlider->setFrame(QRectF(x, b.height() - 11 - 44, s.width(), 44));
    }
    if (m_styles) {
        const double x = isRightToLeft() ? b.width() - 11 - 300 : 11;
        m_styles->view()->setFrame(QRectF(x, b.height() - 11 - 44, 300, 44));
    }
    // The label and the retry button are made and deleted together, so testing the label covers
    // both.
    if (m_failureLabel) {
        m_failureLabel->setFrame(QRectF(0, b.height() / 2 - 40, b.width(), 30));
        m_retryButton->setFrame(QRectF(b.width() / 2 - 60, b.height() / 2 + 4, 120, 32));
    }
}

// ---- showing a photo --------------------------------------------------------------

void QVBasicExportSingleImageViewController::showProcessedImageWithPath(const QString& path, bool animated)
{
    view();
    m_imagePath = path;
    // A number rather than the path identifies the request, because the same photo can be
    // requested again after a settings change and its older callbacks must not count.
    const quint64 generation = ++m_generation;
    // Removes what an earlier failure left and brings the hidden controls back, whichever route
    // follows.
    showFailure(false);
    if (m_styles)
        m_styles->setOriginalPath(path);
    if (m_boostSlider)
        m_boostSlider->setIsRaw(m_services->isRAW(path));
    QPointer<QVBasicExportSingleImageViewController> self(this);
    // A null image means that there is no result yet and the photo has to be processed.
    const QImage processed = m_services->processedImageAtPath(path, kPreviewType);
    if (!processed.isNull()) {
        QVLogInfo("photo processed: %s", qPrintable(path));
        m_processingPending = false;
        const QImage original = m_services->originalImageAtPath(path, kPreviewType);
        onImageProcessed(processed, original, path);
        updateWithExportState(Processed, animated);
        // The original goes into this view before setappCompareImageForLensCorrectionIfNeeded()
        // runs, since that method takes its picture from here.
        fullsizeOriginalImageView()->setImage(imagePreviewToSetAsOriginal(original, path));
        fullsizePreviewImageView()->setImage(processed);
        // The boost amount is used as the opacity of the processed image: 0.6 shows it at 60
        // percent over the original.
        fullsizePreviewImageView()->setAlphaValue(m_services->boostAmountForImagePath(path));
        updateCompareImage(processed);
        setappCompareImageForLensCorrectionIfNeeded();
        // The blurred image is loaded for a finished photo too, because showBlurredPreview() can
        // ask for it later.
        m_services->loadBlurredImageAtPath(path, [self, generation](const QImage& blurred) {
            QVDispatchOnMainThread([self, generation, blurred] {
                if (self && self->m_generation == generation)
                    self->blurredPreview()->setImage(blurred);
            });
        });
        return;
    }
    // Must be set before the blurred image is requested, as its callback tests it. The screen
    // enters Processing only when that image arrives; if the result comes first, the callback does
    // nothing.
    m_processingPending = true;
    m_services->loadBlurredImageAtPath(path, [self, generation](const QImage& blurred) {
        QVDispatchOnMainThread([self, generation, blurred] {
            // Only while this request still waits: a late blur never hides an enhanced photo.
            if (!self || self->m_generation != generation || !self->m_processingPending)
                return;
            self->blurredPreview()->setImage(blurred);
            self->updateWithExportState(Processing);
        });
    });
    startProcessing();
}

void QVBasicExportSingleImageViewController::startProcessing()
{
    // One observation serves the whole life of the screen and is pointed at a new path for each
    // request.
    if (!m_observation)
        m_observation = std::make_unique<QVImageProcessingObservation>(this, m_services->notificationCenter());
    QPointer<QVBasicExportSingleImageViewController> self(this);
    const quint64 generation = m_generation;
    // The observation starts before the processing is requested, so that a result delivered at
    // once is not missed.
    m_observation->startImageProcessingObservationForPath(
        m_imagePath, kPreviewType, [self, generation](const QString& path, const QImage& original, const QImage& processed) {
            if (self && self->m_generation == generation)
                self->onProcessingDelivered(path, original, processed);
        });
    m_services->processImageAtPath(m_imagePath, kPreviewType, kPreviewPriority);
}

void QVBasicExportSingleImageViewController::onProcessingDelivered(const QString& path, const QImage& original,
                                                                   const QImage& processed)
{
    // Cleared before anything else, failure included, so that a blurred image arriving later
    // cannot take the screen back to Processing.
    m_processingPending = false;
    if (processed.isNull()) {
        QVLogWarning("the photo could not be enhanced: %s", qPrintable(path));
        showFailure(true);
        return;
    }
    QVLogInfo("photo processed: %s", qPrintable(path));
    fullsizeOriginalImageView()->setImage(imagePreviewToSetAsOriginal(original, path));
    fullsizePreviewImageView()->setImage(processed);
    fullsizePreviewImageView()->setAlphaValue(m_services->boostAmountForImagePath(path));
    updateCompareImage(processed);
    onImageProcessed(processed, original, path);
    updateWithExportState(Processed);
    setappCompareImageForLensCorrectionIfNeeded();
}

void QVBasicExportSingleImageViewController::showFailure(bool show)
{
    m_failed = show;
    if (!show) {
        // Runs at the start of each request, with or without an earlier failure, and so undoes the
        // hiding done below.
        for (QVLayerView* control : ownControls())
            control->setHidden(false);
        if (m_failureLabel) {
            m_failureLabel->removeFromSuperview();
            delete m_failureLabel.data();
            m_retryButton->removeFromSuperview();
            delete m_retryButton.data();
        }
        return;
    }
    // No endless loading animation: the photo stays blurred, export stays locked.
    removeLoadingAnimation();
    loadingLabelView()->stopAnimation();
    if (m_currentState != Processing)
        updateWithExportState(Processing, false);
    if (!m_failureLabel) {
        auto* label = QVMakeView<QVLabel>();
        label->setTitle(QVSLocalization::localizedStringForKey(kFailureMessage));
        label->setTitleColor(Qt::white);
        label->setFontName(QStringLiteral("SF UI Display Heavy"));
        label->setFontSize(15);
        label->setBackgroundColor(Qt::transparent);
        auto* retry = QVMakeButton<QVButton>();
        retry->setTitle(QVSLocalization::localizedStringForKey(QStringLiteral("Try Again")));
        retry->setFontName(QStringLiteral("SF UI Display Black"));
        retry->setFontColor(Qt::black);
        retry->setLayerBackgroundColor(Qt::white);
        retry->setLayerCornerRadius(16);
        QPointer<QVBasicExportSingleImageViewController> self(this);
        retry->setAction([self](QVAbstractButton*) {
            // The new request deletes this very button through showFailure(false), so it has to
            // wait until the click has been handled.
            QVDispatchAsyncMain([self] {
                if (self)
                    self->showProcessedImageWithPath(self->m_imagePath, true);
            });
        });
        view()->addSubview(label);
        view()->addSubview(retry);
        for (QVLayerView* control : ownControls())
            control->setHidden(true);
        m_failureLabel = label;
        m_retryButton = retry;
        // The label and the button have no frames yet; viewDidLayout() gives them theirs.
        view()->setNeedsLayout();
    }
}

// ---- states -------------------------------------------------------------------

void QVBasicExportSingleImageViewController::updateWithExportState(qint64 state, bool animated)
{
    QVLogDebug("Will enter export state: %s", qPrintable(exportViewControllerStateStringFromState(state)));
    onBeginTransitionToState(state);
    // This must come before m_currentState changes: it compares the old state with the new one to
    // tell a first result from a refreshed one.
    std::function<void()> curtain = prepareTransitionToState(state, animated);
    // Entering the same state again repeats the transition but posts no notice.
    const bool changed = state != m_currentState;
    m_currentState = state;
    if (changed) {
        QVNotificationCenter* center = m_services->notificationCenter();
        (center ? *center : QVNotificationCenter::defaultCenter()).post(kQVExportViewStateDidChange, state);
    }
    setCurtainEnabled(state == Processed);
    // A settings change during an export was put off by onAppPresetSettingsChanged(). It is taken
    // up on leaving Exporting, and asynchronously, so that this transition is set up completely
    // before another request starts.
    if (changed && state != Exporting && m_reprocessAfterExport) {
        m_reprocessAfterExport = false;
        QPointer<QVBasicExportSingleImageViewController> self(this);
        QVDispatchAsyncMain([self] {
            if (self)
                self->onAppPresetSettingsChanged();
        });
    }

    // The whole pool starts out as views to hide; the hook then moves those the new state needs to
    // the list of views to show.
    QList<QVLayerView*> toHide = viewsPool(), toShow;
    prepareToTransitionWithViewsToShow(toShow, toHide, state);
    if (state == Processing)
        toHide.removeAll(blurredPreview());

    // The curtain may start only when the visibility change is over and, if the screen waits for
    // its window, the window has its frame. Each condition enters the group once and leaves it
    // once; without the wait, the visibility change alone decides.
    auto group = std::make_shared<QVDispatchGroup>();
    // Only the latest transition may wait for the window, so the block of an earlier one is
    // dropped.
    m_onWindowDidLayout = nullptr;
    if (m_waitsForWindowLayout) {
        group->enter();
        QPointer<QVBasicExportSingleImageViewController> self(this);
        m_onWindowDidLayout = [self, group] {
            // Clearing the block destroys this closure: keep what it needs on the stack first.
            const auto keptGroup = group;
            const QPointer<QVBasicExportSingleImageViewController> keptSelf = self;
            if (keptSelf)
                keptSelf->m_onWindowDidLayout = nullptr;
            keptGroup->leave();
        };
    }
    group->enter();
    QPointer<QVBasicExportSingleImageViewController> self(this);
    // Registered after the entries above: an empty group would count as finished and start the
    // curtain at once.
    group->notify([self, curtain] {
        if (self && curtain)
            curtain();
    });
    // The flag makes leaving a one-time step, since the callback and the direct call below share
    // it and a second leave would unbalance the group.
    auto left = std::make_shared<bool>(false);
    auto leave = [group, left] {
        if (!*left) {
            *left = true;
            group->leave();
        }
    };
    // When no change was started, nothing will call back, so the group is left here.
    if (!QVChangeVisibility(this, toHide, toShow, animated, leave))
        leave();
    // The screen's own controls stay above the photo layers and take the mouse only once it is processed.
    for (QVLayerView* control : ownControls()) {
        control->setZPosition(10);
        if (auto* v = qobject_cast<QVView*>(control))
            v->setUserInteractionEnabled(state == Processed);
    }
}

QList<QVLayerView*> QVBasicExportSingleImageViewController::ownControls()
{
    QList<QVLayerView*> controls;
    if (m_styles)
        controls << m_styles->view();
    if (m_boostSlider)
        controls << m_boostSlider;
    return controls;
}

std::function<void()> QVBasicExportSingleImageViewController::prepareTransitionToState(qint64 state, bool animated)
{
    // The preparations for the state run at once. What is returned is the part that has to wait
    // until the views have changed.
    std::function<void()> block;
    QPointer<QVBasicExportSingleImageViewController> self(this);
    if (state == Processing) {
        resetSplitFactor();
        configureLoadingLabelView();
        loadingLabelView()->startAnimation();
        QVEmbedInContainer(loadingAnimationView(), blurredPreview());
    } else if (state == Processed) {
        // Read now, because m_currentState already holds the new state when the block runs.
        const bool wasProcessed = m_currentState == Processed;
        createAndSetupCurtainAnimator();
        if (!wasProcessed)
            loadingLabelView()->showLastPhase();
        // Held weakly so that the block does not keep the animator alive: if a later transition or
        // a cancel has replaced or dropped it, the block does nothing.
        std::weak_ptr<QVExportSingleImageAnimator> animator = m_curtainAnimator;
        block = [self, animator, wasProcessed] {
            auto a = animator.lock();
            if (!self || !a)
                return;
            a->animateWithDefaultDurationAndCompletion([self, wasProcessed](bool finished) {
                if (!self)
                    return;
                self->m_curtainAnimator.reset();
                // A photo that was already processed went through no loading phase, so there is
                // nothing to take down. After an interrupted curtain the label stops, but the
                // loading animation stays.
                if (!wasProcessed) {
                    if (finished)
                        self->removeLoadingAnimation();
                    self->loadingLabelView()->stopAnimation();
                }
                self->onEndTransitionToState(Processed);
            });
        };
    } else if (state == Exporting) {
        block = [self] {
            if (self)
                self->resetSplitFactor();
        };
    }
    // Processing has no closing step, so it gives null whether animated or not.
    return animated ? block : nullptr;
}

// A running curtain is cancelled before it is replaced, so that two animators do not work on the
// same views.
void QVBasicExportSingleImageViewController::createAndSetupCurtainAnimator()
{
    if (m_curtainAnimator)
        m_curtainAnimator->cancel();
    resetSplitFactor();
    m_curtainAnimator = QVExportSingleImageAnimator::make(this);
    m_curtainAnimator->hideCurtainAndDisableConstraints();
}

void QVBasicExportSingleImageViewController::performCurtainAnimation(std::function<void(bool finished)> completion)
{
    createAndSetupCurtainAnimator();
    QPointer<QVBasicExportSingleImageViewController> self(this);
    m_curtainAnimator->animateWithDefaultDurationAndCompletion([self, completion](bool finished) {
        // The completion is called even if the screen is gone by then; only the reset depends on
        // it.
        if (self)
            self->m_curtainAnimator.reset();
        if (completion)
            completion(finished);
    });
}

// Stops the animations only. The generation and the processing are left alone, so a result on its
// way is still accepted.
void QVBasicExportSingleImageViewController::cancelStateTransition()
{
    QVCancelVisibilityChange(this);
    if (m_curtainAnimator) {
        m_curtainAnimator->cancel();
        m_curtainAnimator.reset();
    }
}

void QVBasicExportSingleImageViewController::transitToNewSingleViewWithPath(const QString& path)
{
    // The old photo's transition ends before the new request, so that its curtain does not run
    // over the new photo. The title is set only if the view is in a window.
    cancelStateTransition();
    if (QVWindow* w = view()->window())
        w->setWindowTitle(QFileInfo(path).fileName());
    showProcessedImageWithPath(path, false);
}

void QVBasicExportSingleImageViewController::showBlurredPreview(bool show)
{
    m_previewBlurred = show;
    // The blurred photo is already visible while processing, so only the loading animation over it
    // is switched.
    if (m_currentState == Processing) {
        loadingAnimationView()->setHidden(show);
        return;
    }
    if (show) {
        // Hiding takes the view out of the tree once the fade is over, so it may have to be put
        // back before it can fade in.
        if (!blurredPreview()->superview())
            QVEmbedInContainer(blurredPreview(), view());
        QVSwitchToAlpha(blurredPreview(), 1);
    } else {
        QVHideAndRemoveOnCompletion(blurredPreview());
    }
}

QList<QVLayerView*> QVBasicExportSingleImageViewController::viewsPool() { return {blurredPreview()}; }

void QVBasicExportSingleImageViewController::prepareToTransitionWithViewsToShow(QList<QVLayerView*>& viewsToShow,
                                                                                QList<QVLayerView*>& viewsToHide,
                                                                                qint64 state)
{
    // A blurred preview that is not in the tree yet moves from the hide list to the head of the
    // show list. For Processed it stays among the views to hide.
    if (state != Processed && !blurredPreview()->superview()) {
        viewsToHide.removeAll(blurredPreview());
        viewsToShow.insert(0, blurredPreview());
    }
}

// ---- boost --------------------------------------------------------------------

void QVBasicExportSingleImageViewController::changeBoostSliderAmount(double amount)
{
    // The amount is the opacity of both processed layers, so the full-size view and the compare
    // view show the same blend. It is stored with the photo; before the first photo there is no
    // path to store it under.
    fullsizePreviewImageView()->setAlphaValue(amount);
    compareImageView()->setAlphaValue(amount);
    if (!m_imagePath.isEmpty())
        m_services->updateBoostAmount(amount, m_imagePath);
}

void QVBasicExportSingleImageViewController::updateSliderOffset(double amount)
{
    if (m_boostSlider)
        m_boostSlider->setSliderValue(amount);
}

QList<QVLayerView*> QVBasicExportSingleImageViewController::sliderInactiveViews()
{
    QList<QVLayerView*> views;
    if (m_styles)
        views << m_styles->view();
    return views;
}

void QVBasicExportSingleImageViewController::onBoostSliderChanged(bool opening)
{
    QVImageView* preview = fullsizePreviewImageView();
    QVImageView* original = fullsizeOriginalImageView();
    QVLayerView* container = sliderContainer();
    // The views are taken out first, since a second opening in a row would find them still in
    // place. The preview is added after the original, because it has to lie over it for its
    // opacity to act as the blend.
    if (opening) {
        // The whole photo shows the blend while the amount is being chosen.
        for (QVImageView* v : {original, preview}) {
            v->removeFromSuperview();
            if (container && container->superview() == view())
                view()->addSubview(v, false, container);
            else
                view()->addSubview(v);
            QVPinEdgesToSuperview(v);
        }
        // The opacity is taken over from the compare view on opening and handed back on closing,
        // so that the blend does not jump at either change.
        preview->setAlphaValue(compareImageView()->alphaValue());
        original->setAlphaValue(1);
    } else {
        // The compare view gets the current picture before it is uncovered, as a new result may
        // have arrived while the slider was open.
        if (!preview->image().isNull())
            updateCompareImage(preview->image());
        compareImageView()->setAlphaValue(preview->alphaValue());
        // Out of the tree, the pair belongs to this screen again: the next opening reuses it, or
        // the destructor deletes it.
        preview->removeFromSuperview();
        original->removeFromSuperview();
    }
    for (QVLayerView* v : sliderInactiveViews())
        v->setHidden(opening);
}

// Called before the pill changes, so isExpanded() still gives the old state: a closed pill posts
// true, for opening. The observer made in viewDidLoad() receives the notice and calls
// onBoostSliderChanged().
void QVBasicExportSingleImageViewController::springMenuWillBeginAnimating(QVSpringMenu* menu)
{
    // The pill's owner announces its opening and closing.
    QVNotificationCenter* center = m_services->notificationCenter();
    (center ? *center : QVNotificationCenter::defaultCenter()).post(QVBoostSpringSlider::kDidChangeShowState, !menu->isExpanded());
}

void QVBasicExportSingleImageViewController::onImageProcessed(const QImage& processed, const QImage& original,
                                                              const QString& path)
{
    setProcessedImage(processed);
    setOriginalImage(original);
    const double amount = m_services->boostAmountForImagePath(path);
    // A negative amount leaves the blend and the slider as they are. Otherwise the slider is moved
    // to match the photo's stored amount.
    if (amount >= 0) {
        changeBoostSliderAmount(amount);
        updateSliderOffset(amount);
    }
}

QImage QVBasicExportSingleImageViewController::imagePreviewToSetAsOriginal(const QImage& original, const QString& path)
{
    // Only a RAW photo with automatic lens correction on is replaced by its lensed preview; if
    // that cannot be had, the plain original is used.
    if (m_services->autoLensCorrectionEnabled() && m_services->isRAW(path)) {
        const QImage lensed = m_services->lensedPreviewAtPath(path);
        if (!lensed.isNull())
            return lensed;
    }
    return original;
}

void QVBasicExportSingleImageViewController::setappCompareImageForLensCorrectionIfNeeded()
{
    if (m_services->autoLensCorrectionEnabled() && m_services->isRAW(m_imagePath)) {
        if (!m_lensedView) {
            m_lensedView = QVMakeView<QVImageView>();
            m_lensedView->setTranslatesAutoresizingMaskIntoConstraints(false);
        }
        // The full-size view already holds the picture chosen by imagePreviewToSetAsOriginal(), so
        // both show the same original.
        m_lensedView->setImage(fullsizeOriginalImageView()->image());
        m_lensedView->setContentMode(compareImageView()->contentMode());
        QVLayerView* parent = compareImageView()->superview();
        // Skipped when the view already sits beside the compare view, which keeps the constraints
        // from being added again for each photo. Without a parent there is no place for it yet,
        // and a later call tries again.
        if (parent && m_lensedView->superview() != parent) {
            m_lensedView->removeFromSuperview();
            parent->addSubview(m_lensedView, false, compareImageView());
            for (QVLayoutAttribute a : {QVLayoutAttribute::Left, QVLayoutAttribute::Right, QVLayoutAttribute::Top,
                                        QVLayoutAttribute::Bottom})
                QVLayoutConstraint::constraintWithItem(m_lensedView, a, QVLayoutRelation::Equal, mainViewContainer(), a,
                                                       1, 0)
                    ->setActive(true);
        }
    } else if (m_lensedView) {
        // Reached, for example, when a JPEG follows a RAW photo or the correction was switched
        // off. The view is made anew when it is needed again.
        m_lensedView->removeFromSuperview();
        delete m_lensedView.data();
    }
}

void QVBasicExportSingleImageViewController::onAppPresetSettingsChanged()
{
    if (m_imagePath.isEmpty())
        return;
    // An export's own full-size work is never cancelled: reprocess once it ends.
    if (m_currentState == Exporting) {
        m_reprocessAfterExport = true;
        return;
    }
    if (m_styles) {
        // The chosen style's ring follows the catalogue; later, since the notice may come from an item's own click.
        QPointer<QVBasicExportSingleImageViewController> self(this);
        QVDispatchAsyncMain([self] {
            if (self && self->m_styles)
                self->m_styles->update();
        });
    }
    // Cancelling comes before cleaning, as a job still running could otherwise bring back a result
    // made with the old settings. The request below also raises the generation, so a delivery from
    // before is ignored.
    for (qint64 type : {1, 2})
        m_services->cancelProcessingImageAtPath(m_imagePath, type);
    m_services->cleanProcessedImageAt(m_imagePath, {1, 2});
    showProcessedImageWithPath(m_imagePath, true);
}

// ---- views ----------------------------------------------------------------------

QVImageView* QVBasicExportSingleImageViewController::blurredPreview()
{
    if (!m_blurredPreview) {
        m_blurredPreview = QVMakeView<QVImageView>();
        // Starts transparent, so that its first appearance can fade in.
        m_blurredPreview->setAlphaValue(0);
    }
    return m_blurredPreview;
}

QVImageView* QVBasicExportSingleImageViewController::fullsizeOriginalImageView()
{
    if (!m_fullsizeOriginal) {
        m_fullsizeOriginal = QVMakeView<QVImageView>();
        m_fullsizeOriginal->setTranslatesAutoresizingMaskIntoConstraints(false);
        m_fullsizeOriginal->setContentMode(QVImageView::ContentModeAspectFit);
        m_fullsizeOriginal->setUserInteractionEnabled(false);
    }
    return m_fullsizeOriginal;
}

QVImageView* QVBasicExportSingleImageViewController::fullsizePreviewImageView()
{
    if (!m_fullsizePreview) {
        m_fullsizePreview = QVMakeView<QVImageView>();
        m_fullsizePreview->setTranslatesAutoresizingMaskIntoConstraints(false);
        m_fullsizePreview->setContentMode(QVImageView::ContentModeAspectFit);
        m_fullsizePreview->setUserInteractionEnabled(false);
        // Made while a photo is set, the view starts with that photo's stored boost; without one
        // it is fully opaque.
        m_fullsizePreview->setAlphaValue(m_imagePath.isEmpty() ? 1 : m_services->boostAmountForImagePath(m_imagePath));
    }
    return m_fullsizePreview;
}

QVLoadingAnimationView* QVBasicExportSingleImageViewController::loadingAnimationView()
{
    if (!m_loadingAnimation) {
        auto* v = QVMakeView<QVLoadingAnimationView>();
        v->setDotsCount(104);
        v->setDotsRadius(1.44);
        v->setDotsAlpha(1.0);
        v->setDotsColor(QColor(Qt::white));
        v->setMouseRadiusRate(0.534);
        v->setStrongDotConnectionDinstanceRate(0.027);
        v->setWeakDotConnectionDinstanceRate(0.126);
        m_loadingAnimation = v;
        // Copied after the settings above, so the grey layer differs from the white one only in
        // colour. It is placed inside the white view, and release() passes its ownership to the
        // view tree.
        std::unique_ptr<QVLoadingAnimationView> copy = v->copy();
        copy->setDotsColor(QColor::fromRgbF(0.71f, 0.71f, 0.71f, 1));
        QVEmbedInContainer(copy.release(), v);
    }
    return m_loadingAnimation;
}

QVLoadingLabelView* QVBasicExportSingleImageViewController::loadingLabelView()
{
    if (!m_loadingLabel) {
        m_loadingLabel = QVLoadingLabelView::loadingLabelView();
        // The label asks this screen for its phase texts and for the image size.
        m_loadingLabel->setLoadingDataSource(this);
    }
    return m_loadingLabel;
}

void QVBasicExportSingleImageViewController::removeLoadingAnimation()
{
    if (m_loadingAnimation) {
        m_loadingAnimation->removeFromSuperview();
        // Deleting clears the pointer, so the next loadingAnimationView() call builds a new one.
        delete m_loadingAnimation.data();
    }
}

void QVBasicExportSingleImageViewController::configureLoadingLabelView()
{
    QVLoadingLabelView* label = loadingLabelView();
    // A label that is already placed keeps its position; going on would add the centring
    // constraints a second time.
    if (label->superview())
        return;
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    loadingAnimationView()->addSubview(label);
    QVCenterInSuperview(label);
}

QStringList QVBasicExportSingleImageViewController::phaseDescriptinosForLoadingLabel(QVLoadingLabelView*)
{
    QStringList phases;
    // The dots are added after the translation, so the lookup keys have none: "Doing Magic" is
    // looked up and the result gets its "..." afterwards.
    for (const char* text : {"Analyzing Image", "Looking for Faces", "Improving Exposure", "Enhancing White Balance",
                             "Looking for Skies", "Recovering Colors", "Reducing Noise", "Doing Magic"})
        phases << QVSLocalization::localizedStringForKey(QString::fromLatin1(text)) + QStringLiteral("...");
    return phases;
}

QSizeF QVBasicExportSingleImageViewController::processingImageSizeForLoadingLabel(QVLoadingLabelView*)
{
    // The label is given the size of the photo on show, fitted to a box of 2000 by 2000, not that
    // of the preview image.
    return QSizeF(shrinkToFitRoundingToNearest(m_services->imageSizeAtPath(m_imagePath).toSize(), QSize(2000, 2000)));
}

bool QVBasicExportSingleImageViewController::mouseTrackingViewShouldInvalidateCursorCollisingWithOtherTrackers(
    QVMouseEventTrackingView*, const QList<QVMouseEventTrackingView*>& others)
{
    // True as soon as one of the other trackers is a spring menu, such as the boost pill; with no
    // other trackers it is false.
    return std::any_of(others.begin(), others.end(),
                       [](QVMouseEventTrackingView* v) { return qobject_cast<QVSpringMenu*>(v) != nullptr; });
}
