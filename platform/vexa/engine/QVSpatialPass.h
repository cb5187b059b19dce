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
struct PhotoFacts {
    std::shared_ptr<const QVFaceSet> faces;
    std::shared_ptr<const QVLensSpec> lens;

    bool hasFaces() const;
};

// Faces on a reduced copy of the loaded pixels; camera and lens from the file's EXIF.
PhotoFacts analyse(const QVSourceImage& source, const QString& path);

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
