// Texture overlay: an image the style carries (paper, film, light leaks) laid
// over the photo with one of the blend modes. The texture covers the canvas
// keeping its own aspect (centred, cropped), so crops and sizes of one photo
// show the same overlay.
#include "foundation/QVLog.h"
#include "vexa/QVBlendMode.h"
#include "vexa/engine/QVColour.h"
#include "vexa/ops/style/QVResourceOp.h"
#include "vexa/ops/style/QVStyleOps.h"

#include <QFileInfo>

#include <vips/vips8>

#include <array>
#include <cmath>

namespace {

// The upper limit of 8 for the mode is repeated in the clamp in prepare; a change to the list of
// modes has to reach both.
constexpr std::array<QVParamSpec, 2> kParams{{
    {"Amount", 0.0, 100.0, 100.0, 0.01, 1.0},
    // Index into the blend modes, in QVBlendMode::Kind order (3 is Overlay).
    {"Blend Mode", 0.0, 8.0, 3.0, 1.0, 1.0},
}};

constexpr qint64 kMaxTextureBytes = 64LL * 1024 * 1024;
constexpr int kMaxTextureSide = 2048;
constexpr double kMaxSourcePixels = 100e6;

// Filled by prepare and only read by apply. An empty texture means there is nothing to lay over,
// whether no file was named, the amount is zero or loading failed.
struct State : QVOpState {
    QVFloatImage texture; // linear
    float amount = 0.0f;
    QVBlendMode::Kind mode = QVBlendMode::Kind::Overlay;
    float scaleU = 1.0f, scaleV = 1.0f; // canvas to texture, for the centred cover fit
};

// libvips names the loader by class ("VipsForeignLoadPngSource") or nickname ("pngload_source").
bool isTrustedLoader(const char* loader)
{
    // Both spellings are reduced to one form: "VipsForeignLoadPngSource" loses its 15-letter
    // prefix and becomes "pngsource", while "pngload_source" already starts with the format name.
    QByteArray name = QByteArray(loader).toLower();
    if (name.startsWith("vipsforeignload"))
        name = name.mid(15);
    for (const char* trusted : {"png", "jpeg", "tiff", "webp"})
        if (name.startsWith(trusted))
            return true;
    return false;
}

// Checks run from cheap to costly: file, byte size, loader, pixel count, then decoding. On success
// out holds interleaved linear RGB, three floats a pixel; on a libvips failure error carries its
// message.
bool loadTexture(const QString& path, QVFloatImage& out, QString& error)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        error = QStringLiteral("no texture file at \"%1\"").arg(path);
        return false;
    }
    if (info.size() > kMaxTextureBytes) {
        error = QStringLiteral("texture \"%1\" is too large").arg(path);
        return false;
    }
    try {
        // Opened as a source, so a name ending in "[...]" is not read as load
        // options, and only through the loaders trusted with outside files.
        const vips::VSource source = vips::VSource::new_from_file(path.toUtf8().constData());
        const char* loader = vips_foreign_find_load_source(source.get_source());
        // A failed search leaves its message in the shared libvips error buffer, where it would
        // turn up in the text of a later error.
        vips_error_clear();
        if (!loader || !isTrustedLoader(loader)) {
            error = QStringLiteral("texture \"%1\" is not a PNG, JPEG, TIFF or WebP image").arg(path);
            return false;
        }
        // Opening reads the dimensions without decoding the whole image, so the pixel limit
        // applies before the large allocation. The product is taken in double because two int
        // sides could overflow: 12000 x 9000 is 108 million and is refused.
        vips::VImage header = vips::VImage::new_from_source(source, "", vips::VImage::option()->set("fail", true));
        if (static_cast<double>(header.width()) * header.height() > kMaxSourcePixels) {
            error = QStringLiteral("texture \"%1\" has too many pixels").arg(path);
            return false;
        }
        // Decoding starts from a fresh source. With only a width given, the limit holds for both
        // sides, and VIPS_SIZE_DOWN prevents enlarging: 6000 x 4000 becomes 2048 x 1365, while 800
        // x 600 stays as it is.
        vips::VImage image = vips::VImage::thumbnail_source(vips::VSource::new_from_file(path.toUtf8().constData()), kMaxTextureSide,
                                                            vips::VImage::option()->set("size", VIPS_SIZE_DOWN));
        if (image.interpretation() != VIPS_INTERPRETATION_sRGB && image.interpretation() != VIPS_INTERPRETATION_B_W)
            image = image.colourspace(VIPS_INTERPRETATION_sRGB);
        if (image.has_alpha())
            image = image.flatten(vips::VImage::option()->set("background", std::vector<double>{128, 128, 128}));
        // A single grey band is repeated, since the extraction below needs three bands.
        if (image.bands() == 1)
            image = image.bandjoin(image).bandjoin(image);
        image = image.extract_band(0, vips::VImage::option()->set("n", 3)).cast(VIPS_FORMAT_UCHAR);
        size_t size = 0;
        // libvips works lazily, so damaged pixel data may only throw here, still inside the try.
        // The buffer belongs to the caller and holds width * height * 3 bytes, one for each float
        // in out.rgb.
        auto* bytes = static_cast<unsigned char*>(image.write_to_memory(&size));
        out.width = image.width();
        out.height = image.height();
        out.rgb.resize(size);
        for (size_t i = 0; i < size; ++i)
            out.rgb[i] = qvcolour::srgbToLinear(bytes[i] / 255.0f);
        g_free(bytes);
        return !out.isEmpty();
    } catch (const vips::VError& e) {
        error = QStringLiteral("texture \"%1\" cannot be decoded: %2").arg(path, QString::fromUtf8(e.what()).trimmed());
        return false;
    }
}

