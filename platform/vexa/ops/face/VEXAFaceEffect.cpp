// The face effect: softens skin inside the faces found at load while keeping
// its fine texture, and enlarges eyes by a smooth local magnification. Both
// touch only pixels inside the faces (skin) or inside a disc around each eye
// (eyes); everything else is left bit for bit as it was.
#include "vexa/engine/QVColour.h"
#include "vexa/ops/QVSpatialOp.h"
#include "vexa/ops/QVSpatialOpRegistry.h"
#include "vexa/ops/face/QVFaceSet.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<QVParamSpec, 2> kParams{{
    {"Enlarge Eyes", 0.0, 100.0, 0.0, 0.01, 1.0},
    // Off unless a preset asks: presets without faces carry the effect too.
    {"Soften Skin", 0.0, 100.0, 0.0, 0.01, 1.0},
}};

// Centre magnification at full strength: 1 / (1 - kMaxPull), about 1.4x.
constexpr float kMaxPull = 0.3f;
// Radius of the magnified disc as a share of the eye rectangle's larger side.
constexpr double kEyeRadius = 0.75;

struct Window {
    int x0, y0, x1, y1; // half-open
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
};

Window clip(double x0, double y0, double x1, double y1, int width, int height)
{
    return {std::clamp(static_cast<int>(std::floor(x0)), 0, width), std::clamp(static_cast<int>(std::floor(y0)), 0, height),
            std::clamp(static_cast<int>(std::ceil(x1)), 0, width), std::clamp(static_cast<int>(std::ceil(y1)), 0, height)};
}

void sampleBilinear(const std::vector<float>& src, int w, int h, float x, float y, float* out)
{
    x = std::clamp(x, 0.0f, static_cast<float>(w - 1));
    y = std::clamp(y, 0.0f, static_cast<float>(h - 1));
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    const float fx = x - x0, fy = y - y0;
    const float* a = &src[(static_cast<size_t>(y0) * w + x0) * 3];
    const float* b = &src[(static_cast<size_t>(y0) * w + x1) * 3];
    const float* c = &src[(static_cast<size_t>(y1) * w + x0) * 3];
    const float* d = &src[(static_cast<size_t>(y1) * w + x1) * 3];
    for (int k = 0; k < 3; ++k) {
        const float top = a[k] + (b[k] - a[k]) * fx;
        const float bottom = c[k] + (d[k] - c[k]) * fx;
        out[k] = top + (bottom - top) * fy;
    }
}

// Inverse mapping: an output pixel at distance r < R from the centre shows
// the source at r * (1 - pull * (1 - t^2)^2), t = r / R. The factor reaches 1
// with zero slope at the rim, so the disc joins its surroundings smoothly, and
// the mapping stays monotonic for pull < 1.
void magnify(QVFloatImage& image, double cx, double cy, double radius, float pull)
{
    const Window win = clip(cx - radius - 1, cy - radius - 1, cx + radius + 2, cy + radius + 2, image.width, image.height);
    if (win.isEmpty() || radius < 1.0)
        return;
    std::vector<float> src(static_cast<size_t>(win.width()) * win.height() * 3);
    for (int y = win.y0; y < win.y1; ++y)
        std::copy_n(image.row(y) + win.x0 * 3, win.width() * 3, &src[static_cast<size_t>(y - win.y0) * win.width() * 3]);
    const double r2max = radius * radius;
    for (int y = win.y0; y < win.y1; ++y) {
        float* row = image.row(y);
        for (int x = win.x0; x < win.x1; ++x) {
            const double dx = x - cx, dy = y - cy;
            const double r2 = dx * dx + dy * dy;
            if (r2 >= r2max)
                continue;
            const double q = 1.0 - r2 / r2max;
            const double s = 1.0 - pull * q * q;
            sampleBilinear(src, win.width(), win.height(), static_cast<float>(cx + dx * s - win.x0),
                           static_cast<float>(cy + dy * s - win.y0), row + x * 3);
        }
    }
}

