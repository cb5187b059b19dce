#pragma once

#include "TestSupport.h"
#include "toolkit/views/QVView.h"
#include "ui/view/QVLayerView.h"

#include <QDir>
#include <QImage>

// Renders a view (offscreen) to <build>/renders/<name>.png so its look can be
// checked by eye; answers the image for pixel checks.
inline QImage renderForReview(QVLayerView& view, const QString& name, double scale = 2.0)
{
    view.layoutSubtreeIfNeeded();
    const QImage image = view.renderToImage(scale);
    const QString dir = vantorel::test::binaryDir() + "/renders";
    QDir().mkpath(dir);
    image.save(dir + "/" + name + ".png");
    return image;
}

// Renders a small view at its content size on a dark backdrop, as it stands
// in a panel, then takes it off the backdrop again.
inline QImage renderOnBackdrop(QVLayerView& view, const QString& name)
{
    QVView backdrop;
    backdrop.initialize();
    backdrop.setFrame(QRectF(0, 0, 220, 40));
    backdrop.setBackgroundColor(QColor(45, 45, 45));
    backdrop.addSubview(&view);
    view.setFrame(QRectF(QPointF(10, 5), view.intrinsicContentSize()));
    const QImage image = renderForReview(backdrop, name);
    view.removeFromSuperview();
    return image;
}
