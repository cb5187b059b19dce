#pragma once

#include "library/tasks/QVTaskBatchPreset.h"

#include <QSizeF>

// What the processing operation reads from an export batch preset beyond its
// resizing value: the size its resizing gives an image, and the colour space
// of its format (the engine's QVIPColorSpace numbers). The export
// subsystem's batch preset implements it.
class QVProcessingBatchPreset : public QVTaskBatchPreset {
public:
    // The zero size when the resizing leaves the image as it is.
    virtual QSizeF evaluateFitSize(const QSizeF& imageSize) const = 0;
    virtual int colorSpace() const = 0;
};
