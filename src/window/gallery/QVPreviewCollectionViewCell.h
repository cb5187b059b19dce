#pragma once

#include "toolkit/images/QVImageView.h"
#include "toolkit/views/QVView.h"

#include <QPointer>

// The gallery cell: the original photo with the enhanced one on top, as
// opaque as the photo's boost; a 4-point border while selected or
// highlighted, and a dashed white frame while neither image is there.
// The cell is the fitted image plus a 4-point margin on every side.
// Main thread only.
class QVPreviewCollectionViewCell : public QVView {
    Q_OBJECT
public:
    static constexpr double kMargin = 4;

    using QVView::QVView;
    void initialize() override;

    QString imagePath() const { return m_imagePath; }
    void setImagePath(const QString& path) { m_imagePath = path; }
    quint64 selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(quint64 style);
    double boost() const { return m_boost; }
    void setBoost(double boost);

    void setOriginalImage(const QImage& image, bool display = true);
    void setProcessedImage(const QImage& image, bool display = true);
    QImage originalImage() const;
    QImage processedImage() const;

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    qint64 highlightState() const { return m_highlightState; }
    void setHighlightState(qint64 state);

    // The photo's rectangle inside the cell, where the quick preview grows from.
    QRectF imageFrame() const;
    bool shouldDrawDashedLineAroundCell() const;
    bool hasDashedBorder() const { return m_dashedBorder; }

    QVLayerHostedImageView* originalPreview() const { return m_originalPreview; }
    QVLayerHostedImageView* processedPreview() const { return m_processedPreview; }

    void prepareForReuse();
    void setFrame(const QRectF& frame) override;

protected:
    void drawContents(QPainter* painter) override;

private:
    void updateLayer();
    void layoutPreviews();

    QPointer<QVLayerHostedImageView> m_originalPreview;
    QPointer<QVLayerHostedImageView> m_processedPreview;
    QString m_imagePath;
    quint64 m_selectionStyle = 0;
    double m_boost = 1.0;
    bool m_selected = false;
    qint64 m_highlightState = 0;
    bool m_dashedBorder = false;
};
