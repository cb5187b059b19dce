// Lens correction through lensfun: vignetting on the pixels as the lens made
// them, then distortion and lateral chromatic aberration together by
// resampling each channel at its own corrected position. An unknown lens, or
// a lens whose entry holds none of the asked corrections, leaves the image
// unchanged.
#include "foundation/QVLog.h"
#include "vexa/engine/QVParallel.h"
#include "vexa/ops/QVSpatialOp.h"
#include "vexa/ops/QVSpatialOpRegistry.h"
#include "vexa/ops/lens/QVLensDatabase.h"
#include "vexa/ops/lens/QVLensSpec.h"

#include <lensfun/lensfun.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The order here fixes the indices used below: values[0] is distortion, values[1] vignetting,
// values[2] chromatic aberration.
constexpr std::array<QVParamSpec, 3> kParams{{
    {"Distortion", 0.0, 100.0, 100.0, 0.01, 1.0},
    {"Vignetting", 0.0, 100.0, 100.0, 0.01, 1.0},
    {"Chromatic Aberration", 0.0, 100.0, 100.0, 0.01, 1.0},
}};

// Rows between two computed correction rows; a larger step means fewer lensfun calls but
// interpolation over a longer gap.
constexpr int kGrid = 8;

// Bilinear read of one channel from interleaved RGB. Positions outside the image are clamped, so
// they repeat the border pixel, and on the last column or row the second neighbour falls back to
// the first. At x = 2.25 the result takes 0.75 of column 2 and 0.25 of column 3.
float sampleChannel(const std::vector<float>& src, int w, int h, float x, float y, int channel)
{
    x = std::clamp(x, 0.0f, static_cast<float>(w - 1));
    y = std::clamp(y, 0.0f, static_cast<float>(h - 1));
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    const float fx = x - x0, fy = y - y0;
    auto at = [&](int xx, int yy) { return src[(static_cast<size_t>(yy) * w + xx) * 3 + channel]; };
    const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
    const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
    return top + (bottom - top) * fy;
}

class LensCorrectionOp final : public QVSpatialOp {
public:
    const char* identifier() const override { return "VEXALensCorrectionEffect"; }
    std::span<const QVParamSpec> parameters() const override { return kParams; }

    // Maps the values to lensfun flags. Each value acts as a switch here: anything above 0
    // requests that correction. A list that is too short requests nothing.
    static int wantedCorrections(const std::vector<double>& values)
    {
        if (values.size() < kParams.size())
            return 0;
        return (values[0] > 0.0 ? LF_MODIFY_DISTORTION : 0) | (values[1] > 0.0 ? LF_MODIFY_VIGNETTING : 0)
            | (values[2] > 0.0 ? LF_MODIFY_TCA : 0);
    }

    bool affects(const std::vector<double>& values, const QVSpatialContext& context) const override
    {
        // The database search comes last because it takes a lock; the cheap tests rule out most
        // needless lookups. True means the lens is known, not that its entry holds the wanted
        // data.
        return context.lens && wantedCorrections(values) && QVLensDatabase::shared().find(*context.lens);
    }

