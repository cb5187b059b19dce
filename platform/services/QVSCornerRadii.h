#pragma once

// Radii of a rounded rectangle's four corners, in Qt's top-left coordinates.
struct QVSCornerRadii {
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;
};

inline QVSCornerRadii QVSMakeCornerRadii(double topLeft, double topRight, double bottomRight, double bottomLeft)
{
    return QVSCornerRadii{topLeft, topRight, bottomRight, bottomLeft};
}

// Exact comparison, corner by corner (radii are set, not computed).
inline bool QVSCornerRadiiIsEqual(const QVSCornerRadii& a, const QVSCornerRadii& b)
{
    return a.topLeft == b.topLeft && a.topRight == b.topRight && a.bottomRight == b.bottomRight
        && a.bottomLeft == b.bottomLeft;
}
