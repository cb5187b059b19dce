#include "vexa/engine/QVStreamRenderer.h"

#include "vexa/engine/QVColour.h"
#include "vexa/engine/QVDecoder.h"
#include "foundation/QVLog.h"
#include "foundation/QVThreadHandOff.h"
#include "vexa/ops/QVEffectOp.h"
#include "vexa/ops/QVOpRegistry.h"
#include "vexa/ops/QVSpatialEffectOp.h"
#include "vexa/ops/style/QVStyleOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using vips::VImage;

namespace qvstream {
namespace {

// Operations whose kernel reads only the pixel it writes (and derived maps,
// tables or textures at that pixel's place), so any band of rows can be
// computed alone. A new operation streams only once it is listed here.
bool isRowLocal(const QVEffectOp& op)
{
    // A spatial operation does nothing per row: its work is the whole-image
    // pass, which callers run before the stream (WholeImagePass).
    if (dynamic_cast<const QVSpatialEffectOp*>(&op))
        return true;
    // Never destroyed: workers may still render while the process runs its exit handlers.
    static const auto* rowLocal = [] {
        auto* ops = new std::vector<const QVEffectOp*>{
            &VEXAWhiteBalanceEffectOp(), &VEXAExposureEffectOp(), &VEXAToneEffectOp(),
            &VEXALocalContrastEffectOp(), &VEXAVibranceEffectOp(),
        };
        const std::vector<const QVEffectOp*> style = QVStyleEffectOps();
        ops->insert(ops->end(), style.begin(), style.end());
        return ops;
    }();
    return std::find(rowLocal->begin(), rowLocal->end(), &op) != rowLocal->end();
}

// What every region of one rendered image shares; read-only once built.
struct Pipeline {
    std::shared_ptr<const QVSourceImage> source; // keeps in-memory pixels alive
    std::shared_ptr<const QVRenderPlan> plan;
    VipsImage* input = nullptr;                  // one reference, dropped on close
    qvcolour::InputConverter converter;
    qvcolour::OutputEncoder encoder;
    int inBands = 3;
    bool sixteenIn = false;
    bool sixteenOut = false;
    bool alphaOut = false;
    float u0 = 0.0f;
    float du = 0.0f;
    QRectF rect;        // canvas rectangle rendered
    double canvasHeight = 0.0;
    int height = 0;     // rows of the result
    std::function<bool()> cancelled;

