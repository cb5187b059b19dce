/*
 * Turns a layer tree into a self-contained plan and runs that plan over the pixels of a decoded
 * photo. fromLayers copies what counts from the layers, prepare works out each effect's state on a
 * small linear image, and apply then runs the chain one pixel row at a time. prepare has to come
 * before apply, because an effect without state is skipped. render cuts and scales the source
 * through libvips, converts rows to float RGB, applies the plan and encodes the result on several
 * threads, which share the plan read-only and keep their own row buffers.
 */
#include "vexa/engine/QVRenderer.h"

#include "vexa/engine/QVColour.h"
#include "vexa/engine/QVParallel.h"
#include "foundation/QVLog.h"
#include "vexa/QVAdjustmentLayer.h"
#include "vexa/ops/style/QVResourceOp.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <cstring>

using vips::VImage;

namespace {

// Copies one layer and its subtree into out and returns false when the layer would change nothing,
// so the caller drops it. That covers a null or disabled layer, an amount of zero, and a group
// whose children were all dropped and which has no effects itself. The depth limit bounds the
// recursion: top-level layers are depth 0, so anything nested below depth 32 is left out.
bool snapshot(const QVLayerRef& layer, QVRenderLayer& out, int depth)
{
    if (!layer || !layer->isEnabled() || layer->amount() <= 0.0f || depth > 32)
        return false;
    out.amount = std::clamp(layer->amount(), 0.0f, 1.0f);
    out.mode = layer->blendMode().kind();
    for (const QVLayerRef& child : layer->subLayers()) {
        QVRenderLayer childSnapshot;
        if (snapshot(child, childSnapshot, depth + 1))
            out.children.push_back(std::move(childSnapshot));
    }
    // Effects come from adjustment layers only; any other layer type contributes just its
    // children. The plan keeps a bare pointer to the operation, which must therefore outlive the
    // plan, and the state stays null until prepare fills it.
    if (auto* adjustment = dynamic_cast<QVAdjustmentLayer*>(layer.get())) {
        for (const auto& effect : adjustment->ownEffects())
            out.effects.push_back({&effect->op(), effect->values(), nullptr, qvresource::optionalDataOf(*effect)});
    }
    return !out.children.empty() || !out.effects.empty();
}

// Writes a layer depth first, children before effects, which is also the order they are applied
// in. The counts in front of both lists keep different nestings of the same layers from giving the
// same bytes. The prepared state is not written, so preparing a plan does not change its
// fingerprint.
void fingerprintLayer(QDataStream& stream, const QVRenderLayer& layer)
{
    stream << layer.amount << static_cast<int>(layer.mode) << static_cast<quint32>(layer.children.size());
    for (const QVRenderLayer& child : layer.children)
        fingerprintLayer(stream, child);
    stream << static_cast<quint32>(layer.effects.size());
    for (const auto& effect : layer.effects) {
        stream << QByteArray(effect.op->identifier());
        for (double value : effect.values)
            stream << value;
        stream << effect.optionalData;
    }
}

// A Normal layer at full amount simply replaces its input, so only the other layers need the
// pixels from before they ran.
bool needsCopy(const QVRenderLayer& layer) { return layer.amount < 1.0f || layer.mode != QVBlendMode::Kind::Normal; }

// Runs the layers in order on one row, in place. Each nesting depth has its own scratch buffer:
// siblings reuse it one after the other, while a child cannot overwrite the copy its parent still
// needs for blending.
void applyLayers(const std::vector<QVRenderLayer>& layers, QVPixelRow& row, std::vector<std::vector<float>>& scratch,
                 size_t depth)
{
    for (const QVRenderLayer& layer : layers) {
        const bool copy = needsCopy(layer);
        if (copy) {
            if (scratch.size() <= depth)
                scratch.resize(depth + 1);
            scratch[depth].assign(row.rgb, row.rgb + static_cast<size_t>(row.count) * 3);
        }
        applyLayers(layer.children, row, scratch, depth + 1);
        for (const auto& effect : layer.effects) {
            if (effect.state)
                effect.op->apply(*effect.state, row);
        }
        if (copy) {
            // Fetched only after the children have run, since they may grow scratch and move its
            // elements.
            const float* base = scratch[depth].data();
            for (int i = 0; i < row.count; ++i)
                QVBlendMode::blendPixel(layer.mode, base + i * 3, row.rgb + i * 3, layer.amount, row.rgb + i * 3);
        }
    }
}

// Prepares layer by layer on the statistics image, which it leaves as the chain's result.
void prepareLayers(std::vector<QVRenderLayer>& layers, QVFloatImage& image)
{
    // The statistics image is small: a thread per 64k pixels, as starting
    // more costs more than the work they share.
    const int threads = std::clamp(image.width * image.height / 65536, 1, qvparallel::renderThreads());
    for (QVRenderLayer& layer : layers) {
        // Taken before children and effects change the image; layers that need no blending get an
        // empty image and save the copy.
        const QVFloatImage input = needsCopy(layer) ? image : QVFloatImage();
        prepareLayers(layer.children, image);
        for (auto& effect : layer.effects) {
            // Each effect is prepared on the image as the earlier effects left it and then applied
            // to it at once, so the next one measures what it will really receive. Preparing them
            // all on the untouched input would give later effects the wrong statistics.
            effect.state = qvresource::prepare(*effect.op, image, effect.values, effect.optionalData);
            qvparallel::forChunks(image.height, 8, threads, [&](int begin, int end) {
                for (int y = begin; y < end; ++y) {
                    // Coordinates are normalised pixel centres: with a width of 4, u starts at
                    // 0.125 and steps by 0.25. render uses the same convention, so
                    // position-dependent effects land in the same place at either size.
                    QVPixelRow row{image.row(y), image.width, (y + 0.5f) / image.height, 0.5f / image.width,
                                   1.0f / image.width};
                    effect.op->apply(*effect.state, row);
                }
            });
        }
        if (needsCopy(layer)) {
            for (size_t i = 0; i + 2 < image.rgb.size(); i += 3)
                QVBlendMode::blendPixel(layer.mode, &input.rgb[i], &image.rgb[i], layer.amount, &image.rgb[i]);
        }
    }
}

} // namespace

