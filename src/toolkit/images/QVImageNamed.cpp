/*
 * Loads a picture from the main bundle's Images folder, trying the double-resolution file before
 * the plain one.
 */
#include "toolkit/images/QVImageNamed.h"

#include "foundation/QVBundle.h"

#include <QFileInfo>

QImage QVImageNamed(const QString& name)
{
    if (name.isEmpty())
        return {};
    const QVBundle& bundle = QVBundle::mainBundle();
    // Whatever follows the last dot counts as an extension, so a name like "icon.v2" gets no "png"
    // added.
    const QString type = QFileInfo(name).suffix().isEmpty() ? QStringLiteral("png") : QString();
    QString path = bundle.pathForResource(name + "@2x", type, "Images");
    double ratio = 2;
    if (path.isEmpty()) {
        path = bundle.pathForResource(name, type, "Images");
        ratio = 1;
    }
    if (path.isEmpty())
        return {};
    QImage image(path);
    // With a ratio of 2, a file of 40 by 40 pixels measures 20 by 20 points.
    if (!image.isNull())
        image.setDevicePixelRatio(ratio);
    return image;
}
