#pragma once

#include <QImage>
#include <QString>

// The bundle image of that name: resources/Images/<name>.png (or a name that
// carries its own extension), preferring <name>@2x.png, whose device pixel ratio
// is then 2. A null image when there is none.
QImage QVImageNamed(const QString& name);
