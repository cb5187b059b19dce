#pragma once

#include "toolkit/animators/QVFadeAnimator.h"
#include "ui/window/QVViewController.h"

// Fades on any view, and cross-fades of a view controller's subviews. Each view
// and each view controller remembers its running fade animator (strongly) so
// that it can be cancelled; the end of a fade clears it.

std::shared_ptr<QVFadeAnimator> QVFadeAnimatorOf(const QObject* owner);
void QVSetFadeAnimator(QObject* owner, std::shared_ptr<QVFadeAnimator> animator);

// Fades the view to alpha (in from 0 when alpha is not 0; out from its current
// alpha when it is 0) over the default second, then calls the completion.
// A fade already running on the view is not cancelled.
void QVSwitchAlpha(QVLayerView* view, QVAnimator::Completion completion, double alpha);
inline void QVShow(QVLayerView* view, QVAnimator::Completion completion = {}) { QVSwitchAlpha(view, std::move(completion), 1); }
inline void QVHide(QVLayerView* view, QVAnimator::Completion completion = {}) { QVSwitchAlpha(view, std::move(completion), 0); }
inline void QVSwitchToAlpha(QVLayerView* view, double alpha) { QVSwitchAlpha(view, {}, alpha); }
// Fades out, then removes the view from its superview (when the fade finished).
// The removed view is not deleted: it belongs to whoever holds it.
void QVHideAndRemoveOnCompletion(QVLayerView* view);

// Embeds the views to show over the controller's view and cross-fades the two
// sets; at the end the views to hide leave their superviews and postHide runs.
// Answers whether any view animates. Without animation the end state is
// applied at once (and postHide runs at once).
bool QVChangeVisibility(QVViewController* controller, const QList<QVLayerView*>& viewsToHide,
                        const QList<QVLayerView*>& viewsToShow, bool animated, std::function<void()> postHide = {});
void QVPrepareToAnimateShow(QVViewController* controller, const QList<QVLayerView*>& views);
// Cancels the running cross-fade: nothing is removed and postHide does not run.
void QVCancelVisibilityChange(QVViewController* controller);
