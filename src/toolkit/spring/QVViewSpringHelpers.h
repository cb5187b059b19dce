#pragma once

#include "toolkit/views/QVView.h"
#include "ui/spring/QVViewSpringAnimation.h"


// Springs that make the parts of a control follow the control's own spring,
// each with the record's bounciness and speed. Main thread only.

// Corner radius kept in proportion to a size change: round(min side of the
// target / min side of the original × cornerRadius). Views with radius 0, and
// records whose original size has an empty side, get no spring. The view's
// cornerRadius property is left alone, so its next layout restores it.
void QVAnimateProportionallyCornersWithSizeScale(QVView* view, const std::shared_ptr<QVSpringSizeScaleParams>& params);
// A sub-element following a parent that scales from its origin: position to
// origin × scale and scale to the record's scale, about the top-left corner.
// Nothing for a view of zero size.
void QVAnimateProportionallySizeScale(QVLayerView* view, const std::shared_ptr<QVSpringScaleParams>& params);
// A centred sub-element (a title) following a parent that changes size: its
// centre springs to the middle of targetSize, its scale to the record's scale.
void QVAnimateProportionallySizeScaleAndCentering(QVLayerView* view,
                                                   const std::shared_ptr<QVSpringSizeScaleParams>& params);
