#pragma once

#include <QList>
#include <QRectF>

// Faces found in a photo, in coordinates normalised to its canvas (0..1 on
// both axes, top-left origin), so one detection serves every render size.
struct QVFace {
    QRectF bounds;
    QList<QRectF> eyes; // at most two, left to right
};

struct QVFaceSet {
    QList<QVFace> faces;

    bool isEmpty() const { return faces.isEmpty(); }
};
