/*
 * Builds the drop area's layers and runs two effects on them: a spring scale of the whole view and
 * a fade of the blurred picture. setImageURL starts a load whose callback begins the fade; the
 * setup ends, and a waiter is released, when the fade ends, when the time bound runs out or when
 * no picture is coming. A generation counter ties the fade and the bound to the load that started
 * them, so a late one cannot end a newer setup.
 */
#include "window/open/QVOpenSpringView.h"

#include "toolkit/animators/QVFadeAnimation.h"
#include "toolkit/theme/QVUIStyle.h"
#include "ui/layout/QVLayoutHelpers.h"
#include "ui/spring/QVViewSpringAnimation.h"
#include "window/open/QVBlurredMovableImageView.h"

QVView* QVOpenSpringView::backgroundView()
{
    if (!m_backgroundView) {
        m_backgroundView = QVMakeView<QVView>();
        m_backgroundView->setBackgroundColor(QVUIStyle::themeBGColor());
    }
    return m_backgroundView;
}

QVBlurredMovableImageView* QVOpenSpringView::blurredView()
{
    if (!m_blurredView) {
        m_blurredView = QVMakeView<QVBlurredMovableImageView>();
        m_blurredView->setTranslatesAutoresizingMaskIntoConstraints(false);
        m_blurredView->setAlphaValue(0);
        // The enlarged picture stays inside the drop area.
        m_blurredView->setMasksToBounds(true);
    }
    return m_blurredView;
}

void QVOpenSpringView::awakeFromNib()
{
    QVRoundedView::awakeFromNib();
    // The slot is usable as the sibling to insert under only if it is already a child of this
    // view.
    const bool hasTitleBar = m_titleBarView && m_titleBarView->superview() == this;
    addSubview(backgroundView(), false, hasTitleBar ? m_titleBarView.data() : nullptr);
    QVPinEdgesToSuperview(backgroundView());
    // Above the background, still under the title bar.
    if (hasTitleBar)
        addSubview(blurredView(), false, m_titleBarView);
    else
        addSubview(blurredView(), true, backgroundView());
    QVPinEdgesToSuperview(blurredView());
    m_popScale = 1.1;
}

void QVOpenSpringView::setImageURL(const QString& url, std::function<void(bool)> completion)
{
    const int generation = ++m_generation;
    QPointer<QVOpenSpringView> weak(this);
    const bool willShow = blurredView()->setImageURL(url, [weak, generation, completion] {
        if (!weak)
            return;
        weak->animateBlurredImage(true, [weak, generation, completion](bool finished) {
            // An outdated fade still reports to its own caller, but only the newest one may
            // release the waiter.
            if (weak && generation == weak->m_generation)
                weak->finishBlurredImageSetup();
            if (completion)
                completion(finished);
        });
    });
    m_isApplyingBlurredImage = willShow;
    if (willShow) {
        // The bound covers load and fade together: three seconds after this call the waiter is
        // released even if no picture has come.
        m_setupBound.start(kBlurredImageSetupBound, this, [this, generation] {
            if (generation == m_generation && m_isApplyingBlurredImage)
                finishBlurredImageSetup();
        });
    } else {
        m_setupBound.cancel();
        // Nothing is coming: a waiter must not be left hanging.
        finishBlurredImageSetup();
    }
}

void QVOpenSpringView::finishBlurredImageSetup()
{
    m_setupBound.cancel();
    m_isApplyingBlurredImage = false;
    // The waiter is moved out and the member reset before the call, because a moved-from
    // std::function has an unspecified value and the waiter may register another from inside.
    if (auto waiter = std::move(m_blurredImageSetupCompletion)) {
        m_blurredImageSetupCompletion = nullptr;
        waiter();
    }
}

void QVOpenSpringView::waitForBlurredImageToFinishSetup(std::function<void()> completion)
{
    if (!m_isApplyingBlurredImage) {
        if (completion)
            completion();
        return;
    }
    m_blurredImageSetupCompletion = std::move(completion);
}

void QVOpenSpringView::animateBlurredImage(bool show, std::function<void(bool)> completion)
{
    if (show)
        QVShow(blurredView(), std::move(completion));
    else
        QVHide(blurredView(), std::move(completion));
}

void QVOpenSpringView::popUp()
{
    auto params = QVSpringScaleParams::paramsWithScale(m_popScale, 5, 5);
    params->setAnchor(QPointF(0.5, 0.5));
    QVAnimateSpringScale(this, params);
}

void QVOpenSpringView::popOut()
{
    auto params = QVSpringScaleParams::paramsWithScale(1.0, 5, 5);
    params->setAnchor(QPointF(0.5, 0.5));
    QVAnimateSpringScale(this, params);
    animateBlurredImage(false);
}

void QVOpenSpringView::moveContents(const QPointF& point)
{
    QVBlurredMovableImageView* blurred = blurredView();
    // The offset from the blurred view's corner is divided by the pop scale: with that corner at
    // (0, 0) and a scale of 1.1, a point of (220, 110) becomes (200, 100).
    const QPointF inBlurred = point - blurred->frame().topLeft();
    blurred->moveContents(QPointF(inBlurred.x() / m_popScale, inBlurred.y() / m_popScale));
}