    Pipeline(const QByteArray& icc, int bands, bool sixteen, const QVRenderOutput& output)
        : converter(icc, bands, sixteen), encoder(output.colorspace, output.depth)
    {
    }
    ~Pipeline()
    {
        if (input)
            g_object_unref(input);
    }
};

// Per-thread buffers, reused for every region that thread computes.
struct Sequence {
    VipsRegion* region = nullptr;
    std::vector<float> rgb;
    std::vector<quint8> encoded8;
    std::vector<quint16> encoded16;
    std::vector<std::vector<float>> scratch;
};

// libvips' worker threads read the pipeline and the image closes it wherever
// the last reference goes: hand-overs (QVThreadHandOff.h).
void* startSequence(VipsImage*, void* a, void*)
{
    QVThreadHandOffAcquire(a);
    auto* pipeline = static_cast<Pipeline*>(a);
    VipsRegion* region = vips_region_new(pipeline->input);
    if (!region)
        return nullptr;
    auto* sequence = new Sequence;
    sequence->region = region;
    return sequence;
}

int stopSequence(void* seq, void* a, void*)
{
    auto* sequence = static_cast<Sequence*>(seq);
    g_object_unref(sequence->region);
    delete sequence;
    QVThreadHandOffRelease(a);
    return 0;
}

template <typename Out, typename In>
void copyAlpha(const In* in, int inBands, Out* out, int count)
{
    for (int x = 0; x < count; ++x) {
        const In a = in[x * inBands + 3];
        if constexpr (sizeof(Out) == sizeof(In))
            out[x * 4 + 3] = a;
        else if constexpr (sizeof(Out) > sizeof(In))
            out[x * 4 + 3] = static_cast<Out>(a * 257);
        else
            out[x * 4 + 3] = static_cast<Out>(a >> 8);
    }
}

// The reference render's per-row work, for the rows and columns of one region.
int generate(VipsRegion* out, void* seq, void* a, void*, gboolean* stop)
{
    auto* sequence = static_cast<Sequence*>(seq);
    const auto* pipeline = static_cast<const Pipeline*>(a);
    if (pipeline->cancelled && pipeline->cancelled()) {
        vips_error("QVStreamRenderer", "%s", "render cancelled");
        *stop = TRUE;
        return -1;
    }
    const VipsRect* r = &out->valid;
    if (vips_region_prepare(sequence->region, r))
        return -1;
    const int count = r->width;
    sequence->rgb.resize(static_cast<size_t>(count) * 3);
    const bool interleave = pipeline->alphaOut;
    if (interleave) {
        sequence->encoded8.resize(pipeline->sixteenOut ? 0 : static_cast<size_t>(count) * 3);
        sequence->encoded16.resize(pipeline->sixteenOut ? static_cast<size_t>(count) * 3 : 0);
    }
    // Savers ask for whole rows; a region that starts further right may round
    // its positions a little differently from the reference.
    const float u0 = r->left == 0 ? pipeline->u0 : pipeline->u0 + static_cast<float>(r->left) * pipeline->du;
    for (int y = r->top; y < r->top + r->height; ++y) {
        const auto* in = reinterpret_cast<const quint8*>(VIPS_REGION_ADDR(sequence->region, r->left, y));
        pipeline->converter.convert(in, sequence->rgb.data(), count);
        // Written as the reference render writes it, so both round alike.
        const float v = static_cast<float>(
            (pipeline->rect.top() + (y + 0.5) * pipeline->rect.height() / pipeline->height) / pipeline->canvasHeight);
        QVPixelRow row{sequence->rgb.data(), count, v, u0, pipeline->du};
        pipeline->plan->apply(row, sequence->scratch);
        auto* line = reinterpret_cast<quint8*>(VIPS_REGION_ADDR(out, r->left, y));
        if (!interleave) {
            if (pipeline->sixteenOut)
                pipeline->encoder.encode(sequence->rgb.data(), nullptr, reinterpret_cast<quint16*>(line), count);
            else
                pipeline->encoder.encode(sequence->rgb.data(), line, nullptr, count);
            continue;
        }
        if (pipeline->sixteenOut) {
            auto* dst = reinterpret_cast<quint16*>(line);
            pipeline->encoder.encode(sequence->rgb.data(), nullptr, sequence->encoded16.data(), count);
            for (int x = 0; x < count; ++x)
                std::memcpy(dst + x * 4, &sequence->encoded16[x * 3], 3 * sizeof(quint16));
            if (pipeline->sixteenIn)
                copyAlpha(reinterpret_cast<const quint16*>(in), pipeline->inBands, dst, count);
            else
                copyAlpha(in, pipeline->inBands, dst, count);
        } else {
            pipeline->encoder.encode(sequence->rgb.data(), sequence->encoded8.data(), nullptr, count);
            for (int x = 0; x < count; ++x)
                std::memcpy(line + x * 4, &sequence->encoded8[x * 3], 3);
            if (pipeline->sixteenIn)
                copyAlpha(reinterpret_cast<const quint16*>(in), pipeline->inBands, line, count);
            else
                copyAlpha(in, pipeline->inBands, line, count);
        }
    }
    return 0;
}

void closePipeline(VipsImage*, void* data)
{
    QVThreadHandOffAcquire(data);
    delete static_cast<Pipeline*>(data);
}

// Drops everything the decoder's metadata carried (EXIF with its orientation
// already applied, XMP, the input profile) and attaches the output profile.
void replaceMetadata(VipsImage* image, int colorspace)
{
    if (gchar** fields = vips_image_get_fields(image)) {
        for (gchar** field = fields; *field; ++field)
            vips_image_remove(image, *field);
        g_strfreev(fields);
    }
    const QByteArray icc = qvcolour::iccProfile(colorspace);
    if (!icc.isEmpty())
        vips_image_set_blob_copy(image, VIPS_META_ICC_NAME, icc.constData(), static_cast<size_t>(icc.size()));
}

void throwVipsError()
{
    const std::string text = vips_error_buffer();
    vips_error_clear();
    throw vips::VError(text);
}

bool fail(QVError* error, int code, const QString& text)
{
    QVLogWarning("%s", qUtf8Printable(text));
    if (error)
        *error = qvdecode::makeError(code, text);
    return false;
}

} // namespace

bool streamsByRow(const QVRenderPlan& plan) { return plan.allOperations(isRowLocal); }

VImage renderImage(const std::shared_ptr<const QVSourceImage>& source, const QRectF& canvasRect, const QSize& outSize,
                   const std::shared_ptr<const QVRenderPlan>& plan, const QVRenderOutput& output, bool keepAlpha,
                   const std::function<bool()>& cancelled)
{
    const QSizeF canvas = source->canvasSize;
    const QRectF rect = canvasRect.intersected(QRectF(QPointF(0, 0), canvas));
    if (rect.isEmpty() || outSize.isEmpty() || canvas.isEmpty())
        throw vips::VError("nothing to render: the rectangle or the size is empty");
    bool derived = false;
    const VImage working = qvrender::sourceRegion(*source, rect, outSize, &derived);

    const int width = outSize.width();
    const int height = outSize.height();
    auto* pipeline = new Pipeline(source->icc, working.bands(), working.format() == VIPS_FORMAT_USHORT, output);
    pipeline->source = source;
    pipeline->plan = plan;
    pipeline->input = working.get_image();
    g_object_ref(pipeline->input);
    pipeline->inBands = working.bands();
    pipeline->sixteenIn = working.format() == VIPS_FORMAT_USHORT;
    pipeline->sixteenOut = output.depth != 8;
    pipeline->alphaOut = keepAlpha && working.bands() == 4;
    // The same positions the reference render gives its rows and pixels.
    pipeline->u0 = static_cast<float>((rect.left() + 0.5 * rect.width() / width) / canvas.width());
    pipeline->du = static_cast<float>(rect.width() / width / canvas.width());
    pipeline->rect = rect;
    pipeline->canvasHeight = canvas.height();
    pipeline->height = height;
    pipeline->cancelled = cancelled;

    VipsImage* out = vips_image_new();
    // From here the image owns the pipeline, whatever happens next.
    g_signal_connect(out, "close", G_CALLBACK(closePipeline), pipeline);
    VImage result(out);
    VipsImage* inputs[] = {pipeline->input, nullptr};
    if (vips_image_pipeline_array(out, VIPS_DEMAND_STYLE_FATSTRIP, inputs))
        throwVipsError();
    // Bands of whole rows, even below a rotation that prefers tiles: the
    // kernels then see the rows the reference render gives them, several per
    // region so the threads rarely meet.
    out->dhint = VIPS_DEMAND_STYLE_FATSTRIP;
    out->Bands = pipeline->alphaOut ? 4 : 3;
    out->BandFmt = pipeline->sixteenOut ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR;
    out->Type = pipeline->sixteenOut ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB;
    out->Coding = VIPS_CODING_NONE;
    replaceMetadata(out, output.colorspace);
    QVThreadHandOffRelease(pipeline);
    if (vips_image_generate(out, startSequence, generate, stopSequence, pipeline, nullptr))
        throwVipsError();
    return result;
}

VImage wrapImage(const QImage& image, int colorspace, bool keepAlpha)
{
    const bool sixteen = image.format() == QImage::Format_RGBA64;
    const int bands = sixteen || image.format() == QImage::Format_RGBA8888 ? 4 : 3;
    if (image.isNull() || (!sixteen && image.format() != QImage::Format_RGBA8888 && image.format() != QImage::Format_RGB888))
        throw vips::VError("the rendered image has a layout that cannot be saved");
    const size_t rowBytes = static_cast<size_t>(image.width()) * bands * (sixteen ? 2 : 1);
    const VipsBandFormat format = sixteen ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR;
    VImage wrapped;
    if (static_cast<size_t>(image.bytesPerLine()) == rowBytes) {
        wrapped = VImage::new_from_memory(const_cast<uchar*>(image.constBits()), rowBytes * image.height(), image.width(),
                                          image.height(), bands, format);
    } else {
        // Rows padded to four bytes: libvips wants them packed.
        std::vector<uchar> packed(rowBytes * image.height());
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(packed.data() + rowBytes * y, image.constScanLine(y), rowBytes);
        VipsImage* copy = vips_image_new_from_memory_copy(packed.data(), packed.size(), image.width(), image.height(),
                                                          bands, format);
        if (!copy)
            throwVipsError();
        wrapped = VImage(copy);
    }
    if (bands == 4 && !keepAlpha)
        wrapped = wrapped.extract_band(0, VImage::option()->set("n", 3));
    wrapped = wrapped.copy(VImage::option()->set("interpretation",
                                                 sixteen ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB));
    replaceMetadata(wrapped.get_image(), colorspace);
    return wrapped;
}

std::optional<FileFormat> formatForType(const QString& type)
{
    if (type == QLatin1String("public.jpeg"))
        return FileFormat::Jpeg;
    if (type == QLatin1String("public.png"))
        return FileFormat::Png;
    if (type == QLatin1String("public.tiff"))
        return FileFormat::Tiff;
    return std::nullopt;
}

bool formatHasAlpha(FileFormat format) { return format != FileFormat::Jpeg; }
bool formatHasSixteenBits(FileFormat format) { return format != FileFormat::Jpeg; }

bool saveImage(const VImage& image, const QString& path, FileFormat format, double quality, QVError* error)
{
    const QFileInfo target(path);
    if (path.isEmpty() || target.isDir() || !target.dir().exists())
        return fail(error, qvdecode::CannotOpen, QStringLiteral("Cannot write %1").arg(path));
    // A private name next to the target, so the final rename stays on one file system.
    QTemporaryFile temporary(target.dir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    temporary.setAutoRemove(true);
    if (!temporary.open())
        return fail(error, qvdecode::CannotOpen, QStringLiteral("Cannot write into %1").arg(target.path()));
    temporary.close();
    const QByteArray file = QFile::encodeName(temporary.fileName());
    try {
        switch (format) {
        case FileFormat::Jpeg: {
            const int q = std::clamp(static_cast<int>(std::lround(quality * 100.0)), 1, 100);
            image.jpegsave(file.constData(), VImage::option()->set("Q", q));
            break;
        }
        case FileFormat::Png:
            image.pngsave(file.constData());
            break;
        case FileFormat::Tiff:
            image.tiffsave(file.constData());
            break;
        }
    } catch (const vips::VError& e) {
        vips_error_clear();
        return fail(error, qvdecode::DecodeFailed,
                    QStringLiteral("Saving %1 failed: %2").arg(path, QString::fromUtf8(e.what()).trimmed()));
    }
    // Temporary files are private; the saved photo gets the usual permissions.
    QFile::setPermissions(temporary.fileName(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(file.constData(), QFile::encodeName(path).constData()) != 0)
        return fail(error, qvdecode::CannotOpen, QStringLiteral("Cannot replace %1").arg(path));
    temporary.setAutoRemove(false); // renamed away: nothing is left to remove
    return true;
}

bool renderToFile(const std::shared_ptr<const QVSourceImage>& loaded, const QString& sourcePath, const QRectF& rect,
                  const QSize& outSize, const std::shared_ptr<const QVRenderPlan>& plan, const QVRenderOutput& requested,
                  const FileTarget& target, const WholeImagePass& wholeImage, const std::function<bool()>& cancelled,
                  QVError* error)
{
    const bool stream = streamsByRow(*plan);
    QVRenderOutput output = requested;
    if (!formatHasSixteenBits(target.format))
        output.depth = 8;
    std::shared_ptr<const QVSourceImage> full = loaded;
    if (QSize(loaded->width(), loaded->height()) != loaded->canvasSize) {
        // A decode of a file rewritten since the load would export other pixels,
        // or a truncated photo padded out, under the loaded photo's name.
        if (loaded->fileChangedSince(sourcePath))
            return fail(error, qvdecode::DecodeFailed, QStringLiteral("%1 changed since it was loaded").arg(sourcePath));
        full = stream && !wholeImage ? qvdecode::decodeStreaming(sourcePath, nullptr, error)
                                     : qvdecode::decode(sourcePath, QSize(), nullptr, error);
        if (!full)
            return false;
        if (full->canvasSize != loaded->canvasSize)
            return fail(error, qvdecode::DecodeFailed, QStringLiteral("%1 changed since it was loaded").arg(sourcePath));
    }
    if (wholeImage) {
        full = wholeImage(full);
        if (!full)
            return fail(error, qvdecode::DecodeFailed, QStringLiteral("Correcting %1 failed").arg(sourcePath));
    }
    QVLogDebug("Rendering %s %s%s", qUtf8Printable(QFileInfo(target.path).fileName()),
               stream ? "streamed by rows" : "by the reference render", wholeImage ? " after a whole-image pass" : "");
    const bool alpha = formatHasAlpha(target.format) && full->bands() == 4;
    QImage rendered; // the reference render's pixels, which the wrapped image reads
    VImage image;
    try {
        if (stream) {
            image = renderImage(full, rect, outSize, plan, output, alpha, cancelled);
        } else {
            rendered = qvrender::render(*full, rect, outSize, *plan, output, cancelled);
            if (rendered.isNull())
                return fail(error, qvdecode::DecodeFailed, QStringLiteral("Rendering %1 failed").arg(sourcePath));
            image = wrapImage(rendered, output.colorspace, alpha);
        }
    } catch (const vips::VError& e) {
        vips_error_clear();
        return fail(error, qvdecode::DecodeFailed,
                    QStringLiteral("Rendering %1 failed: %2").arg(sourcePath, QString::fromUtf8(e.what()).trimmed()));
    }
    return saveImage(image, target.path, target.format, target.quality, error);
}

} // namespace qvstream