QVRenderPlan QVRenderPlan::fromLayers(const QVLayerList& layers)
{
    QVRenderPlan plan;
    for (const QVLayerRef& layer : layers) {
        QVRenderLayer layerSnapshot;
        if (snapshot(layer, layerSnapshot, 0))
            plan.m_layers.push_back(std::move(layerSnapshot));
    }
    return plan;
}

// MD5 over the serialised layers, serving as a compact identity of the plan's settings rather than
// as protection.
QByteArray QVRenderPlan::fingerprint() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << static_cast<quint32>(m_layers.size());
    for (const QVRenderLayer& layer : m_layers)
        fingerprintLayer(stream, layer);
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

void QVRenderPlan::prepare(const QVFloatImage& statistics)
{
    // A working copy, because preparing also applies the chain to the image; the caller's
    // statistics stay as they were.
    QVFloatImage image = statistics;
    prepareLayers(m_layers, image);
    m_prepared = true;
}

// True when every operation in the tree passes the test, and so also for an empty plan. The walk
// stops at the first failure, and a missing operation counts as one.
bool QVRenderPlan::allOperations(const std::function<bool(const QVEffectOp&)>& test) const
{
    const std::function<bool(const std::vector<QVRenderLayer>&)> check = [&](const std::vector<QVRenderLayer>& layers) {
        for (const QVRenderLayer& layer : layers) {
            if (!check(layer.children))
                return false;
            for (const auto& effect : layer.effects) {
                if (!effect.op || !test(*effect.op))
                    return false;
            }
        }
        return true;
    };
    return check(m_layers);
}

// Changes only the row and the caller's scratch, so threads can share one plan as long as each
// brings its own scratch.
void QVRenderPlan::apply(QVPixelRow& row, std::vector<std::vector<float>>& scratch) const
{
    applyLayers(m_layers, row, scratch, 0);
}

namespace qvrender {

QVFloatImage statisticsImage(const QVSourceImage& source, int maxSide)
{
    // Box averages in linear light: every source pixel counts once, and the
    // statistics do not depend on a resampling kernel.
    const int width = source.width();
    const int height = source.height();
    // Rounded up so the longer side fits: 6000 x 4000 with maxSide 1024 gives a factor of 6 and an
    // image of 1000 x 666. maxSide must be above zero.
    const int factor = std::max(1, (std::max(width, height) + maxSide - 1) / maxSide);
    QVFloatImage out;
    out.width = std::max(1, width / factor);
    out.height = std::max(1, height / factor);
    out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 0.0f);
    const int bands = source.bands();
    const bool sixteen = source.sixteenBit();
    const qvcolour::InputConverter converter(source.icc, bands, sixteen);
    const auto* data = static_cast<const quint8*>(source.image.data());
    const size_t stride = static_cast<size_t>(width) * bands * (sixteen ? 2 : 1);
    // Leaves out columns beyond the last whole box, which would otherwise index past the output
    // row: with a factor of 6, 6001 columns fill 1000 boxes and the last column is unused.
    const int usedWidth = std::min(width, out.width * factor);
    const float scale = 1.0f / (factor * factor);
    qvparallel::forChunks(out.height, 4, qvparallel::renderThreads(), [&](int begin, int end) {
        std::vector<float> line(static_cast<size_t>(width) * 3);
        for (int oy = begin; oy < end; ++oy) {
            float* dst = out.row(oy);
            for (int dy = 0; dy < factor; ++dy) {
                // The clamp only takes effect when the photo has fewer rows than the factor; the
                // single output row then repeats the last source row.
                const int y = std::min(height - 1, oy * factor + dy);
                converter.convert(data + stride * y, line.data(), usedWidth);
                for (int x = 0; x < usedWidth; ++x) {
                    float* d = dst + (x / factor) * 3;
                    d[0] += line[x * 3];
                    d[1] += line[x * 3 + 1];
                    d[2] += line[x * 3 + 2];
                }
            }
            for (int i = 0; i < out.width * 3; ++i)
                dst[i] *= scale;
        }
    });
    return out;
}

