#pragma once

#include "window/QVWindowScreens.h"
#include "window/transitions/QVExportAnimationTransitionController.h"
#include "window/transitions/QVTransitionWindow.h"

#include <QPointer>

#include <memory>

// Runs one mode transition for the main window: installs the transition
// controller's view over the window's content, runs it, and finishes or
// cancels it; answers the transition controllers' questions about the
// window and the gallery. Main thread only.
class QVExportAnimationHelper : public QVTransitionCoordinating, public QVExportAnimationTransitionControllerDelegate {
public:
    // How the coordinator reaches the main window as the transitions need it.
    using WindowProvider = std::function<std::unique_ptr<QVTransitionWindow>(QVExportWindowControllable& wc)>;
    // The application sets the main window's adapter; tests set fakes.
    static void setWindowProvider(WindowProvider provider);

    // endVC null: the window controller's screen for the end mode.
    QVExportAnimationHelper(QVExportTransition transition, QVExportWindowControllable& wc, QVScreenRef endVC = nullptr);
    ~QVExportAnimationHelper() override;

    // The factory the window controller installs.
    static QVTransitionCoordinatorFactory factory();

    QVExportTransition transition() const override { return m_transition; }
    QVScreenRef endVC() const override;
    QVExportAnimationTransitionController* transitionVC() const { return m_transitionVC.get(); }
    void animateTransition(Completion completion) override;
    void finishTransition() override;
    void cancelTransition(std::function<void()> completion) override;
    bool isAnimating() const override;

    std::optional<QSizeF> exportAnimationTransitionImageSize(QVExportAnimationTransitionController*) override;
    std::optional<QList<QRectF>> exportAnimationTransitionCalculateGalleryCellRects(
        QVExportAnimationTransitionController* controller) override;
    std::optional<QRectF> exportAnimationTransitionCalculateGalleryFirstCellRect(
        QVExportAnimationTransitionController* controller) override;
    QVLayerView* exportAnimationTransitionCreateGalleryFirstCellPrototype(QVExportAnimationTransitionController*) override;
    QStringList exportAnimationTransitionGalleryPaths(QVExportAnimationTransitionController*) override;

private:
    QVExportTransition m_transition;
    QVExportWindowControllable* m_wc;
    std::unique_ptr<QVExportAnimationTransitionController> m_transitionVC;
    std::unique_ptr<QVTransitionWindow> m_window;
    QVScreenRef m_endWithoutController;
    bool m_animating = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
