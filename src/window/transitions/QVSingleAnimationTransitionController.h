#pragma once

#include "window/transitions/QVExportAnimationTransitionController.h"

// Transitions that start on the single image and are not single → gallery.
// The window never asks for one; should it, the animation ends at once,
// unfinished, so the window presents the end screen instead of waiting.
class QVSingleAnimationTransitionController : public QVExportAnimationTransitionController {
    Q_OBJECT
public:
    using QVExportAnimationTransitionController::QVExportAnimationTransitionController;
    void actualTransitionToMode(qint64 mode, Completion completion) override;
};
