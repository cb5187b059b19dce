/*
 * Applies the spatial effects of a layer tree to a decoded photo and returns a corrected photo in
 * the same encoding. collect flattens the layers into steps, and apply converts the affected
 * rectangle to linear floats, runs the steps on it in turn and writes the changed pixels into a
 * copy of the stored bytes. Cache wraps apply and remembers one result, matched by source and
 * steps. Face detection is put off until a step needs it, and its result is shared by the copies
 * of one PhotoFacts.
 */
#include "vexa/engine/QVSpatialPass.h"

#include "foundation/QVLog.h"
#include "vexa/QVAdjustmentLayer.h"
#include "vexa/engine/QVColour.h"
#include "vexa/engine/QVDecoder.h"
#include "vexa/engine/QVParallel.h"
#include "vexa/ops/QVSpatialEffectOp.h"
#include "vexa/ops/face/QVFaceDetector.h"
#include "vexa/ops/lens/QVLensSpec.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <cstring>

namespace qvspatial {

namespace {

// Walks the tree depth first and adds a layer's sublayers before its own effects, the order in
// which QVRenderLayer renders children. A layer that is disabled or has no amount takes its whole
// subtree out with it.
void collectInto(const QVLayerList& layers, std::vector<Step>& steps, int depth)
{
    // Bounds the recursion: the top layers are depth 0, so layers nested deeper than depth 32 add
    // no steps.
    if (depth > 32)
        return;
    for (const QVLayerRef& layer : layers) {
        if (!layer || !layer->isEnabled() || layer->amount() <= 0.0f)
            continue;
        collectInto(layer->subLayers(), steps, depth + 1);
        const auto* adjustment = dynamic_cast<const QVAdjustmentLayer*>(layer.get());
        if (!adjustment)
            continue;
        for (const auto& effect : adjustment->ownEffects()) {
            // The step points at the operation but has its own copy of the values, so later edits
            // to the effect do not reach it.
            if (const auto* spatial = dynamic_cast<const QVSpatialEffectOp*>(&effect->op()))
                steps.push_back({&spatial->spatial(), effect->values()});
        }
    }
}

QVSpatialContext contextFor(const QVSourceImage& source, const PhotoFacts& facts, bool needsFaces)
{
    QVSpatialContext context;
    context.canvasSize = source.canvasSize;
    // Only the face effect reads faces; asking for them costs a detection.
    if (needsFaces)
        context.faces = facts.faces();
    context.lens = facts.lens;
    return context;
}

// Serialises identifiers and values in step order, so a changed value or a different order of
// effects gives another cache key.
QByteArray keyOf(const std::vector<Step>& steps)
{
    QByteArray key;
    QDataStream stream(&key, QIODevice::WriteOnly);
    for (const Step& step : steps) {
        stream << QByteArray(step.op->identifier());
        for (double v : step.values)
            stream << v;
    }
    return key;
}

} // namespace

class LazyFaces {
public:
    LazyFaces(std::shared_ptr<const QVSourceImage> source, QString name) : m_source(std::move(source)), m_name(std::move(name)) {}

