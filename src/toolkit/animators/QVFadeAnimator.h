#pragma once

#include "toolkit/animators/QVAnimator.h"
#include "ui/animation/QVBasicAnimation.h"
#include "ui/view/QVLayerView.h"

#include <QPointer>

// Supplies the alpha the shown views settle at (nothing: keep the fade value).
class QVLastAlphaValueProvider {
public:
    virtual ~QVLastAlphaValueProvider() = default;
    virtual std::optional<double> lastAlphaValue() const = 0;
};

// Fades one list of views in and takes another out with opacity animations.
// Shown views rise from 0 to the fade value; a pure hide fades its views from
// their current alpha to 0; in a cross-fade the views to hide are held at the
// fade value (the new ones cover them) and drop to 0 at the end. The clean-up
// removes only the animations this animator added.
class QVFadeAnimator : public QVAnimator, public QVAnimationDelegate {
public:
    QVFadeAnimator(const QList<QVLayerView*>& viewsToShow, const QList<QVLayerView*>& viewsToHide);
    static std::shared_ptr<QVFadeAnimator> make(const QList<QVLayerView*>& viewsToShow,
                                                const QList<QVLayerView*>& viewsToHide)
    {
        return std::make_shared<QVFadeAnimator>(viewsToShow, viewsToHide);
    }

    QList<QVLayerView*> viewsToShow() const;
    QList<QVLayerView*> viewsToHide() const;
    double fadeValue() const { return m_fadeValue; }
    void setFadeValue(double value) { m_fadeValue = value; }
    // Held weakly; it must implement QVLastAlphaValueProvider.
    void setLastAlphaProvider(QObject* provider) { m_provider = provider; }
    int animatedViewsCount() const { return m_animatedViewsCount; }
    int finishedAnimationsCount() const { return m_finishedAnimationsCount; }

    double defaultDuration() const override { return 1.0; }
    void actualAnimateWithDuration(double duration, std::function<void(bool)> finishing) override;
    void cancel() override;
    void removeAllAnimations();
    void applyOpacityAnimationToViews(const QList<QPointer<QVLayerView>>& views, double opacity, double duration);
    void animationDidStop(QVBasicAnimation& animation, bool finished) override;

private:
    QList<QPointer<QVLayerView>> m_show, m_hide;
    double m_fadeValue = 1.0;
    QPointer<QObject> m_provider;
    int m_animatedViewsCount = 0;
    int m_finishedAnimationsCount = 0;
    std::function<void(bool)> m_finishing;
    QString m_key;
};
