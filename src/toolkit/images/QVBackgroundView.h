#pragma once

#include "ui/view/QVLayerView.h"

// Window and panel backdrops drawn in code: a colour or a tiled pattern, a
// placed image, a selection frame.
class QVBackgroundView : public QVLayerView {
    Q_OBJECT
public:
    enum : qint32 { ContentModeStretch = 0, ContentModeAspectFit = 1, ContentModeAspectFill = 2 };

    explicit QVBackgroundView(QVLayerView* superview = nullptr) : QVLayerView(superview) {}

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    QString patternImageName() const { return m_patternImageName; }
    void setPatternImageName(const QString& name);
    bool drawPatternToImage() const { return m_drawPatternToImage; }
    void setDrawPatternToImage(bool on) { m_drawPatternToImage = on, update(); }
    QImage backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(const QImage& image);
    QString backgroundImageName() const { return m_backgroundImageName; }
    // Takes effect at the next draw that finds no image.
    void setBackgroundImageName(const QString& name) { m_backgroundImageName = name; }
    qint32 contentMode() const { return m_contentMode; }
    void setContentMode(qint32 mode);
    bool drawsSelectionFrame() const { return m_drawsSelectionFrame; }
    void setDrawsSelectionFrame(bool on) { m_drawsSelectionFrame = on, update(); }
    bool canMoveWindow() const { return m_canMoveWindow; }
    void setCanMoveWindow(bool can) { m_canMoveWindow = can; }

    // Where the image goes in the bounds for the mode; empty when the image has
    // no size (nothing is drawn rather than a rectangle of NaNs).
    static QRectF imageRect(const QSizeF& imageSize, const QSizeF& bounds, qint32 mode);

    bool mouseDownCanMoveWindow() const override { return m_canMoveWindow; }
    // A control-click is a right click; otherwise a press drags the window when
    // it may, and is dropped when it may not.
    void mouseDown(QGraphicsSceneMouseEvent* event) override;

protected:
    void drawContents(QPainter* painter) override;

private:
    QColor m_backgroundColor;
    QString m_patternImageName;
    bool m_drawPatternToImage = false;
    QImage m_backgroundImage;
    QString m_backgroundImageName;
    qint32 m_contentMode = ContentModeStretch;
    bool m_drawsSelectionFrame = false;
    bool m_canMoveWindow = false;
};

// Darkens each edge towards the centre.
class QVBackgroundGradientView : public QVLayerView {
    Q_OBJECT
public:
    explicit QVBackgroundGradientView(QVLayerView* superview = nullptr) : QVLayerView(superview) {}

protected:
    void drawContents(QPainter* painter) override;
};
