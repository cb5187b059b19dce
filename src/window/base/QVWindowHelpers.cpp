/*
 * Builds the image cell used by transitions and carries the styles popover's look from a settings
 * value into a live popover. The look travels in two steps: stylesPopoverSettings() makes the
 * value and setupPopoverController() copies it field by field, so later changes to the value do
 * not reach the popover.
 */
#include "window/base/QVWindowHelpers.h"

#include "core/QVApp.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "library/tasks/QVImageTypes.h"
#include "toolkit/images/QVImageView.h"
#include "toolkit/popover/QVSuperPopoverController.h"

#include <QPointer>

QVImageView* QVVantorelUIHelpers::createImageCell(const QString& path)
{
    auto* view = QVMakeView<QVImageView>(QRectF(0, 0, 100, 100));
    view->setContentMode(QVImageView::ContentModeAspectFit);
    QPointer<QVImageView> weak(view);
    // The load outlives this call, so the callback holds only the weak pointer and tests it in the
    // main thread step, just before use.
    QVApp::loadImageAtPath(path, QVImageTypeThumbnail, [weak](const QString&, const QImage& image) {
        QVDispatchOnMainThread([weak, image] {
            if (weak)
                weak->setImage(image);
        });
    });
    return view;
}

QVSuperMenuSettings QVVantorelUIHelpers::stylesPopoverSettings()
{
    // Fields not set below, such as the corner radius and the popover offset, keep their defaults.
    QVSuperMenuSettings s = QVSuperMenuSettings::defaultSettings();
    s.arrowSize = QSizeF(20, 7);
    s.borderColor = Qt::white;
    s.borderWidth = 1;
    s.color = Qt::white;
    s.shadowSettings = {0, 0, 0, 0};
    s.backgroundBlur = false;
    s.contentEdgeInsets = QMarginsF(0, 0, 0, 0);
    s.offsetsFromPositionView = {8, 0, 0, 0};
    s.topMargin = 0;
    s.bottomMargin = 0;
    return s;
}

void QVVantorelUIHelpers::setupPopoverController(QVSuperPopoverController& popover, const QVSuperMenuSettings* settings)
{
    // Stands in for a null argument, so the copying below needs no branches.
    const QVSuperMenuSettings none;
    const QVSuperMenuSettings& s = settings ? *settings : none;
    popover.layout.arrowSize = s.arrowSize;
    popover.cornerRadius = s.cornerRadius;
    popover.borderColor = s.borderColor;
    popover.borderWidth = s.borderWidth;
    popover.color = s.color;
    popover.shadowSettings = s.shadowSettings;
    popover.backgroundBlur = s.backgroundBlur;
    popover.contentEdgeInsets = s.contentEdgeInsets;
    popover.offsetsFromPositionView = s.offsetsFromPositionView;
    popover.popoverOffset = s.popoverOffset;
}