class TextureOp final : public QVEffectOp, public QVResourceOp {
public:
    const char* identifier() const override { return "VEXATextureEffect"; }
    std::span<const QVParamSpec> parameters() const override { return kParams; }

    // Without resource data the state stays at its defaults, and apply returns at once because the
    // texture is empty.
    std::shared_ptr<const QVOpState> prepare(const QVFloatImage&, const std::vector<double>&) const override
    {
        return std::make_shared<State>();
    }

    std::shared_ptr<const QVOpState> prepare(const QVFloatImage& input, const std::vector<double>& v,
                                             const QVariant& optionalData) const override
    {
        auto state = std::make_shared<State>();
        if (v.size() < kParams.size())
            return state;
        // The amount is settled before any file access, so a zero amount never reads or decodes
        // the texture.
        state->amount = std::clamp(static_cast<float>(v[0]), 0.0f, 1.0f);
        // Rounded before the cast, so 2.9 selects mode 3 rather than 2, then clamped to keep the
        // cast within the listed modes.
        state->mode = static_cast<QVBlendMode::Kind>(std::clamp(static_cast<int>(std::lround(v[1])), 0, 8));
        // Unnamed by the style's preset: no texture to lay over, and no fault.
        if (state->amount <= 0.0f || !optionalData.isValid())
            return state;
        QString error;
        if (!loadTexture(qvresource::pathOf(optionalData), state->texture, error)) {
            QVLogWarning("Texture not applied: %s", qUtf8Printable(error));
            // Drops anything a failed load left behind, so that apply's empty test skips the
            // overlay.
            state->texture = {};
            return state;
        }
        // Only one scale drops below 1, the other stays at 1, so the texture is never stretched. A
        // 3:2 canvas with a square texture gets scaleV = 0.667 and shows the texture's height from
        // 0.167 to 0.833.
        const float canvasAspect = input.isEmpty() ? 1.0f : static_cast<float>(input.width) / input.height;
        const float textureAspect = static_cast<float>(state->texture.width) / state->texture.height;
        if (canvasAspect > textureAspect)
            state->scaleV = textureAspect / canvasAspect; // canvas wider: texture crops top and bottom
        else
            state->scaleU = canvasAspect / textureAspect;
        return state;
    }

    void apply(const QVOpState& base, QVPixelRow& row) const override
    {
        const auto& s = static_cast<const State&>(base);
        if (s.texture.isEmpty() || s.amount <= 0.0f)
            return;
        const QVFloatImage& t = s.texture;
        // Subtracting 0.5 converts to texel centres: v = 0.5 on 100 rows gives 49.5, an even mix
        // of rows 49 and 50. The clamp repeats the edge texels, and the min on y1 keeps the last
        // row from reading past the image.
        const float ty = std::clamp((0.5f + (row.v - 0.5f) * s.scaleV) * t.height - 0.5f, 0.0f, t.height - 1.0f);
        const int y0 = static_cast<int>(ty), y1 = std::min(y0 + 1, t.height - 1);
        const float fy = ty - y0;
        float* p = row.rgb;
        for (int i = 0; i < row.count; ++i, p += 3) {
            // Computed from the index rather than summed step by step, so rounding errors do not
            // build up along a wide row.
            const float u = row.u0 + i * row.du;
            const float tx = std::clamp((0.5f + (u - 0.5f) * s.scaleU) * t.width - 0.5f, 0.0f, t.width - 1.0f);
            const int x0 = static_cast<int>(tx), x1 = std::min(x0 + 1, t.width - 1);
            const float fx = tx - x0;
            float top[3];
            for (int k = 0; k < 3; ++k) {
                // Bilinear sampling: a and b blend across the upper and lower texel rows, then fy
                // blends between them. The texture is already linear, so this averages light
                // rather than encoded values.
                const float a = t.row(y0)[x0 * 3 + k] + (t.row(y0)[x1 * 3 + k] - t.row(y0)[x0 * 3 + k]) * fx;
                const float b = t.row(y1)[x0 * 3 + k] + (t.row(y1)[x1 * 3 + k] - t.row(y1)[x0 * 3 + k]) * fx;
                top[k] = a + (b - a) * fy;
            }
            // p is both the base and the destination, so blendPixel has to work in place.
            QVBlendMode::blendPixel(s.mode, p, top, s.amount, p);
        }
    }
};

} // namespace

const QVEffectOp& VEXATextureEffectOp()
{
    // Built on the first call and shared by all callers; TextureOp has no fields of its own, as
    // everything per render lives in State.
    static const TextureOp op;
    return op;
}
