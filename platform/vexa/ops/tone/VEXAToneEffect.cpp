// Automatic tone: a global curve (black and white points when the histogram
// clearly stops short of them, contrast for flat photos, a shoulder that rolls
// off anything brighter than white) and local shadow and highlight recovery
// driven by a blurred lightness map, so detail inside a region is kept.
#include "vexa/engine/QVToneMath.h"
#include "vexa/ops/QVEffectOp.h"
#include "vexa/ops/QVOpRegistry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<QVParamSpec, 5> kParams{{
    {"Strength", 0.0, 100.0, 100.0, 0.01, 1.0},
    {"Contrast", -100.0, 100.0, 0.0, 0.01, 1.0},
    {"Highlights", 0.0, 100.0, 60.0, 0.01, 1.0},
    {"Shadows", 0.0, 100.0, 50.0, 0.01, 1.0},
    {"Levels", 0.0, 100.0, 100.0, 0.01, 1.0},
}};

constexpr int kCurveSize = 2048;
constexpr float kCurveRange = 2.0f;
constexpr float kBaseSigma = 0.02f; // of the longer side

struct State : QVOpState {
    qvtone::Curve global; // lightness -> lightness
    qvtone::Curve local;  // blurred lightness -> offset
    QVFloatMap base;
    bool hasLocal = false;
};

float sCurve(float x, float c, float m)
{
    if (x <= 0.0f || x >= 1.0f)
        return x;
    return x + c * 4.0f * (x - m) * x * (1.0f - x);
}

class ToneOp final : public QVEffectOp {
public:
    const char* identifier() const override { return "VEXAToneEffect"; }
    std::span<const QVParamSpec> parameters() const override { return kParams; }

    std::shared_ptr<const QVOpState> prepare(const QVFloatImage& input, const std::vector<double>& values) const override
    {
        auto state = std::make_shared<State>();
        const float strength = static_cast<float>(values[0]);
        const float manualContrast = static_cast<float>(values[1]);
        const float highlights = static_cast<float>(values[2]) * strength;
        const float shadows = static_cast<float>(values[3]) * strength;
        const float levels = static_cast<float>(values[4]) * strength;

        QVFloatMap lightness;
        std::vector<float> p{0.0f, 0.0f, 0.05f, 0.5f, 0.95f, 1.0f};
        float noise = 0.0f;
        if (!input.isEmpty()) {
            lightness = qvtone::lightnessMap(input);
            p = qvtone::percentiles(lightness, {0.001f, 0.005f, 0.05f, 0.5f, 0.95f, 0.999f}, kCurveRange);
            noise = qvtone::noiseLevel(lightness);
        }
        const float spreadRaw = p[4] - p[2];
        // Stretching a photo that is mostly noise would only show the noise.
        const float signal = noise > 0.0f ? std::clamp((spreadRaw / noise - 6.0f) / 10.0f, 0.0f, 1.0f) : 1.0f;

        // Levels: stretch only a flat histogram that clearly stops short of black
        // or white (judged on the extreme 0.1%), and never by much. A photo with
        // normal contrast and no white is left alone: it may simply have no white.
        const float flatness = std::clamp((0.5f - spreadRaw) / 0.2f, 0.0f, 1.0f);
        const float stretch = levels * signal * flatness;
        float black = p[0] > 0.12f ? (p[0] - 0.03f) * stretch : 0.0f;
        float white = p[5] < 0.88f ? 1.0f + (std::min(1.0f, p[5] + 0.05f) - 1.0f) * stretch : 1.0f;
        if (white - black < 1.0f / 1.8f) {
            const float mid = (white + black) / 2.0f;
            black = mid - 0.5f / 1.8f;
            white = mid + 0.5f / 1.8f;
        }
        auto level = [&](float x) { return (x - black) / (white - black); };

        // Contrast: clearly flat photos (narrow 5..95 spread) get an S-curve about their median.
        const float spread = spreadRaw / (white - black);
        const float pivot = std::clamp(level(p[3]), 0.3f, 0.7f);
        float contrast = std::clamp((0.45f - spread) * 0.9f, 0.0f, 0.3f) * strength * signal + manualContrast * 0.5f;
        // Keep the curve's slope at both ends positive.
        contrast = std::clamp(contrast, -0.5f, 0.75f / (4.0f * std::max(pivot, 1.0f - pivot)));

        const float brightest = sCurve(level(p[5]), contrast, pivot);
        const float knee = 0.85f;
        const float shoulder = brightest > 1.0f ? 1.0f - (1.0f - knee) / (brightest - knee) : 0.0f;

        state->global.range = kCurveRange;
        state->global.table.resize(kCurveSize + 1);
        for (int i = 0; i <= kCurveSize; ++i) {
            const float x = kCurveRange * i / kCurveSize;
            float y = std::max(0.0f, level(x));
            y = sCurve(y, contrast, pivot);
            if (shoulder > 0.0f && y > knee)
                y = knee + (y - knee) / (1.0f + (y - knee) / (1.0f - knee) * shoulder);
            state->global.table[i] = y;
        }

        // Local recovery, only as much as the photo has dark or bright areas.
        if (!lightness.isEmpty()) {
            const float shadowAmount = shadows * std::clamp(qvtone::fractionBelow(lightness, 0.2f) * 3.0f, 0.0f, 1.0f);
            const float highlightAmount = highlights * std::clamp(qvtone::fractionAbove(lightness, 0.85f) * 5.0f, 0.0f, 1.0f);
            if (shadowAmount > 0.0f || highlightAmount > 0.0f) {
                state->hasLocal = true;
                state->base = qvtone::gaussianBlur(lightness, kBaseSigma * std::max(input.width, input.height));
                state->local.range = kCurveRange;
                state->local.table.resize(kCurveSize + 1);
                for (int i = 0; i <= kCurveSize; ++i) {
                    const float b = std::min(1.3f, kCurveRange * i / kCurveSize);
                    float offset = 0.0f;
                    if (b < 0.5f)
                        offset += shadowAmount * 0.9f * b * (1.0f - b / 0.5f) * (1.0f - b / 0.5f);
                    if (b > 0.6f)
                        offset -= highlightAmount * 0.18f * std::min(1.0f, ((b - 0.6f) / 0.4f) * ((b - 0.6f) / 0.4f));
                    state->local.table[i] = offset;
                }
            }
        }
        return state;
    }

    void apply(const QVOpState& base, QVPixelRow& row) const override
    {
        const auto& state = static_cast<const State&>(base);
        std::vector<float> blurred;
        if (state.hasLocal) {
            blurred.resize(static_cast<size_t>(row.count));
            state.base.sampleRow(row.v, row.u0, row.du, row.count, blurred.data());
        }
        float* p = row.rgb;
        for (int i = 0; i < row.count; ++i, p += 3) {
            const float y = std::max(0.0f, qvtone::luminance(p));
            float l = qvtone::encode(y);
            if (state.hasLocal)
                l += state.local(blurred[i]);
            const float y2 = qvtone::decode(std::max(0.0f, state.global(std::max(0.0f, l))));
            qvtone::setLuminance(p, y, y2);
        }
    }
};

} // namespace

const QVEffectOp& VEXAToneEffectOp()
{
    static const ToneOp op;
    return op;
}
