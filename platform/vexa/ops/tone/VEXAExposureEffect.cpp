// Automatic exposure: moves the photo's median lightness toward a mid-grey
// target, leaves photos that are already close alone, and never brightens
// so far that the bright end of the histogram passes white by much (the
// tone operation's shoulder rolls off what remains).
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
constexpr float kDeadZoneEv = 0.25f;      // well-exposed photos stay as they are
constexpr float kMaxBrightenEv = 2.5f;
constexpr float kMaxDarkenEv = 1.5f;

struct State : QVOpState {
    float gain = 1.0f;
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
            for (size_t i = 0; i < brightest.values.size(); ++i) {
                const float* p = &input.rgb[i * 3];
                brightest.values[i] = std::max({p[0], p[1], p[2], 0.0f});
            }
            const float median = std::max(0.01f, qvtone::percentiles(lightness, {0.5f})[0]);
            const float highlight = qvtone::percentiles(brightest, {0.995f}, 4.0f)[0];

            // Measured in stops of luminance, the lightness power undone.
            float ev = 2.2f * std::log2(kTargetLightness / median);
            // Fade in over the dead zone rather than stepping.
            const float weight = std::clamp((std::fabs(ev) - kDeadZoneEv) / 0.35f, 0.0f, 1.0f);
            ev = std::clamp(ev * weight * 0.9f, -kMaxDarkenEv, kMaxBrightenEv);
            if (ev > 0 && highlight > 0.0f) {
                // Brighten only while the 99.5th percentile stays within the shoulder's reach.
                const float limit = std::log2(std::max(1.0f, 1.15f / highlight));
                ev = std::min(ev, limit);
            }
            autoEv = ev * strength;
        }
        state->gain = std::exp2(autoEv + manualEv);
        return state;
    }

    void apply(const QVOpState& base, QVPixelRow& row) const override
    {
        const float gain = static_cast<const State&>(base).gain;
        const int n = row.count * 3;
        for (int i = 0; i < n; ++i)
            row.rgb[i] *= gain;
    }
};

} // namespace

const QVEffectOp& VEXAExposureEffectOp()
{
    static const ExposureOp op;
    return op;
}
