#pragma once

#include "vexa/engine/QVDecoder.h"
#include "vexa/engine/QVFloatImage.h"
#include "vexa/QVBlendMode.h"
#include "vexa/QVLayerProtocol.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>

#include <functional>
#include <memory>
#include <vector>

#include "vexa/ops/QVEffectOp.h"

// What a preset stores, frozen for one render: taken from the layer tree on
// the thread that queues the render, so later edits cannot race with it.
struct QVRenderLayer {
    float amount = 1.0f;
    QVBlendMode::Kind mode = QVBlendMode::Kind::Normal;
    struct Effect {
        const QVEffectOp* op = nullptr;
        std::vector<double> values;
        std::shared_ptr<const QVOpState> state; // derived for this render
        QVariant optionalData;                  // a resource path or structured data (style effects)
    };
    std::vector<QVRenderLayer> children; // rendered before the layer's own effects
    std::vector<Effect> effects;
};

class QVRenderPlan {
public:
    // Takes the enabled layers in the order given (callers pass them already ordered).
    static QVRenderPlan fromLayers(const QVLayerList& layers);

    bool isEmpty() const { return m_layers.empty(); }
    // Identifies the plan's presets and values, for caches of derived results.
    QByteArray fingerprint() const;

    // Derives every operation's state from the statistics image, running the
    // chain on it so each operation sees what the operations before it made.
    void prepare(const QVFloatImage& statistics);
    bool isPrepared() const { return m_prepared; }

    // True when test holds for the per-row operation of every effect in the
    // plan; false as soon as an effect has none (whole-image operations).
    bool allOperations(const std::function<bool(const QVEffectOp&)>& test) const;

    // Runs the prepared chain on one row of linear pixels; scratch holds the
    // per-depth copies blending needs and is reused between rows of one thread.
    void apply(QVPixelRow& row, std::vector<std::vector<float>>& scratch) const;

private:
    std::vector<QVRenderLayer> m_layers;
    bool m_prepared = false;
};

struct QVRenderOutput {
    int colorspace = 1; // 1 sRGB, 2 Adobe RGB (1998), 3 ProPhoto RGB
    int depth = 8;      // 8 or 16
};

namespace qvrender {

// The linear statistics image of a source: at most maxSide on its longer side.
QVFloatImage statisticsImage(const QVSourceImage& source, int maxSide);

// The source as a QImage in sRGB: shares the decoded pixels when they are
// already 8-bit sRGB, else an identity render (16 bits for 16-bit sources).
QImage originalImage(const std::shared_ptr<const QVSourceImage>& source, const std::function<bool()>& cancelled);

// The stored pixels under a canvas rectangle (clipped to the canvas), cropped
// and resized to outSize, lazily; derived says whether it differs from the
// stored image. Throws vips::VError.
vips::VImage sourceRegion(const QVSourceImage& source, const QRectF& rect, const QSize& outSize, bool* derived);

// Renders the canvas rectangle of the source at outSize. Returns a null image
// when cancelled (checked between bands of rows) or when the rectangle is empty.
QImage render(const QVSourceImage& source, const QRectF& canvasRect, const QSize& outSize, const QVRenderPlan& plan,
              const QVRenderOutput& output, const std::function<bool()>& cancelled);

} // namespace qvrender
