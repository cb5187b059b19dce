#include "vexa/engine/QVSpatialPass.h"

#include "foundation/QVLog.h"
#include "vexa/QVAdjustmentLayer.h"
#include "vexa/engine/QVColour.h"
#include "vexa/engine/QVParallel.h"
#include "vexa/ops/QVSpatialEffectOp.h"
#include "vexa/ops/face/QVFaceDetector.h"
#include "vexa/ops/lens/QVLensSpec.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIODevice>

namespace qvspatial {

namespace {

constexpr int kProPhoto = 3;

void collectInto(const QVLayerList& layers, std::vector<Step>& steps, int depth)
{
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
            if (const auto* spatial = dynamic_cast<const QVSpatialEffectOp*>(&effect->op()))
                steps.push_back({&spatial->spatial(), effect->values()});
        }
    }
}

QVSpatialContext contextFor(const QVSourceImage& source, const PhotoFacts& facts)
{
    QVSpatialContext context;
    context.canvasSize = source.canvasSize;
    context.faces = facts.faces;
    context.lens = facts.lens;
    return context;
}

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

bool PhotoFacts::hasFaces() const { return faces && !faces->isEmpty(); }

PhotoFacts analyse(const QVSourceImage& source, const QString& path)
{
    PhotoFacts facts;
    QElapsedTimer timer;
    timer.start();
    facts.faces = std::make_shared<const QVFaceSet>(QVFaceDetector::shared().detect(source.image));
    if (auto spec = QVLensSpec::fromFile(path); spec && spec->isUsable())
        facts.lens = std::make_shared<const QVLensSpec>(*spec);
    QVLogDebug("%s: %lld faces, lens \"%s\", in %lld ms", qUtf8Printable(QFileInfo(path).fileName()),
               static_cast<long long>(facts.faces->faces.size()),
               facts.lens ? qUtf8Printable(facts.lens->lensModel) : "", timer.elapsed());
    return facts;
}

std::vector<Step> collect(const QVLayerList& layers)
{
    std::vector<Step> steps;
    collectInto(layers, steps, 0);
    return steps;
}

std::shared_ptr<const QVSourceImage> apply(const std::shared_ptr<const QVSourceImage>& source, const std::vector<Step>& steps,
                                           const PhotoFacts& facts, const std::function<bool()>& cancelled)
{
    if (!source)
        return source;
    const QVSpatialContext context = contextFor(*source, facts);
    std::vector<const Step*> active;
    for (const Step& step : steps) {
        if (step.op->affects(step.values, context))
            active.push_back(&step);
    }
    if (active.empty())
        return source;

    const int width = source->width();
    const int height = source->height();
    const int bands = source->bands();
    const bool sixteen = source->sixteenBit();
    QVFloatImage image;
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<size_t>(width) * height * 3);
    const qvcolour::InputConverter input(source->icc, bands, sixteen);
    const auto* data = static_cast<const quint8*>(source->image.data());
    const size_t inStride = static_cast<size_t>(width) * bands * (sixteen ? 2 : 1);
    qvparallel::forChunks(height, 16, qvparallel::renderThreads(), [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            input.convert(data + inStride * y, image.row(y), width);
    });
    for (const Step* step : active) {
        if (cancelled && cancelled())
            return nullptr;
        step->op->apply(image, step->values, context);
    }

    // Back to 16-bit pixels in a space that holds every colour the source had; alpha is kept.
    const qvcolour::OutputEncoder encoder(kProPhoto, 16);
    const int outBands = bands == 4 ? 4 : 3;
    std::vector<quint16> pixels(static_cast<size_t>(width) * height * outBands);
    qvparallel::forChunks(height, 16, qvparallel::renderThreads(), [&](int begin, int end) {
        std::vector<quint16> rgb(static_cast<size_t>(width) * 3);
        for (int y = begin; y < end; ++y) {
            encoder.encode(image.row(y), nullptr, rgb.data(), width);
            quint16* dst = &pixels[static_cast<size_t>(y) * width * outBands];
            const quint8* in = data + inStride * y;
            for (int x = 0; x < width; ++x) {
                std::copy_n(&rgb[static_cast<size_t>(x) * 3], 3, dst + x * outBands);
                if (outBands == 4)
                    dst[x * 4 + 3] = sixteen ? reinterpret_cast<const quint16*>(in)[x * 4 + 3] : static_cast<quint16>(in[x * 4 + 3] * 257);
            }
        }
    });
    auto corrected = std::make_shared<QVSourceImage>();
    corrected->image = vips::VImage::new_from_memory(pixels.data(), pixels.size() * sizeof(quint16), width, height, outBands,
                                                     VIPS_FORMAT_USHORT)
                           .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16))
                           .copy_memory();
    corrected->icc = qvcolour::iccProfile(kProPhoto);
    corrected->canvasSize = source->canvasSize;
    corrected->raw = source->raw;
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
        if (m_result && m_key == key && m_for.lock() == source)
            return m_result;
    }
    std::shared_ptr<const QVSourceImage> result = apply(source, steps, facts, cancelled);
    if (result) {
        std::lock_guard lock(m_mutex);
        m_for = source;
        m_key = key;
        m_result = result;
    }
    return result;
}

void Cache::clear()
{
    std::lock_guard lock(m_mutex);
    m_for.reset();
    m_key.clear();
    m_result.reset();
}

} // namespace qvspatial