QImage originalImage(const std::shared_ptr<const QVSourceImage>& source, const std::function<bool()>& cancelled)
{
    const int width = source->width();
    const int height = source->height();
    const qsizetype rowBytes = static_cast<qsizetype>(width) * 3;
    // QImage expects rows aligned to 32 bits, while libvips packs them. Three bytes per pixel fit
    // only when the width is a multiple of 4: 4000 pixels make 12000 bytes and can be shared, 4001
    // make 12003 and go through render.
    if (!source->sixteenBit() && source->bands() == 3 && source->icc.isEmpty() && rowBytes % 4 == 0) {
        // The QImage keeps the decoded source alive for as long as it shares its rows.
        auto* keep = new std::shared_ptr<const QVSourceImage>(source);
        QImage shared(static_cast<const uchar*>(source->image.data()), width, height, rowBytes, QImage::Format_RGB888,
                      [](void* info) { delete static_cast<std::shared_ptr<const QVSourceImage>*>(info); }, keep);
        shared.setColorSpace(QColorSpace(QColorSpace::SRgb));
        return shared;
    }
    const QRectF whole(QPointF(0, 0), QSizeF(source->canvasSize));
    // An empty plan at the source's own size means no crop and no resampling, only the colour
    // conversion and encoding.
    return render(*source, whole, QSize(width, height), QVRenderPlan(), {1, source->sixteenBit() ? 16 : 8}, cancelled);
}

// Maps a rectangle in full-resolution canvas coordinates to the pixels actually loaded, then crops
// and scales to exactly outSize. derived stays false when the source image is returned untouched,
// which tells the caller that there is no new pipeline to evaluate.
VImage sourceRegion(const QVSourceImage& source, const QRectF& rect, const QSize& outSize, bool* derived)
{
    const QSizeF canvas = source.canvasSize;
    const double sx = source.width() / canvas.width();
    const double sy = source.height() / canvas.height();
    // Edges round outwards so the region covers the whole rectangle, and at least one pixel
    // remains. With a 6000 pixel canvas loaded at 3000, a span from 101 to 301 becomes columns 50
    // to 151.
    const int left = std::clamp(static_cast<int>(std::floor(rect.left() * sx)), 0, source.width() - 1);
    const int top = std::clamp(static_cast<int>(std::floor(rect.top() * sy)), 0, source.height() - 1);
    const int right = std::clamp(static_cast<int>(std::ceil(rect.right() * sx)), left + 1, source.width());
    const int bottom = std::clamp(static_cast<int>(std::ceil(rect.bottom() * sy)), top + 1, source.height());
    VImage working = source.image;
    *derived = false;
    if (left != 0 || top != 0 || right != source.width() || bottom != source.height()) {
        working = working.crop(left, top, right - left, bottom - top);
        *derived = true;
    }
    if (working.width() != outSize.width() || working.height() != outSize.height()) {
        working = working.resize(static_cast<double>(outSize.width()) / working.width(),
                                 VImage::option()
                                     ->set("vscale", static_cast<double>(outSize.height()) / working.height())
                                     ->set("kernel", VIPS_KERNEL_LANCZOS3));
        // Rounding in the resize can miss the requested size; the embed makes it exact and repeats
        // edge pixels where some are lacking. render computes its row stride from outSize, so a
        // mismatch would shift every row.
        if (working.width() != outSize.width() || working.height() != outSize.height())
            working = working.embed(0, 0, outSize.width(), outSize.height(),
                                    VImage::option()->set("extend", VIPS_EXTEND_COPY));
        *derived = true;
    }
    return working;
}