    std::shared_ptr<const QVFaceSet> get()
    {
        // Concurrent callers block here until the first one has finished. If detection throws, the
        // flag stays unset and the next caller tries again, with m_source still in place.
        std::call_once(m_once, [this] {
            QElapsedTimer timer;
            timer.start();
            m_faces = std::make_shared<const QVFaceSet>(m_source ? QVFaceDetector::shared().detect(m_source->image) : QVFaceSet());
            QVLogDebug("%s: %lld faces in %lld ms", qUtf8Printable(m_name), static_cast<long long>(m_faces->faces.size()),
                       timer.elapsed());
            // The pixels are needed for detection only; letting go here keeps the facts from
            // holding the decoded photo in memory.
            m_source.reset();
        });
        return m_faces;
    }

private:
    std::once_flag m_once;
    std::shared_ptr<const QVSourceImage> m_source;
    QString m_name;
    std::shared_ptr<const QVFaceSet> m_faces;
};

std::shared_ptr<const QVFaceSet> PhotoFacts::faces() const { return lazyFaces ? lazyFaces->get() : nullptr; }

// Asking this runs the detection if it has not run yet, so the first call can be slow.
bool PhotoFacts::hasFaces() const
{
    const auto found = faces();
    return found && !found->isEmpty();
}

// Cheap with regard to faces, since only the lazy holder is made here. The lens stays null when
// the file gives no usable spec.
PhotoFacts analyse(const std::shared_ptr<const QVSourceImage>& source, const QString& path)
{
    PhotoFacts facts;
    facts.lazyFaces = std::make_shared<LazyFaces>(source, QFileInfo(path).fileName());
    if (auto spec = QVLensSpec::fromFile(path); spec && spec->isUsable())
        facts.lens = std::make_shared<const QVLensSpec>(*spec);
    return facts;
}

std::vector<Step> collect(const QVLayerList& layers)
{
    std::vector<Step> steps;
    collectInto(layers, steps, 0);
    return steps;
}

namespace {

// Linear pixels of a rectangle of the source.
QVFloatImage linearRegion(const QVSourceImage& source, const QRect& r)
{
    // The rectangle must lie inside the image, as nothing here checks it. The result has three
    // floats per pixel whatever the source's band count, and its row 0 is the source's row
    // r.top().
    const int bands = source.bands();
    const bool sixteen = source.sixteenBit();
    QVFloatImage image;
    image.width = r.width();
    image.height = r.height();
    image.rgb.resize(static_cast<size_t>(r.width()) * r.height() * 3);
    const qvcolour::InputConverter input(source.icc, bands, sixteen);
    const auto* data = static_cast<const quint8*>(source.image.data());
    const size_t pixelBytes = static_cast<size_t>(bands) * (sixteen ? 2 : 1);
    const size_t stride = static_cast<size_t>(source.width()) * pixelBytes;
    qvparallel::forChunks(r.height(), 16, qvparallel::renderThreads(), [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            input.convert(data + stride * (r.top() + y) + pixelBytes * r.left(), image.row(y), r.width());
    });
    return image;
}

// Linear working floats back into the source's own encoding: sRGB through the
// engine's encoder, an embedded profile through lcms.
class SourceEncoder {
public:
    // Without a usable embedded profile m_transform stays null, and encode then takes the sRGB
    // path.
    SourceEncoder(const QByteArray& icc, bool sixteen) : m_sixteen(sixteen), m_srgb(1, sixteen ? 16 : 8)
    {
        if (!qvcolour::isUsableRgbProfile(icc))
            return;
        cmsCIExyY white{0.3127, 0.3290, 1.0};
        cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
        // Gamma 1.0 makes the working profile linear, matching the floats the steps work on; its
        // primaries and white point are those of sRGB.
        cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.0);
        cmsToneCurve* curves[3] = {curve, curve, curve};
        cmsHPROFILE working = cmsCreateRGBProfile(&white, &primaries, curves);
        cmsFreeToneCurve(curve);
        cmsHPROFILE target = cmsOpenProfileFromMem(icc.constData(), static_cast<cmsUInt32Number>(icc.size()));
        // One transform is shared by the threads that encode rows, and lcms needs its one-pixel
        // cache turned off for that.
        if (working && target)
            m_transform.reset(cmsCreateTransform(working, TYPE_RGB_FLT, target, sixteen ? TYPE_RGB_16 : TYPE_RGB_8,
                                                 INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE));
        if (working)
            cmsCloseProfile(working);
        if (target)
            cmsCloseProfile(target);
    }

    void encode(const float* src, quint8* dst8, quint16* dst16, int count) const
    {
        if (!m_transform) {
            m_srgb.encode(src, m_sixteen ? nullptr : dst8, m_sixteen ? dst16 : nullptr, count);
            return;
        }
        // The steps may push values outside 0 to 1, so they are clipped before lcms sees them, in
        // a copy because src is const.
        std::vector<float> clamped(src, src + static_cast<size_t>(count) * 3);
        for (float& v : clamped)
            v = std::clamp(v, 0.0f, 1.0f);
        cmsDoTransform(m_transform.get(), clamped.data(), m_sixteen ? static_cast<void*>(dst16) : static_cast<void*>(dst8),
                       static_cast<cmsUInt32Number>(count));
    }

private:
    bool m_sixteen;
    qvcolour::OutputEncoder m_srgb;
    qvcolour::Transform m_transform;
};

} // namespace

