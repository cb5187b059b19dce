#pragma once

#include "toolkit/views/QVView.h"

#include <functional>
#include <memory>

class QVImageView;
class QVPreset;
class QVShowStylePopoverView;

// One style of the styles strip: the style's round icon (the bundle image
// "icon" when the style has none) with a ring, 3 points opaque white when it
// is the photo's style and 1 point at alpha 0.2 otherwise, and a hover title
// with the style's name. A click reports to onClick. Main thread only.
// The icon's picture is drawn by a layer inside an image view, which would
// cover that view's own border: a ring view over the image draws it.
QVView* QVAddRing(QVLayerView* view);

class QVStyleItem : public QVView {
    Q_OBJECT
public:
    static constexpr double kSize = 36;
    using IconProvider = std::function<QImage(const std::shared_ptr<QVPreset>&)>;

    using QVView::QVView;
    void initialize() override;

    static QColor defaultBorderColor() { return QColor::fromRgbF(1, 1, 1, 0.2f); }
    static QColor selecteBorderColor() { return QColor::fromRgbF(1, 1, 1, 1); }

    std::shared_ptr<QVPreset> style() const { return m_style; }
    void setStyle(const std::shared_ptr<QVPreset>& style, const IconProvider& icons);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    void updateBorder();
    void setUserInteractionEnabled(bool enabled) override;

    QVImageView* styleImage() const { return m_styleImage; }
    QVShowStylePopoverView* popoverView() const { return m_popoverView; }
    void setOnClick(std::function<void(QVStyleItem*)> onClick) { m_onClick = std::move(onClick); }
    void mouseDown(QGraphicsSceneMouseEvent* event) override;
    void mouseUp(QGraphicsSceneMouseEvent* event) override;
    bool mouseDownCanMoveWindow() const override { return false; }

private:
    std::shared_ptr<QVPreset> m_style;
    bool m_selected = false;
    QVImageView* m_styleImage = nullptr;
    QVShowStylePopoverView* m_popoverView = nullptr;
    QVView* m_ring = nullptr;
    std::function<void(QVStyleItem*)> m_onClick;
};
