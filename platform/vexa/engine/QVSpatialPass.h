#pragma once

#include "vexa/QVLayerProtocol.h"
#include "vexa/ops/QVSpatialOp.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct QVSourceImage;

// The whole-image part of a render: spatial operations (lens correction, the
// face effect) run once over the loaded photo before the per-row chain, on
// what the processor derived at load (faces, lens). The per-row chain then
// reads the corrected pixels as if they had been decoded that way.
namespace qvspatial {

// What the processor learns about a photo when it loads it.
// Faces are looked for on first asking, once per loaded photo: most renders
// (no face enhancement chosen) never need them.
class LazyFaces;

struct PhotoFacts {
    std::shared_ptr<LazyFaces> lazyFaces;
    std::shared_ptr<const QVLensSpec> lens;

    // Detects on the first call (from any thread; the others wait for it).
    std::shared_ptr<const QVFaceSet> faces() const;
    bool hasFaces() const;
};

// Camera and lens from the file's EXIF; faces, on a reduced copy of the loaded pixels, when first asked for.
PhotoFacts analyse(const std::shared_ptr<const QVSourceImage>& source, const QString& path);

struct Step {
    const QVSpatialOp* op = nullptr;
    std::vector<double> values;
};

// The spatial effects of the enabled layers with a non-zero amount, in the
// order given (the processor's render order).
std::vector<Step> collect(const QVLayerList& layers);

// The source with the steps applied, in the same size, format and profile
// (only changed pixels are rewritten); the source itself when no step would
// change a pixel. Null when cancelled.
std::shared_ptr<const QVSourceImage> apply(const std::shared_ptr<const QVSourceImage>& source, const std::vector<Step>& steps,
                                           const PhotoFacts& facts, const std::function<bool()>& cancelled);

// Keeps the last corrected source per loaded source and steps, so previews
// of one photo pay for the pass once. Thread-safe.
class Cache {
public:
    std::shared_ptr<const QVSourceImage> sourceFor(const std::shared_ptr<const QVSourceImage>& source,
                                                   const std::vector<Step>& steps, const PhotoFacts& facts,
                                                   const std::function<bool()>& cancelled);
    void clear();

private:
    std::mutex m_mutex;
    std::weak_ptr<const QVSourceImage> m_for;
    QByteArray m_key;
    std::shared_ptr<const QVSourceImage> m_result;
};

} // namespace qvspatial