// Box mean of radius r over a w x h plane, through an integral image.
std::vector<float> boxMean(const std::vector<float>& plane, int w, int h, int r)
{
    std::vector<double> sum(static_cast<size_t>(w + 1) * (h + 1), 0.0);
    for (int y = 0; y < h; ++y) {
        double line = 0.0;
        for (int x = 0; x < w; ++x) {
            line += plane[static_cast<size_t>(y) * w + x];
            sum[static_cast<size_t>(y + 1) * (w + 1) + x + 1] = sum[static_cast<size_t>(y) * (w + 1) + x + 1] + line;
        }
    }
    std::vector<float> out(plane.size());
    for (int y = 0; y < h; ++y) {
        const int ya = std::max(0, y - r), yb = std::min(h, y + r + 1);
        for (int x = 0; x < w; ++x) {
            const int xa = std::max(0, x - r), xb = std::min(w, x + r + 1);
            const double s = sum[static_cast<size_t>(yb) * (w + 1) + xb] - sum[static_cast<size_t>(ya) * (w + 1) + xb]
                - sum[static_cast<size_t>(yb) * (w + 1) + xa] + sum[static_cast<size_t>(ya) * (w + 1) + xa];
            out[static_cast<size_t>(y) * w + x] = static_cast<float>(s / ((yb - ya) * (xb - xa)));
        }
    }
    return out;
}

// Self-guided filter (He et al.): flattens areas whose variance is below eps
// and keeps edges above it.
std::vector<float> guidedSmooth(const std::vector<float>& p, int w, int h, int r, float eps)
{
    std::vector<float> sq(p.size());
    for (size_t i = 0; i < p.size(); ++i)
        sq[i] = p[i] * p[i];
    const std::vector<float> mean = boxMean(p, w, h, r);
    const std::vector<float> meanSq = boxMean(sq, w, h, r);
    std::vector<float> a(p.size()), b(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
        const float var = std::max(0.0f, meanSq[i] - mean[i] * mean[i]);
        a[i] = var / (var + eps);
        b[i] = mean[i] * (1.0f - a[i]);
    }
    const std::vector<float> ma = boxMean(a, w, h, r);
    const std::vector<float> mb = boxMean(b, w, h, r);
    std::vector<float> q(p.size());
    for (size_t i = 0; i < p.size(); ++i)
        q[i] = ma[i] * p[i] + mb[i];
    return q;
}

