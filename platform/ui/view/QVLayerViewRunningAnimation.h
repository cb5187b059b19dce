#pragma once

#include "ui/view/QVLayerView.h"

// Shared by the two halves of QVLayerView (view and animations); not for use
// outside them.

struct QVLayerView::RunningAnimation {
    QString key;
    std::shared_ptr<QVBasicAnimation> animation;
    double begin = 0;
    QVariant from;
    bool done = false; // ran to its end and is kept
};

// Hands an animation made inside QVAnimationContext::runAnimationGroup the
// group's duration and timing, and counts it towards the group's end.
void QVAnimationContextAttach(QVAnimationContext::Group* group, QVBasicAnimation& animation);
