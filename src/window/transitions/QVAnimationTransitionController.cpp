/*
 * Sets up a controller whose view is a bare QVView created when loadView() runs.
 */
#include "window/transitions/QVAnimationTransitionController.h"

#include "toolkit/views/QVView.h"

QVAnimationTransitionController::QVAnimationTransitionController(QObject* parent) : QVViewController(QString(), parent)
{
}

void QVAnimationTransitionController::loadView() { setView(QVMakeView<QVView>()); }