std::shared_ptr<const QVSourceImage> apply(const std::shared_ptr<const QVSourceImage>& source, const std::vector<Step>& steps,
                                           const PhotoFacts& facts, const std::function<bool()>& cancelled)
{
    if (!source)
        return source;
    const bool needsFaces = std::any_of(steps.begin(), steps.end(), [](const Step& step) {
        return std::string_view(step.op->identifier()) == "VEXAFaceEffect";
    });
    // Describes the whole photo, with no canvasRect set yet: the steps are asked what they affect
    // before the rectangle to process is known.
    const QVSpatialContext whole = contextFor(*source, facts, needsFaces);
    std::vector<const Step*> active;
    QRectF region;
    bool everywhere = false;
    for (const Step& step : steps) {
        if (!step.op->affects(step.values, whole))
            continue;
        active.push_back(&step);
        const std::optional<QRectF> part = step.op->affectedRegion(step.values, whole);
        // A step that names no region may touch any pixel, so one such step is enough to process
        // the whole image.
        everywhere = everywhere || !part;
        if (part)
            region |= *part;
    }
    if (active.empty())
        return source;

    const int width = source->width();
    const int height = source->height();
    const int bands = source->bands();
    const bool sixteen = source->sixteenBit();
    // The corrected copy keeps the source's format and profile, and only
    // pixels the steps changed are written back.
    if (everywhere)
        region = QRectF(0, 0, 1, 1);
    // Regions are fractions of the image, rounded outwards to whole pixels. QRect's second corner
    // is inclusive, hence the - 1: at width 1000, 0.2504 to 0.5006 gives columns 250 to 500, which
    // is 251 pixels.
    const QRect pixels = QRect(QPoint(static_cast<int>(std::floor(region.left() * width)), static_cast<int>(std::floor(region.top() * height))),
                               QPoint(static_cast<int>(std::ceil(region.right() * width)) - 1, static_cast<int>(std::ceil(region.bottom() * height)) - 1))
                             .intersected(QRect(0, 0, width, height));
    if (pixels.isEmpty())
        return source;
    QVSpatialContext context = whole;
    // Computed back from the rounded pixels, so that it matches the crop exactly: columns 250 to
    // 500 of 1000 become left 0.25 and width 0.251.
    context.canvasRect = QRectF(static_cast<double>(pixels.left()) / width, static_cast<double>(pixels.top()) / height,
                                static_cast<double>(pixels.width()) / width, static_cast<double>(pixels.height()) / height);
    // Kept unmodified, to tell afterwards which pixels the steps changed.
    const QVFloatImage before = linearRegion(*source, pixels);
    QVFloatImage image = before;
    for (const Step* step : active) {
        // Cancellation is checked before each step only; a step that has started runs to its end.
        if (cancelled && cancelled())
            return nullptr;
        step->op->apply(image, step->values, context);
    }

    auto corrected = std::make_shared<QVSourceImage>();
    corrected->canvasSize = source->canvasSize;
    corrected->raw = source->raw;
    corrected->icc = source->icc;
    const auto* in = static_cast<const quint8*>(source->image.data());
    const size_t inPixel = static_cast<size_t>(bands) * (sixteen ? 2 : 1);
    // Starts from all stored bytes, so pixels outside the rectangle and a fourth band keep their
    // exact values.
    std::vector<quint8> bytes(in, in + static_cast<size_t>(width) * height * inPixel);
    const SourceEncoder encoder(source->icc, sixteen);
    qvparallel::forChunks(pixels.height(), 16, qvparallel::renderThreads(), [&](int begin, int end) {
        std::vector<quint8> e8(static_cast<size_t>(pixels.width()) * 3);
        std::vector<quint16> e16(static_cast<size_t>(pixels.width()) * 3);
        for (int y = begin; y < end; ++y) {
            encoder.encode(image.row(y), e8.data(), e16.data(), pixels.width());
            // Byte address of the crop's left edge in the full image. With width 1000, 3 bytes per
            // pixel, top 10, left 250 and y 2, the offset is (12 * 1000 + 250) * 3 = 36750.
            quint8* row = bytes.data() + (static_cast<size_t>(pixels.top() + y) * width + pixels.left()) * inPixel;
            for (int x = 0; x < pixels.width(); ++x) {
                // Decoding to floats and encoding again may round to a different value, so pixels
                // whose floats are bit for bit the same are left as stored.
                if (std::memcmp(image.row(y) + x * 3, before.row(y) + x * 3, 3 * sizeof(float)) == 0)
                    continue;
                for (int k = 0; k < 3; ++k) {
                    // The row offset above is in bytes, but after the cast the index counts 16-bit
                    // samples.
                    if (sixteen)
                        reinterpret_cast<quint16*>(row)[x * bands + k] = e16[static_cast<size_t>(x) * 3 + k];
                    else
                        row[x * bands + k] = e8[static_cast<size_t>(x) * 3 + k];
                }
            }
        }
    });
    // new_from_memory only refers to bytes, which is gone when this function returns; copy_memory
    // renders the pixels into memory the image owns. The interpretation is carried over because
    // raw memory does not have one.
    corrected->image = vips::VImage::new_from_memory(bytes.data(), bytes.size(), width, height, bands,
                                                     sixteen ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR)
                           .copy(vips::VImage::option()->set("interpretation", source->image.interpretation()))
                           .copy_memory();
    return corrected;
}

std::shared_ptr<const QVSourceImage> Cache::sourceFor(const std::shared_ptr<const QVSourceImage>& source,
                                                      const std::vector<Step>& steps, const PhotoFacts& facts,
                                                      const std::function<bool()>& cancelled)
{
    if (steps.empty() || !source)
        return source;
    const QByteArray key = keyOf(steps);
    {
        std::lock_guard lock(m_mutex);
        // The weak reference is compared as a live pointer, so a new photo allocated at the
        // address of a freed one cannot match.
        if (m_result && m_key == key && m_for.lock() == source)
            return m_result;
    }
    QElapsedTimer timer;
    timer.start();
    // Runs without the lock, so a long pass does not block other callers. Two threads that miss
    // together both compute, and the one that finishes last is remembered.
    std::shared_ptr<const QVSourceImage> result = apply(source, steps, facts, cancelled);
    QVLogDebug("Whole-image pass over %d x %d in %lld ms", source->width(), source->height(), timer.elapsed());
    // A cancelled pass gives null and leaves the previous entry in place, so the next request
    // computes again.
    if (result) {
        std::lock_guard lock(m_mutex);
        m_for = source;
        m_key = key;
        m_result = result;
    }
    return result;
}

// Drops the cache's own reference; a result already handed out lives on with its holder.
void Cache::clear()
{
    std::lock_guard lock(m_mutex);
    m_for.reset();
    m_key.clear();
    m_result.reset();
}

} // namespace qvspatial
