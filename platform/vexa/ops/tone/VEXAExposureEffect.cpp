// Automatic exposure, only where the histogram shows a mis-exposure. A photo
// is brightened when its median is dark and its highlights stop short of
// white (so low-key photos, which have their whites, stay as they are), never
// past the point where its brightest pixels would clip. It is darkened only
// when a bright median comes with clipped highlights, or when coloured areas
// of several hues have one channel clipped (the mark an over-exposure leaves
// whatever the median says), through a curve that keeps white white, so a
// clipped sky does not turn grey.
#include "vexa/engine/QVToneMath.h"
#include "vexa/ops/QVEffectOp.h"
#include "vexa/ops/QVOpRegistry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<QVParamSpec, 2> kParams{{
    {"Strength", 0.0, 100.0, 100.0, 0.01, 1.0},
    {"Exposure", -4.0, 4.0, 0.0, 1.0, 1.0},
}};

constexpr float kTargetLightness = 0.44f; // luminance about 0.165
constexpr float kDarkenTarget = 0.52f;
constexpr float kDeadZoneEv = 0.25f;      // well-exposed photos stay as they are
constexpr float kMaxBrightenEv = 2.5f;
constexpr float kMaxDarkenEv = 1.5f;
constexpr float kClipLevel = 0.985f;
constexpr float kHighlightRoom = 1.0f; // where the brightest pixels may land (the tone shoulder rolls off the rest)
// A saturated subject, or a cast, clips one channel (orange petals in red, a
// blue cast in blue); an over-exposure clips every hue it reaches, so the
// evidence is the share clipped in the second most clipped channel.
constexpr float kColourClipStart = 0.05f;
constexpr float kColourClipFull = 0.14f;
constexpr float kColourClipEv = 1.0f;    // darkening at full evidence
constexpr float kColourClipMaxEv = 1.2f; // with that evidence, the median may ask for a little more

struct State : QVOpState {
    float gain = 1.0f;   // plain gain: manual exposure and brightening
    float darken = 1.0f; // gain of the white-keeping curve, below 1 when darkening
};

class ExposureOp final : public QVEffectOp {
public:
    const char* identifier() const override { return "VEXAExposureEffect"; }
    std::span<const QVParamSpec> parameters() const override { return kParams; }

    std::shared_ptr<const QVOpState> prepare(const QVFloatImage& input, const std::vector<double>& values) const override
    {
        auto state = std::make_shared<State>();
        const float strength = static_cast<float>(values[0]);
        const float manualEv = static_cast<float>(values[1]);
        float autoEv = 0.0f;
        if (!input.isEmpty() && strength > 0.0f) {
            const QVFloatMap lightness = qvtone::lightnessMap(input);
            QVFloatMap brightest;
            brightest.width = input.width;
            brightest.height = input.height;
            brightest.values.resize(lightness.values.size());
            size_t clipped = 0;
            std::array<size_t, 3> channelClipped{};
            for (size_t i = 0; i < brightest.values.size(); ++i) {
                const float* p = &input.rgb[i * 3];
                brightest.values[i] = std::max({p[0], p[1], p[2], 0.0f});
                if (brightest.values[i] < kClipLevel)
                    continue;
                ++clipped;
                if (std::min({p[0], p[1], p[2]}) >= kClipLevel)
                    continue; // white
                for (int c = 0; c < 3; ++c)
                    channelClipped[c] += p[c] >= kClipLevel ? 1 : 0;
            }
            const float pixels = static_cast<float>(std::max<size_t>(1, brightest.values.size()));
            const float clippedFraction = static_cast<float>(clipped) / pixels;
            std::sort(channelClipped.begin(), channelClipped.end());
            const float colourClipped = static_cast<float>(channelClipped[1]) / pixels;
            const float median = std::max(0.01f, qvtone::percentiles(lightness, {0.5f})[0]);
            const float highlight = qvtone::percentiles(brightest, {0.998f}, 4.0f)[0];

            // Measured in stops of luminance, the lightness power undone.
            float ev = 2.2f * std::log2(kTargetLightness / median);
            const float room = std::max(0.0f, highlight > 0.0f ? std::log2(kHighlightRoom / highlight) : kMaxBrightenEv);
            if (ev > 0.0f || (room > 1.2f && median < 0.5f)) {
                // Only as far as the highlights have room: a dark photo with its
                // whites in place is low-key, not under-exposed. Highlights far
                // short of white are evidence of their own.
                ev = std::min(room, std::max(ev, 0.75f * room));
                // Highlights within a stop or so of white: more likely a dark
                // scene (dusk, fog, a dim room) than a dark exposure.
                ev *= std::clamp((room - 0.6f) / 0.8f, 0.0f, 1.0f);
            } else {
                // A bright photo without clipping is high-key or simply bright;
                // one with clipping is darkened toward a brighter target, as
                // large white areas (backgrounds, blown bokeh) are often meant.
                ev = std::min(0.0f, 2.2f * std::log2(kDarkenTarget / median));
                ev *= std::clamp((clippedFraction - 0.01f) / 0.04f, 0.0f, 1.0f);
            }
            const float colourEv = -kColourClipEv
                * std::clamp((colourClipped - kColourClipStart) / (kColourClipFull - kColourClipStart), 0.0f, 1.0f);
            if (colourEv < 0.0f)
                ev = std::max(std::min(ev, colourEv), -kColourClipMaxEv);
            // Fade in over the dead zone rather than stepping.
            const float weight = std::clamp((std::fabs(ev) - kDeadZoneEv) / 0.35f, 0.0f, 1.0f);
            ev = std::clamp(ev * weight * (ev > 0.0f ? 1.0f : 0.9f), -kMaxDarkenEv, kMaxBrightenEv);
            autoEv = ev * strength;
        }
        state->gain = std::exp2(std::max(0.0f, autoEv) + manualEv);
        state->darken = std::exp2(std::min(0.0f, autoEv));
        return state;
    }

    void apply(const QVOpState& base, QVPixelRow& row) const override
    {
        const auto& state = static_cast<const State&>(base);
        const float gain = state.gain;
        const int n = row.count * 3;
        for (int i = 0; i < n; ++i)
            row.rgb[i] *= gain;
        if (state.darken >= 1.0f)
            return;
        // y -> y * g^(1 - y^3) on luminance: gain g through the mid-tones, where
        // an over-exposure still holds its detail, rising to 1 at white, so what
        // was clipped stays white.
        const float stops = std::log2(state.darken);
        float* p = row.rgb;
        for (int i = 0; i < row.count; ++i, p += 3) {
            const float y = std::clamp(qvtone::luminance(p), 0.0f, 1.0f);
            const float ratio = std::exp2(stops * (1.0f - y * y * y));
            p[0] *= ratio;
            p[1] *= ratio;
            p[2] *= ratio;
        }
    }
};

} // namespace

const QVEffectOp& VEXAExposureEffectOp()
{
    static const ExposureOp op;
    return op;
}
