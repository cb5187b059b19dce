#pragma once

#include "ui/animation/QVBasicAnimation.h"
#include "window/QVWindowScreens.h"
#include "window/transitions/QVAnimationTransitionController.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

class QVExportAnimationTransitionController;

// The coordinator's answers to the transition controllers; each is optional
// (an empty answer means the coordinator does not give one).
class QVExportAnimationTransitionControllerDelegate {
public:
    virtual ~QVExportAnimationTransitionControllerDelegate() = default;
    virtual std::optional<QSizeF> exportAnimationTransitionImageSize(QVExportAnimationTransitionController*)
    {
        return std::nullopt;
    }
    virtual std::optional<QList<QRectF>>
    exportAnimationTransitionCalculateGalleryCellRects(QVExportAnimationTransitionController*)
    {
        return std::nullopt;
    }
    virtual std::optional<QRectF> exportAnimationTransitionCalculateGalleryFirstCellRect(QVExportAnimationTransitionController*)
    {
        return std::nullopt;
    }
    // A new view (the caller owns it), or null.
    virtual QVLayerView* exportAnimationTransitionCreateGalleryFirstCellPrototype(QVExportAnimationTransitionController*)
    {
        return nullptr;
    }
    // The photos the gallery will show, validated first, then pending.
    virtual QStringList exportAnimationTransitionGalleryPaths(QVExportAnimationTransitionController*) { return {}; }
};

// Identifier under which an animation whose end matters carries its name.
inline const QString kQVAnimationIdKey = QStringLiteral("kQVAnimationIdKey");

// The base of the mode-transition controllers: it picks the subclass for a
// transition, keeps the start and end screens and runs the template: the
// subclass's animation, then the caller's completion, then the clean-up; or
// a cancel. Main thread only.
class QVExportAnimationTransitionController : public QVAnimationTransitionController {
    Q_OBJECT
public:
    using Completion = std::function<void(bool finished)>;

    explicit QVExportAnimationTransitionController(QObject* parent = nullptr);
    ~QVExportAnimationTransitionController() override;

    // (1, 2) and (2, 1): single-gallery; else by start mode: 0 open, 2 gallery
    // to open, 1 single; null for any other start mode.
    static std::unique_ptr<QVExportAnimationTransitionController>
    transitionControllerWithTransition(QVExportTransition transition);

    QVScreenRef startVC() const { return m_startVC; }
    void setStartVC(QVScreenRef vc) { m_startVC = std::move(vc); }
    QVScreenRef endVC() const { return m_endVC; }
    void setEndVC(QVScreenRef vc) { m_endVC = std::move(vc); }
    // Not owned (the coordinator, which outlives its controller).
    QVExportAnimationTransitionControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(QVExportAnimationTransitionControllerDelegate* delegate) { m_delegate = delegate; }
    QVExportTransition currentTransition() const { return m_currentTransition; }
    bool isCancelling() const { return m_cancelling; }

    // Both screens when both are set, else none.
    QList<QVScreenRef> allVCs() const;
    QVScreenRef openVC() const;
    QVScreenRef singleVC() const;
    QVScreenRef multiVC() const;

    void makeTransition(QVExportTransition transition, Completion completion = {});
    void cancelTransition(Completion completion = {});

    // The hooks, in the order a subclass overrides them.
    // Every view the two screens name loses its animations.
    virtual void actualFinishTransitionWithMode(qint64 mode);
    virtual void willBeginTransitionToMode(qint64) {}
    virtual void didFinishTransitionToMode(qint64) {}
    virtual void actualTransitionToMode(qint64, Completion) {}
    // Nothing to undo in the base: it reports at once, unfinished, so that
    // a cancel never leaves the window waiting.
    virtual void actualCancel(QVExportTransition, Completion completion)
    {
        if (completion)
            completion(false);
    }
    virtual void actualFinishWithMode(qint64) {}

    // Told when an animation this controller is the delegate of stops.
    virtual void animationDidStop(QVBasicAnimation&, bool) {}

protected:
    // A delegate for animations that reaches this controller while it lives.
    std::shared_ptr<QVAnimationDelegate> animationDelegate();
    // The screen's named views (none for a screen that names none).
    static QVAnimatableViews animatableViewsOf(const QVScreenRef& vc);

private:
    QVScreenRef m_startVC, m_endVC;
    QVExportAnimationTransitionControllerDelegate* m_delegate = nullptr;
    QVExportTransition m_currentTransition;
    bool m_cancelling = false;
    std::shared_ptr<QVAnimationDelegate> m_animationDelegate;
};

// A standard 0.3 s animation of the key path to the value, optionally named
// with an identifier and told to the controller, added under the key.
std::shared_ptr<QVBasicAnimation> QVAddStandardAnimation(QVLayerView* view, const QString& keyPath,
                                                         const QVariant& toValue, const QString& key,
                                                         const std::shared_ptr<QVAnimationDelegate>& delegate = {},
                                                         const QString& identifier = {});
