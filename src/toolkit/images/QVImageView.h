#pragma once

#include "toolkit/views/QVView.h"
#include "ui/view/QVLayer.h"

#include <QMatrix4x4>

// Shows an image as the contents of its image layer, with a content mode and a
// 3D transform of that layer; none of it animates implicitly.
class QVImageView : public QVView {
    Q_OBJECT
public:
    using QVView::QVView;

    enum : qint64 { ContentModeAspectFill = 0, ContentModeAspectFit = 1 };

    void initialize() override;

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    // Subclasses override it and call this one.
    virtual void updateContents(const QImage& image);
    qint64 contentMode() const { return m_contentMode; }
    // 0 aspect fill, 1 aspect fit; other values are stored and change nothing.
    void setContentMode(qint64 mode);
    QMatrix4x4 transform3D() const;
    void setTransform3D(const QMatrix4x4& transform);
    // Scales the image layer by s about its centre and centres the view's
    // anchor point. The transform stays invertible: z keeps factor 1, and a
    // factor of 0 becomes the smallest positive scale.
    void scaleCentered(double s);
    QVLayer* imageLayer() const { return m_imageLayer; }
    void layout() override;
    QImage debugQuickLookObject() const { return m_image; }

private:
    QImage m_image;
    qint64 m_contentMode = ContentModeAspectFill;
    QVLayer* m_imageLayer = nullptr;
};

// A view whose own layer shows the image.
class QVLayerHostedImageView : public QVLayerView {
    Q_OBJECT
public:
    explicit QVLayerHostedImageView(QVLayerView* superview = nullptr) : QVLayerView(superview) {}
    void setImage(const QImage& image) { setContents(image); }
    QImage image() const { return contents(); }
};

// The platform image view that interface files place: its size is the
// image's, it can be made transparent to the mouse, and a press on it drags the window.
class QVImageViewInteractable : public QVLayerView, public QVInitializable {
    Q_OBJECT
public:
    explicit QVImageViewInteractable(QVLayerView* superview = nullptr) : QVLayerView(superview) {}
    void initialize() override;
    void setImage(const QImage& image);
    QImage image() const { return contents(); }
    bool interactable() const { return m_interactable; }
    void setInteractable(bool on) { m_interactable = on; }
    bool useIntrinsicContentSize() const { return m_useIntrinsic; }
    void setUseIntrinsicContentSize(bool on) { m_useIntrinsic = on, invalidateIntrinsicContentSize(); }
    QVLayerView* hitTest(const QPointF& point) override;
    bool mouseDownCanMoveWindow() const override { return true; }
    QSizeF intrinsicContentSize() const override;

private:
    bool m_interactable = false;
    bool m_useIntrinsic = false;
};