float smoothstep(float e0, float e1, float x)
{
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Skin likelihood from the chroma of encoded sRGB (a broad, soft-edged box in CbCr).
float skinLikelihood(const float* e)
{
    const float cb = 128.0f + 255.0f * (-0.1687f * e[0] - 0.3313f * e[1] + 0.5f * e[2]);
    const float cr = 128.0f + 255.0f * (0.5f * e[0] - 0.4187f * e[1] - 0.0813f * e[2]);
    const float y = 0.299f * e[0] + 0.587f * e[1] + 0.114f * e[2];
    return smoothstep(128.0f, 136.0f, cr) * (1.0f - smoothstep(172.0f, 180.0f, cr)) * smoothstep(72.0f, 80.0f, cb)
        * (1.0f - smoothstep(128.0f, 136.0f, cb)) * smoothstep(0.08f, 0.18f, y);
}

// Frequency split: the guided filter removes the mid frequencies that carry
// blemishes and uneven tone; the finest band (pores, hair) is added back.
void softenSkin(QVFloatImage& image, const QRectF& facePx, float strength)
{
    const double grow = 0.15;
    const Window win = clip(facePx.left() - facePx.width() * grow, facePx.top() - facePx.height() * grow,
                            facePx.right() + facePx.width() * grow, facePx.bottom() + facePx.height() * grow,
                            image.width, image.height);
    if (win.width() < 8 || win.height() < 8)
        return;
    const int w = win.width(), h = win.height();
    const size_t n = static_cast<size_t>(w) * h;
    std::array<std::vector<float>, 3> planes;
    for (auto& plane : planes)
        plane.resize(n);
    std::vector<float> mask(n);
    const double cx = facePx.center().x(), cy = facePx.center().y();
    const double ax = facePx.width() * 0.55, ay = facePx.height() * 0.62;
    for (int y = 0; y < h; ++y) {
        const float* px = image.row(win.y0 + y) + win.x0 * 3;
        for (int x = 0; x < w; ++x, px += 3) {
            const size_t i = static_cast<size_t>(y) * w + x;
            float e[3];
            for (int k = 0; k < 3; ++k) {
                e[k] = qvcolour::linearToSrgb(std::clamp(px[k], 0.0f, 1.0f));
                planes[k][i] = e[k];
            }
            const double ex = (win.x0 + x - cx) / ax, ey = (win.y0 + y - cy) / ay;
            const float ellipse = 1.0f - smoothstep(0.75f, 1.0f, static_cast<float>(std::sqrt(ex * ex + ey * ey)));
            mask[i] = ellipse * skinLikelihood(e);
        }
    }
    const int fine = std::max(1, static_cast<int>(facePx.width() / 150.0));
    const int coarse = std::max(2, static_cast<int>(facePx.width() / 16.0));
    mask = boxMean(mask, w, h, fine);

    constexpr float kEps = 0.08f * 0.08f;
    constexpr float kTextureKept = 0.6f;
    std::array<std::vector<float>, 3> out;
    for (int k = 0; k < 3; ++k) {
        const std::vector<float> base = guidedSmooth(planes[k], w, h, coarse, kEps);
        const std::vector<float> blurred = boxMean(planes[k], w, h, fine);
        out[k].resize(n);
        for (size_t i = 0; i < n; ++i)
            out[k][i] = base[i] + kTextureKept * (planes[k][i] - blurred[i]);
    }
    for (int y = 0; y < h; ++y) {
        float* px = image.row(win.y0 + y) + win.x0 * 3;
        for (int x = 0; x < w; ++x, px += 3) {
            const size_t i = static_cast<size_t>(y) * w + x;
            const float weight = mask[i] * strength;
            if (weight <= 0.0f)
                continue;
            for (int k = 0; k < 3; ++k) {
                const float e = planes[k][i] + weight * (out[k][i] - planes[k][i]);
                px[k] = qvcolour::srgbToLinear(std::clamp(e, 0.0f, 1.0f));
            }
        }
    }
}

class FaceEffectOp final : public QVSpatialOp {
public:
    const char* identifier() const override { return "VEXAFaceEffect"; }
    std::span<const QVParamSpec> parameters() const override { return kParams; }

    bool affects(const std::vector<double>& values, const QVSpatialContext& context) const override
    {
        if (!context.faces || context.faces->isEmpty() || values.size() < kParams.size())
            return false;
        if (values[1] > 0.0)
            return true;
        if (values[0] <= 0.0)
            return false;
        for (const QVFace& face : context.faces->faces) {
            if (!face.eyes.isEmpty())
                return true;
        }
        return false;
    }

    // The faces grown by more than softening and the eye discs reach.
    std::optional<QRectF> affectedRegion(const std::vector<double>&, const QVSpatialContext& context) const override
    {
        QRectF region;
        if (context.faces) {
            for (const QVFace& face : context.faces->faces) {
                const QRectF& b = face.bounds;
                region |= b.adjusted(-b.width() * 0.3, -b.height() * 0.3, b.width() * 0.3, b.height() * 0.3);
            }
        }
        return region.intersected(QRectF(0, 0, 1, 1));
    }

    void apply(QVFloatImage& image, const std::vector<double>& values, const QVSpatialContext& context) const override
    {
        if (image.isEmpty() || !affects(values, context))
            return;
        const float enlarge = std::clamp(static_cast<float>(values[0]), 0.0f, 1.0f);
        const float soften = std::clamp(static_cast<float>(values[1]), 0.0f, 1.0f);
        auto toPixels = [&](const QRectF& r) {
            const double x0 = context.pixelX(r.left(), image.width) - 0.5;
            const double y0 = context.pixelY(r.top(), image.height) - 0.5;
            const double x1 = context.pixelX(r.right(), image.width) - 0.5;
            const double y1 = context.pixelY(r.bottom(), image.height) - 0.5;
            return QRectF(QPointF(x0, y0), QPointF(x1, y1));
        };
        for (const QVFace& face : context.faces->faces) {
            if (soften > 0.0f)
                softenSkin(image, toPixels(face.bounds), soften);
            if (enlarge > 0.0f) {
                for (const QRectF& eye : face.eyes) {
                    const QRectF px = toPixels(eye);
                    magnify(image, px.center().x(), px.center().y(), kEyeRadius * std::max(px.width(), px.height()),
                            kMaxPull * enlarge);
                }
            }
        }
    }
};

} // namespace

const QVSpatialOp& VEXAFaceEffectOp()
{
    static const FaceEffectOp op;
    return op;
}
