// Split toning: one hue into the highlights, another into the shadows, the
// balance moving the point where they meet. Lightness is kept, so toning
// colours a photo without brightening or darkening it.
#include "vexa/engine/QVToneMath.h"
#include "vexa/ops/style/QVStyleMath.h"
#include "vexa/ops/style/QVStyleOps.h"

#include <array>

namespace {

// prepare reads these by position (v[4] is Balance, v[5] is Strength), so reordering the rows
// means changing its indices too.
constexpr std::array<QVParamSpec, 6> kParams{{
    {"Highlights Hue", 0.0, 360.0, 45.0, 1.0, 1.0},
    {"Highlights Saturation", 0.0, 100.0, 0.0, 0.01, 1.0},
    {"Shadows Hue", 0.0, 360.0, 220.0, 1.0, 1.0},
    {"Shadows Saturation", 0.0, 100.0, 0.0, 0.01, 1.0},
    {"Balance", -100.0, 100.0, 0.0, 0.01, 1.0},
    {"Strength", 0.0, 100.0, 100.0, 0.01, 1.0},
}};

// Full saturation moves encoded channels by up to this much.
constexpr float kMaxTint = 0.22f;

struct State : QVOpState {
    float highlight[3] = {0, 0, 0}; // zero-luminance chroma offsets, scaled by saturation
    float shadow[3] = {0, 0, 0};
    float pivot = 0.5f;
    bool active = false;
};

// Subtracting the colour's own weighted sum leaves offsets whose weighted sum is zero. Pure red at
// amount 1 has y = 0.2126 and gives about (0.173, -0.047, -0.047).
void chroma(float hue, float amount, float* out)
{
    float c[3];
    qvstyle::hueColour(hue, c);
    const float y = 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
    for (int k = 0; k < 3; ++k)
        out[k] = (c[k] - y) * amount * kMaxTint;
}

class SplitToneOp final : public QVEffectOp {
public:
    const char* identifier() const override { return "VEXASplitToneEffect"; }
    std::span<const QVParamSpec> parameters() const override { return kParams; }

    std::shared_ptr<const QVOpState> prepare(const QVFloatImage&, const std::vector<double>& v) const override
    {
        auto state = std::make_shared<State>();
        // Too few values return the default state, whose active flag is false, so apply leaves the
        // row untouched.
        if (v.size() < kParams.size())
            return state;
        const float strength = std::clamp(static_cast<float>(v[5]), 0.0f, 1.0f);
        const float hs = std::clamp(static_cast<float>(v[1]), 0.0f, 1.0f) * strength;
        const float ss = std::clamp(static_cast<float>(v[3]), 0.0f, 1.0f) * strength;
        chroma(static_cast<float>(v[0]), hs, state->highlight);
        chroma(static_cast<float>(v[2]), ss, state->shadow);
        // Balance 1 puts the pivot at 0.2, so the highlight hue reaches into darker tones; -1 puts
        // it at 0.8 and the shadow hue spreads upward.
        state->pivot = 0.5f - 0.3f * std::clamp(static_cast<float>(v[4]), -1.0f, 1.0f);
        state->active = hs > 0.0f || ss > 0.0f;
        return state;
    }

    void apply(const QVOpState& base, QVPixelRow& row) const override
    {
        const auto& s = static_cast<const State&>(base);
        if (!s.active)
            return;
        float* p = row.rgb;
        for (int i = 0; i < row.count; ++i, p += 3) {
            float e[3];
            qvstyle::toEncoded(p, e);
            const float l = 0.2126f * e[0] + 0.7152f * e[1] + 0.0722f * e[2];
            // The blend spans 0.35 on either side of the pivot: with balance 0 it runs from
            // lightness 0.15, all shadow hue, to 0.85, all highlight hue.
            const float wh = qvstyle::smoothstep(s.pivot - 0.35f, s.pivot + 0.35f, l);
            // Pure black and white stay neutral.
            const float presence = std::min(1.0f, 6.0f * l * (1.0f - l) + 0.15f) * (l > 0.0f && l < 1.0f ? 1.0f : 0.0f);
            for (int k = 0; k < 3; ++k)
                e[k] += presence * (wh * s.highlight[k] + (1.0f - wh) * s.shadow[k]);
            // Must be read before toLinear overwrites p. The offsets are neutral only in encoded
            // values, so linear luminance still shifts and setLuminance brings it back to this
            // one.
            const float y = qvtone::luminance(p);
            qvstyle::toLinear(e, p);
            qvtone::setLuminance(p, qvtone::luminance(p), y);
        }
    }
};

} // namespace

const QVEffectOp& VEXASplitToneEffectOp()
{
    static const SplitToneOp op;
    return op;
}
