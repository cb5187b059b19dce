#pragma once

#include "toolkit/buttons/QVSpringButton.h"
#include "toolkit/images/QVButton.h"
#include "toolkit/images/QVImageView.h"
#include "toolkit/text/QVLabel.h"
#include "toolkit/views/QVViewVariants.h"
#include "window/open/QVOpenSpringView.h"

#include <QPointer>

#include <functional>


// The open screen's root view: the drop area with the screen's own title bar
// slot, the Open button, the labels, the logo and the sample-image link.
// Made by the interface registered under "QVOpenViewController". Main thread only.
class QVOpenView : public QVFrameChangingView {
    Q_OBJECT
public:
    static constexpr double kTitleBarHeight = 36;

    using QVFrameChangingView::QVFrameChangingView;

    // The interface: every outlet made and placed, then awakeFromNib.
    static QVOpenView* makeFromInterface();

    void awakeFromNib() override;

    // The dark backdrop under everything, outside the drop area.
    QVView* backdropView() const { return m_backdropView; }
    QVLayerView* titleBarContainer() const { return m_titleBarContainer; }
    QVOpenSpringView* springView() const { return m_springView; }
    QVRoundedSpringButton* openButton() const { return m_openButton; }
    QVView* controlsContainer() const { return m_controlsContainer; }
    QVLabel* dragPhotoLabel() const { return m_dragPhotoLabel; }
    QVImageView* imageView() const { return m_imageView; }
    QVLabel* orLabel() const { return m_orLabel; }
    QVLabel* imageFormatsLabel() const { return m_imageFormatsLabel; }
    QVButton* openSampleButton() const { return m_openSampleButton; }

    QVLayerView* titleBarView() const { return m_titleBarView; }
    // Replaces the screen's own top bar inside titleBarContainer; nil removes it.
    void setTitleBarView(QVLayerView* view);

    QString blurImageURL() const { return m_blurImageURL; }
    void setBlurImageURL(const QString& url);
    // An unchanged URL does nothing: no pop, no reload, no completion.
    void setBlurImageURL(const QString& url, std::function<void()> completion);
    void animateBlurImage();

    QPointF dragLocation() const { return m_dragLocation; }
    // Point in the window content's (the drop view's) coordinates.
    void setDragLocation(const QPointF& point);

    // The Open button's action is sent to this target's slot (the screen).
    void setOpenButtonTarget(QObject* target, const QByteArray& action);
    void sampleImageDidClick();

    void layout() override;
    void onViewFrameChanged() override;

private:
    void animateBlurImageWithImageSetCompletion(std::function<void()> completion);
    void fadeOpenButton(double alpha);

    QPointer<QVView> m_backdropView;
    QPointer<QVLayerView> m_titleBarContainer;
    QPointer<QVOpenSpringView> m_springView;
    QPointer<QVRoundedSpringButton> m_openButton;
    QPointer<QVView> m_controlsContainer;
    QPointer<QVLabel> m_dragPhotoLabel;
    QPointer<QVImageView> m_imageView;
    QPointer<QVLabel> m_orLabel;
    QPointer<QVLabel> m_imageFormatsLabel;
    QPointer<QVButton> m_openSampleButton;
    QPointer<QVLayerView> m_titleBarView;
    QString m_blurImageURL;
    QPointF m_dragLocation;
};
