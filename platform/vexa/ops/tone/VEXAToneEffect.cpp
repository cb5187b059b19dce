// Automatic tone: levels in linear light when the darkest pixels are clearly
// lifted (haze), a global curve (contrast for flat photos, a shoulder that
// rolls off anything brighter than white) and local shadow and highlight
// recovery driven by a blurred lightness map, so detail inside a region is kept.
#include "vexa/engine/QVToneKernels.h"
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
// Haze that lifted the black also dimmed the white by about as much; a photo
// that needs more stretch than that simply has no white (a dusk, a dark room).
constexpr float kMaxLevelsScale = 1.8f;

struct State : QVOpState {
    qvtone::Curve global; // lightness -> lightness
    qvtone::Curve local;  // blurred lightness -> offset
    qvtone::Curve globalDecoded;
    QVFloatMap base;
    bool hasLocal = false;
    float black = 0.0f; // linear levels, before everything else
    float scale = 1.0f;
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

        // Levels in linear light, the same for every channel: a lifted black
        // (haze, a flat scan) is airlight added to the scene, so taking it away
        // and stretching to white undoes it and brings the colour back. Only a
        // photo whose darkest pixels are clearly not black is levelled; one with
        // a real black and no white may simply have no white.
        float black = 0.0f;
        float scale = 1.0f;
        if (!input.isEmpty()) {
            QVFloatMap darkest, brightest;
            darkest.width = brightest.width = input.width;
            darkest.height = brightest.height = input.height;
            darkest.values.resize(static_cast<size_t>(input.width) * input.height);
            brightest.values.resize(darkest.values.size());
            for (size_t i = 0; i < darkest.values.size(); ++i) {
                const float* q = &input.rgb[i * 3];
                darkest.values[i] = std::max(0.0f, std::min({q[0], q[1], q[2]}));
                brightest.values[i] = std::max({q[0], q[1], q[2], 0.0f});
            }
            const float low = qvtone::percentiles(darkest, {0.005f}, 1.0f)[0];
            const float high = qvtone::percentiles(brightest, {0.998f}, 1.0f)[0];
            const float lifted = std::clamp((qvtone::encodeExact(low) - 0.09f) / 0.1f, 0.0f, 1.0f) * levels;
            if (lifted > 0.0f && high > low + 0.2f) {
                black = low * 0.97f * lifted;
                const float target = high >= 0.97f ? high : high + (0.98f - high) * lifted;
                scale = std::min(target / (high - black), kMaxLevelsScale);
            }
        }
        state->black = black;
        state->scale = scale;

        QVFloatMap lightness;
        std::vector<float> p{0.0f, 0.0f, 0.05f, 0.5f, 0.95f, 1.0f};
        float noise = 0.0f;
        float gamma = 1.0f;
        if (!input.isEmpty()) {
            lightness = qvtone::lightnessMap(input);
            if (black != 0.0f || scale != 1.0f) {
                // Levels must not lift the mid-tones: a flat photo that was
                // compressed toward grey in encoded values (not in light) would
                // otherwise come out brighter. A power curve puts the median back.
                const float before = qvtone::percentiles(lightness, {0.5f}, kCurveRange)[0];
                for (float& v : lightness.values)
                    v = qvtone::encode(std::max(0.0f, (qvtone::decode(v) - black) * scale));
                const float after = qvtone::percentiles(lightness, {0.5f}, kCurveRange)[0];
                // Only ever down: haze lifts the mid-tones of a dark photo, and
                // undoing it should leave them where the light put them.
                if (before > 0.05f && before < 0.95f && after > 0.05f && after < 0.95f)
                    gamma = std::clamp(std::log(before) / std::log(after), 1.0f, 1.6f);
                for (float& v : lightness.values)
                    v = v < 1.0f ? std::pow(v, gamma) : 1.0f + (v - 1.0f) * gamma;
            }
            p = qvtone::percentiles(lightness, {0.001f, 0.005f, 0.05f, 0.5f, 0.95f, 0.999f}, kCurveRange);
            noise = qvtone::noiseLevel(lightness);
        }
        const float spreadRaw = p[4] - p[2];
        // Stretching a photo that is mostly noise would only show the noise.
        const float signal = noise > 0.0f ? std::clamp((spreadRaw / noise - 6.0f) / 10.0f, 0.0f, 1.0f) : 1.0f;

        // Contrast: clearly flat photos (narrow 5..95 spread) get an S-curve about their median.
        const float spread = spreadRaw;
        const float pivot = std::clamp(p[3], 0.3f, 0.7f);
        float contrast = std::clamp((0.45f - spread) * 0.9f, 0.0f, 0.3f) * strength * signal + manualContrast * 0.5f;
        // Keep the curve's slope at both ends positive.
        contrast = std::clamp(contrast, -0.5f, 0.75f / (4.0f * std::max(pivot, 1.0f - pivot)));

        const float brightest = sCurve(p[5], contrast, pivot);
        const float knee = 0.85f;
        const float shoulder = brightest > 1.0f ? 1.0f - (1.0f - knee) / (brightest - knee) : 0.0f;

        state->global.range = kCurveRange;
        state->global.table.resize(kCurveSize + 1);
        for (int i = 0; i <= kCurveSize; ++i) {
            const float x = kCurveRange * i / kCurveSize;
            float y = gamma == 1.0f ? x : x < 1.0f ? std::pow(x, gamma) : 1.0f + (x - 1.0f) * gamma;
            y = sCurve(y, contrast, pivot);
            if (shoulder > 0.0f && y > knee)
                y = knee + (y - knee) / (1.0f + (y - knee) / (1.0f - knee) * shoulder);
            state->global.table[i] = y;
        }
        state->globalDecoded = qvkernel::decodedCurve(state->global);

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
                        offset += shadowAmount * 0.6f * b * (1.0f - b / 0.5f) * (1.0f - b / 0.5f);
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
        const size_t count = static_cast<size_t>(row.count);
        float* scratch = qvkernel::rowScratch(count * 3);
        float* blurred = scratch + count * 2;
        if (state.hasLocal)
            state.base.sampleRow(row.v, row.u0, row.du, row.count, blurred);
        qvkernel::tone(params(state), row.rgb, blurred, row.count, scratch);
    }

    static qvkernel::ToneParams params(const State& state)
    {
        return {state.black, state.scale, &state.global, state.hasLocal ? &state.local : nullptr, &state.globalDecoded};
    }
};

} // namespace

const QVEffectOp& VEXAToneEffectOp()
{
    static const ToneOp op;
    return op;
}
