#pragma once

#include "ui/view/QVLayerView.h"

#include <QFont>

#include <functional>

// The button base: a title drawn with a font (by name and size, offset by the
// text offset) and/or an image, an alternate image while pressed, and an
// action sent when the mouse is released inside. commonInit() is the set-up
// hook; make buttons with QVMakeButton so that it runs on the finished object.
class QVAbstractButton : public QVLayerView {
    Q_OBJECT
public:
    explicit QVAbstractButton(QVLayerView* superview = nullptr);

    virtual void commonInit();

    // The offset every new button starts with (set once at launch).
    static void setDefaultTextOffset(const QPointF& offset);
    static QPointF defaultTextOffset();

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString fontName() const { return m_fontName; }
    virtual void setFontName(const QString& name);
    double fontSize() const { return m_fontSize; }
    void setFontSize(double size);
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor& color);
    QPointF textOffset() const { return m_textOffset; }
    void setTextOffset(const QPointF& offset);
    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    QImage alternateImage() const { return m_alternateImage; }
    void setAlternateImage(const QImage& image);

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    bool isHighlighted() const { return m_highlighted; }

    void setAction(std::function<void(QVAbstractButton*)> action) { m_action = std::move(action); }
    // Sends the action now.
    void performClick();

    bool mouseDownCanMoveWindow() const override { return false; }
    void mouseDown(QGraphicsSceneMouseEvent* event) override;
    void mouseDragged(QGraphicsSceneMouseEvent* event) override;
    void mouseUp(QGraphicsSceneMouseEvent* event) override;

protected:
    void drawContents(QPainter* painter) override;
    std::optional<QFont> titleFont() const;
    void setHighlighted(bool on);

private:
    QString m_title;
    QString m_fontName;
    double m_fontSize = 13;
    QColor m_fontColor = Qt::white;
    QPointF m_textOffset;
    QImage m_image, m_alternateImage;
    bool m_enabled = true;
    bool m_highlighted = false;
    std::function<void(QVAbstractButton*)> m_action;
};

template <class T, class... Args>
T* QVMakeButton(Args&&... args)
{
    T* button = new T(std::forward<Args>(args)...);
    button->commonInit();
    return button;
}
