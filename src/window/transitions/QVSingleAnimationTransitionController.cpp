/*
 * Answers the caller synchronously with false and leaves every view untouched.
 */
#include "window/transitions/QVSingleAnimationTransitionController.h"

void QVSingleAnimationTransitionController::actualTransitionToMode(qint64, Completion completion)
{
    if (completion)
        completion(false);
}