    void apply(QVFloatImage& image, const std::vector<double>& values, const QVSpatialContext& context) const override
    {
        const int wanted = wantedCorrections(values);
        if (image.isEmpty() || !context.lens || !wanted)
            return;
        const QVLensDatabase::Match match = QVLensDatabase::shared().find(*context.lens);
        if (!match) {
            QVLogDebug("No lens correction: \"%s\" is not in the lens database", qUtf8Printable(context.lens->lensModel));
            return;
        }
        // The model works on the whole frame: the image is the canvas rectangle at render scale.
        const int fullW = std::max(1, static_cast<int>(std::lround(image.width / context.canvasRect.width())));
        const int fullH = std::max(1, static_cast<int>(std::lround(image.height / context.canvasRect.height())));
        // Pixel position of the image's corner within the whole frame. An image 1000 pixels wide
        // that covers half the frame from x = 0.25 gives fullW = 2000 and offsetX = 500.
        const float offsetX = static_cast<float>(context.canvasRect.x() * fullW);
        const float offsetY = static_cast<float>(context.canvasRect.y() * fullH);
        const float aperture = context.lens->aperture > 0.0 ? static_cast<float>(context.lens->aperture) : 8.0f;
        lfModifier modifier(match.lens, match.cropFactor, fullW, fullH);
        // Scale 0: lensfun enlarges just enough that no empty border shows after distortion correction.
        const int active = modifier.Initialize(match.lens, LF_PF_F32, static_cast<float>(context.lens->focalLength), aperture,
                                               static_cast<float>(context.lens->distance),
                                               (wanted & LF_MODIFY_DISTORTION) ? 0.0f : 1.0f, LF_RECTILINEAR,
                                               wanted | LF_MODIFY_SCALE, false);
        const int threads = qvparallel::renderThreads();
        // Must run before src is copied below, so that resampling reads pixels already freed of
        // vignetting. The gain depends on the distance from the frame's centre, hence the offsets.
        // Each row is changed in place by one chunk only.
        if (active & LF_MODIFY_VIGNETTING) {
            qvparallel::forChunks(image.height, 16, threads, [&](int begin, int end) {
                for (int y = begin; y < end; ++y)
                    modifier.ApplyColorModification(image.row(y), offsetX, offsetY + y, image.width, 1,
                                                    LF_CR_3(RED, GREEN, BLUE), image.width * 3 * sizeof(float));
            });
        }
        // With no geometry to change, this skips both the copy and the resampling.
        if (!(active & (LF_MODIFY_DISTORTION | LF_MODIFY_TCA | LF_MODIFY_SCALE)))
            return;
        // Rows are overwritten while other rows, on other threads too, still need the old pixels,
        // so sampling reads from this copy.
        const std::vector<float> src = image.rgb;
        // The correction field is smooth: lensfun computes it on every kGrid-th
        // row and the rows between interpolate (well under a hundredth of a pixel).
        qvparallel::forChunks((image.height + kGrid - 1) / kGrid, 4, threads, [&](int begin, int end) {
            // Six floats per pixel: an x and y source position for red, green and blue in turn.
            const size_t n = static_cast<size_t>(image.width) * 6;
            std::vector<float> top(n), bottom(n);
            for (int band = begin; band < end; ++band) {
                const int y0 = band * kGrid;
                // The last band stops at the last row. With 20 rows, band 2 runs from 16 to 19 and
                // band 1 from 8 to 16, whose lower edge is also the top of band 2, so the field
                // has no jump between bands.
                const int y1 = std::min(y0 + kGrid, image.height - 1);
                // If lensfun yields no positions, the band keeps its current pixels, including any
                // vignetting correction.
                if (!modifier.ApplySubpixelGeometryDistortion(offsetX, offsetY + y0, image.width, 1, top.data())
                    || !modifier.ApplySubpixelGeometryDistortion(offsetX, offsetY + y1, image.width, 1, bottom.data()))
                    continue;
                for (int y = y0; y < std::min(y0 + kGrid, image.height); ++y) {
                    // In a band of a single row y0 equals y1, and the test avoids dividing by
                    // zero.
                    const float t = y1 > y0 ? static_cast<float>(y - y0) / (y1 - y0) : 0.0f;
                    float* row = image.row(y);
                    for (int x = 0; x < image.width; ++x) {
                        const float* a = &top[static_cast<size_t>(x) * 6];
                        const float* b = &bottom[static_cast<size_t>(x) * 6];
                        for (int k = 0; k < 3; ++k) {
                            const float sx = a[k * 2] + (b[k * 2] - a[k * 2]) * t;
                            const float sy = a[k * 2 + 1] + (b[k * 2 + 1] - a[k * 2 + 1]) * t;
                            // lensfun's positions refer to the whole frame; subtracting the offset
                            // brings them back to this image. Giving each channel its own position
                            // is what realigns the colour fringes.
                            row[x * 3 + k] = sampleChannel(src, image.width, image.height, sx - offsetX, sy - offsetY, k);
                        }
                    }
                }
            }
        });
    }
};

} // namespace

const QVSpatialOp& VEXALensCorrectionEffectOp()
{
    // The op has no data members, so one constant instance can serve all callers.
    static const LensCorrectionOp op;
    return op;
}
