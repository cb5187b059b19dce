#pragma once

#include "toolkit/popover/QVSuperMenuSettings.h"

#include <QString>

class QVImageView;
class QVSuperPopoverController;

// The application's UI helpers that need the toolkit: the image cell the
// transitions animate, and the styles popover's look. Main thread only.
class QVVantorelUIHelpers {
public:
    // A 100 x 100 aspect-fit image view, returned at once; the photo's
    // thumbnail arrives later (on the main thread) when the view still exists.
    static QVImageView* createImageCell(const QString& path);
    static QVSuperMenuSettings stylesPopoverSettings();
    // Copies the look into the popover; no settings copy zeros.
    static void setupPopoverController(QVSuperPopoverController& popover, const QVSuperMenuSettings* settings);
};
