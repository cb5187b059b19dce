#pragma once

#include "window/transitions/QVExportAnimationTransitionController.h"

#include <QPointer>

#include "toolkit/views/QVView.h"

// Keys of the gallery's animatable views the transitions use.
inline const QString kQVGalleryViewControllerCollectionViewKey = QStringLiteral("QVGalleryViewControllerCollectionViewKey");
inline const QString kQVGalleryViewControllerBackgroundViewKey = QStringLiteral("QVGalleryViewControllerBackgroundViewKey");
inline const QString kQVGalleryViewControllerExportPhotosButtonKey =
    QStringLiteral("QVGalleryViewControllerExportPhotosButtonKey");
inline const QString kQVGalleryViewControllerExportDoneButtonKey = QStringLiteral("QVGalleryViewControllerExportDoneButtonKey");
inline const QString kQVGalleryViewControllerExportFinishViewKey = QStringLiteral("QVGalleryViewControllerExportFinishViewKey");

inline const QString kQVCollectionFadeAnimationKey = QStringLiteral("kQVCollectionFadeAnimationKey");
inline const QString kQVGallerySizeAnimationKey = QStringLiteral("kQVGallerySizeAnimationKey");
inline const QString kQVOpenButtonFadeInAnimationKey = QStringLiteral("kQVOpenButtonFadeInAnimationKey");

// Gallery → open screen (start over), in three chained 0.3 s steps: the grid
// fades out; the gallery's background shrinks into the drop area's place
// while the export button travels to the Open button's and the open controls
// fade in; the Open button fades in, then the window takes the open screen's
// size where the controls are. Any other end mode ends at once, unfinished.
class QVMultiAnimationTransitionController : public QVExportAnimationTransitionController {
    Q_OBJECT
public:
    using QVExportAnimationTransitionController::QVExportAnimationTransitionController;

    void actualTransitionToMode(qint64 mode, Completion completion) override;
    void actualFinishTransitionWithMode(qint64 mode) override;
    // Runs the stored completion of the stopped animation's identifier once.
    void animationDidStop(QVBasicAnimation& animation, bool finished) override;

    void prepareGalleryForTransition();
    QVView* embedSampleView(QVView* view, const QSizeF& size);
    void animateGalleryCollectionHideWithCompletion(std::function<void()> completion);
    void animateCollectionShrinkWithCompletion(std::function<void()> completion);
    void animateEndVCWithMode(qint64 mode, Completion completion);

    const std::function<void()>& collectionFadeOutCompletion() const { return m_collectionFadeOutCompletion; }
    void setCollectionFadeOutCompletion(std::function<void()> c) { m_collectionFadeOutCompletion = std::move(c); }
    const std::function<void()>& gallerySizeCompletion() const { return m_gallerySizeCompletion; }
    void setGallerySizeCompletion(std::function<void()> c) { m_gallerySizeCompletion = std::move(c); }
    const std::function<void()>& openButtonFadeInCompletion() const { return m_openButtonFadeInCompletion; }
    void setOpenButtonFadeInCompletion(std::function<void()> c) { m_openButtonFadeInCompletion = std::move(c); }
    QVView* sampleSpringView() const { return m_sampleSpringView; }
    QVView* sampleControlsView() const { return m_sampleControlsView; }

private:
    QVLayerView* openView() const;

    std::function<void()> m_collectionFadeOutCompletion;
    std::function<void()> m_gallerySizeCompletion;
    std::function<void()> m_openButtonFadeInCompletion;
    QPointer<QVView> m_sampleSpringView;
    QPointer<QVView> m_sampleControlsView;
};
