#pragma once

#include "toolkit/views/QVViewVariants.h"
#include "window/transitions/QVAnimationClockDelay.h"

#include <QPointer>

#include <functional>

class QVBlurredMovableImageView;

// The open screen's rounded drop area: it pops up with a spring while files
// are dragged over it and shows the blurred picture of the first one, faded
// in over a second. Main thread only.
class QVOpenSpringView : public QVRoundedView {
    Q_OBJECT
public:
    // A blurred picture that has not appeared by then stops holding waiters
    // (its file may be one the loader turned down and never answers for).
    static constexpr double kBlurredImageSetupBound = 3.0;

    using QVRoundedView::QVRoundedView;

    // Places the background and the blurred view under the title bar slot.
    void awakeFromNib() override;

    QVView* backgroundView();
    QVBlurredMovableImageView* blurredView();
    QVLayerView* titleBarView() const { return m_titleBarView; }
    void setTitleBarView(QVLayerView* view) { m_titleBarView = view; }
    double popScale() const { return m_popScale; }
    bool isApplyingBlurredImage() const { return m_isApplyingBlurredImage; }
    QString imageURL() const { return m_imageURL; }
    void setImageURL(const QString& url) { m_imageURL = url; }

    // Loads the blurred picture of the file and fades it in; the completion
    // gets the fade's finished flag.
    void setImageURL(const QString& url, std::function<void(bool finished)> completion);
    void popUp();
    void popOut();
    // Point in the drop area's own coordinates.
    void moveContents(const QPointF& point);
    // Runs at once unless a blurred picture is being applied; then when it is
    // in place (one waiter at most: a new one replaces it).
    void waitForBlurredImageToFinishSetup(std::function<void()> completion);
    void animateBlurredImage(bool show, std::function<void(bool finished)> completion = {});

private:
    void finishBlurredImageSetup();

    QPointer<QVView> m_backgroundView;
    QPointer<QVBlurredMovableImageView> m_blurredView;
    QPointer<QVLayerView> m_titleBarView;
    double m_popScale = 1.1;
    bool m_isApplyingBlurredImage = false;
    std::function<void()> m_blurredImageSetupCompletion;
    QString m_imageURL;
    int m_generation = 0;
    QVAnimationClockDelay m_setupBound;
};
