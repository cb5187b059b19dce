#pragma once

#include "TestSupport.h"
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
