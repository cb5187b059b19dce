#pragma once

#include "toolkit/theme/QVUIStyle.h"
#include "window/single/QVSCompareViewController.h"

#include <QImage>

class QVImageView;
class QVLabel;

// The compare with photos: the original on the main side, the enhanced photo
// on the compare side (its alpha is the boost blend), "BEFORE" and "AFTER"
// labels and a plain line in the theme's style. The line rests at a third of
// the width from the left edge, two thirds under right-to-left.
// Main thread only.
class QVSImageViewController : public QVSCompareViewController {
    Q_OBJECT
public:
    explicit QVSImageViewController(const QImage& originalImage = QImage(), QObject* parent = nullptr);

    static double defaultSplitFactorForDirection(bool rightToLeft) { return rightToLeft ? 2.0 / 3.0 : 1.0 / 3.0; }

    void initialize() override;
    QVSSplitLineView* createSplitLineView() override;
    QVLayerView* createLeftLabelView() override;
    QVLayerView* createRightLabelView() override;
    static QVLabel* createLabelWithTitle(const QString& title, const QVCurtainLabelStyle& style);

    QVImageView* mainImageView();
    QVImageView* compareImageView();
    QImage originalImage() const;
    void setOriginalImage(const QImage& image);
    QImage processedImage() const { return m_processedImage; }
    void setProcessedImage(const QImage& image) { m_processedImage = image; }
    void updateCompareImage(const QImage& image);

private:
    QVImageView* m_mainImageView = nullptr;
    QVImageView* m_compareImageView = nullptr;
    QImage m_pendingOriginal;
    QImage m_processedImage;
};
