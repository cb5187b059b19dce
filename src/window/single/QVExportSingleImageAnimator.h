#pragma once

#include "toolkit/animators/QVAnimator.h"
#include "ui/layout/QVLayoutConstraint.h"

#include <QPointer>

class QVSImageViewController;

// The curtain of the single-image screen: made for a compare, it at once
// moves the line and the compare side past the edge (only the original shows),
// then springs the line to its resting place while the processed side and the
// labels follow it every frame, and finally hands the line back to the
// compare's layout. Under right-to-left everything is mirrored: the line
// comes in from the left edge and rests at two thirds of the width.
//
// Made as a shared object (make()); cancel() stops the spring and restores
// the constraints at once, and the caller's completion then never runs.
// Main thread only.
class QVExportSingleImageAnimator : public QVAnimator {
public:
    static inline const QString kCurtainAnimationKey = QStringLiteral("move");
    static constexpr double kSpringSpeed = 5;
    static constexpr double kSpringBounciness = 8;

    explicit QVExportSingleImageAnimator(QVSImageViewController* vc);
    ~QVExportSingleImageAnimator() override;
    static std::shared_ptr<QVExportSingleImageAnimator> make(QVSImageViewController* vc)
    {
        return std::make_shared<QVExportSingleImageAnimator>(vc);
    }

    // Where the spring leaves the line container's frame x: a third of the
    // width (two thirds under right-to-left) less half the container plus the
    // drawn line's width.
    static double curtainTargetX(double viewWidth, double containerWidth, double lineWidth, bool rightToLeft);

    QVSImageViewController* vc() const { return m_vc; }
    QString curtainAnimationKey() const { return m_curtainAnimationKey; }
    bool observesCurtainPosition() const { return m_observesCurtainPosition; }
    void setObservesCurtainPosition(bool observes);
    // Keeps the labels on the moving line; none outside the hidden and moving states.
    QVLayoutConstraintRef tempBeforeAfterCenterC() const { return m_tempLabelsC; }

    void hideCurtainAndDisableConstraints();
    void actualAnimateWithDuration(double duration, std::function<void(bool finished)> finishing) override;
    void actualCancel() override { stopAnimationAndRestoreState(); }
    void stopAnimationAndRestoreState();
    void stopAnimationAndRemoveObservers();
    void restoreConstraints();

private:
    void followLine(const QRectF& lineFrame);

    QPointer<QVSImageViewController> m_vc;
    QVLayoutConstraintRef m_tempLabelsC;
    QString m_curtainAnimationKey;
    bool m_observesCurtainPosition = false;
    double m_factorWhenHidden = 0;
};