// Renders the part of canvasRect inside the canvas, stretched to outSize. Returns a null image for
// an empty rectangle or size, a libvips error, a failed allocation or a cancelled run.
QImage render(const QVSourceImage& source, const QRectF& canvasRect, const QSize& outSize, const QVRenderPlan& plan,
              const QVRenderOutput& output, const std::function<bool()>& cancelled)
{
    const QSizeF canvas = source.canvasSize;
    const QRectF rect = canvasRect.intersected(QRectF(QPointF(0, 0), canvas));
    if (rect.isEmpty() || outSize.isEmpty() || canvas.isEmpty())
        return {};
    VImage working;
    try {
        bool derived = false;
        working = sourceRegion(source, rect, outSize, &derived);
        // Evaluates the lazy crop and resize here, inside the try, so that their errors are caught
        // and the row threads read plain memory.
        if (derived)
            working = working.copy_memory();
    } catch (const vips::VError& e) {
        vips_error_clear();
        QVLogWarning("Render failed: %s", e.what());
        return {};
    }

    const int width = outSize.width();
    const int height = outSize.height();
    const int bands = working.bands();
    const bool alpha = bands == 4;
    const bool sixteenIn = working.format() == VIPS_FORMAT_USHORT;
    const bool sixteenOut = output.depth != 8;
    // QImage has no three-channel 16-bit format, so 16-bit output always carries alpha, filled as
    // opaque when the source has none.
    QImage out(width, height, sixteenOut ? QImage::Format_RGBA64 : (alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888));
    if (out.isNull()) {
        QVLogWarning("Cannot allocate a %d x %d result", width, height);
        return {};
    }
    const qvcolour::InputConverter input(source.icc, bands, sixteenIn);
    const qvcolour::OutputEncoder encoder(output.colorspace, output.depth);
    const auto* data = static_cast<const quint8*>(working.data());
    const size_t inStride = static_cast<size_t>(width) * bands * (sixteenIn ? 2 : 1);
    // Positions are relative to the whole canvas, not the rendered part, so a detail view matches
    // the full photo. For a canvas 6000 wide and a rectangle from 1500 to 4500 drawn 300 pixels
    // wide, u starts at 1505 / 6000 and steps by 10 / 6000.
    const float u0 = static_cast<float>((rect.left() + 0.5 * rect.width() / width) / canvas.width());
    const float du = static_cast<float>(rect.width() / width / canvas.width());

    qvparallel::forChunks(height, 16, qvparallel::renderThreads(), [&](int begin, int end) {
        std::vector<float> rgb(static_cast<size_t>(width) * 3);
        std::vector<quint16> encoded16(sixteenOut ? static_cast<size_t>(width) * 3 : 0);
        std::vector<quint8> encoded8(sixteenOut ? 0 : static_cast<size_t>(width) * 3);
        std::vector<std::vector<float>> scratch;
        for (int y = begin; y < end; ++y) {
            const quint8* in = data + inStride * y;
            input.convert(in, rgb.data(), width);
            const float v = static_cast<float>((rect.top() + (y + 0.5) * rect.height() / height) / canvas.height());
            QVPixelRow row{rgb.data(), width, v, u0, du};
            plan.apply(row, scratch);
            uchar* line = out.scanLine(y);
            if (sixteenOut) {
                encoder.encode(rgb.data(), nullptr, encoded16.data(), width);
                auto* dst = reinterpret_cast<quint16*>(line);
                for (int x = 0; x < width; ++x) {
                    dst[x * 4 + 0] = encoded16[x * 3 + 0];
                    dst[x * 4 + 1] = encoded16[x * 3 + 1];
                    dst[x * 4 + 2] = encoded16[x * 3 + 2];
                    // Alpha bypasses the plan and the encoder. Multiplying by 257 spreads 8 bits
                    // over the full 16-bit range, as 255 * 257 is 65535; the 8-bit branch below
                    // goes back by keeping the high byte.
                    quint16 a = 65535;
                    if (alpha)
                        a = sixteenIn ? reinterpret_cast<const quint16*>(in)[x * 4 + 3] : static_cast<quint16>(in[x * 4 + 3] * 257);
                    dst[x * 4 + 3] = a;
                }
            } else if (alpha) {
                encoder.encode(rgb.data(), encoded8.data(), nullptr, width);
                for (int x = 0; x < width; ++x) {
                    std::memcpy(line + x * 4, &encoded8[x * 3], 3);
                    line[x * 4 + 3] = sixteenIn ? static_cast<quint8>(reinterpret_cast<const quint16*>(in)[x * 4 + 3] >> 8) : in[x * 4 + 3];
                }
            } else {
                encoder.encode(rgb.data(), line, nullptr, width);
            }
        }
    }, cancelled);
    // A stopped loop leaves rows unwritten, so the partly filled image is discarded.
    if (cancelled && cancelled())
        return {};
    out.setColorSpace(qvcolour::qColorSpace(output.colorspace));
    return out;
}

} // namespace qvrender
