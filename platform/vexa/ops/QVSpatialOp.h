#pragma once

#include "vexa/engine/QVFloatImage.h"
#include "vexa/ops/QVEffectOp.h"

#include <QRectF>
#include <QSize>
#include <QVariant>

#include <memory>
#include <optional>
#include <span>
#include <vector>

struct QVFaceSet;
struct QVLensSpec;

// What a spatial operation knows beyond its pixels: where the image lies on
// the canvas and what was derived from the photo when it was loaded.
struct QVSpatialContext {
    QRectF canvasRect{0.0, 0.0, 1.0, 1.0}; // the region the image shows, normalised to the canvas
    QSize canvasSize;                      // full-resolution size of the photo (may be empty)
    std::shared_ptr<const QVFaceSet> faces;
    std::shared_ptr<const QVLensSpec> lens;

    // Canvas-normalised point of the centre of pixel (x, y) of an image of the given size.
    double canvasX(double x, int width) const { return canvasRect.x() + (x + 0.5) / width * canvasRect.width(); }
    double canvasY(double y, int height) const { return canvasRect.y() + (y + 0.5) / height * canvasRect.height(); }
    // Pixel coordinate (continuous, pixel centres at .5) of a canvas-normalised point.
    double pixelX(double u, int width) const { return (u - canvasRect.x()) / canvasRect.width() * width; }
    double pixelY(double v, int height) const { return (v - canvasRect.y()) / canvasRect.height() * height; }
};

// An operation that needs more than one row at a time (neighbourhoods,
// geometry): it works on the whole linear image in place. Like per-row
// kernels, the same values, context and pixels always give the same result;
// an operation that cannot handle its input leaves it unchanged.
class QVSpatialOp {
public:
    virtual ~QVSpatialOp() = default;
    virtual const char* identifier() const = 0;
    virtual std::span<const QVParamSpec> parameters() const = 0;
    // values are internal units, one per parameter in table order.
    virtual void apply(QVFloatImage& image, const std::vector<double>& values, const QVSpatialContext& context) const = 0;
    // False when apply would leave every pixel as it is (no faces, an unknown
    // lens, amounts of zero), so the renderer can skip the whole-image pass.
    virtual bool affects(const std::vector<double>& values, const QVSpatialContext& context) const = 0;
    // The canvas region (normalised) outside which apply changes nothing and
    // reads nothing it needs; nothing means the whole canvas.
    virtual std::optional<QRectF> affectedRegion(const std::vector<double>&, const QVSpatialContext&) const
    {
        return std::nullopt;
    }
};

// Every registered spatial operation, looked up by identifier (nullptr when unknown).
const QVSpatialOp* QVFindSpatialOp(const QString& identifier);
std::vector<const QVSpatialOp*> QVAllSpatialOps();
