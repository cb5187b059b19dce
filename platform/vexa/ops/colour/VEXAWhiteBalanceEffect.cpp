// Automatic white balance: estimates the illuminant as a Minkowski mean of the
// mid-tone pixels, weighted toward the less saturated ones (the ones most
// likely to be neutral in the scene), and removes most of the cast. The
// correction is capped so a scene that really is warm (sunset, skin) keeps
// some of its colour.
#include "vexa/engine/QVToneMath.h"
#include "vexa/ops/QVEffectOp.h"
#include "vexa/ops/QVOpRegistry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<QVParamSpec, 3> kParams{{
    {"Strength", 0.0, 100.0, 100.0, 0.01, 1.0},
    {"Temperature", -100.0, 100.0, 0.0, 0.01, 1.0},
    {"Tint", -100.0, 100.0, 0.0, 0.01, 1.0},
}};

constexpr double kMinkowski = 4.0;
constexpr float kCorrection = 0.9f; // share of the estimated cast removed
constexpr float kMaxStops = 1.0f;   // largest correction of one channel
constexpr float kSlightStops = 0.08f;

struct State : QVOpState {
    float gains[3] = {1.0f, 1.0f, 1.0f};
};

class WhiteBalanceOp final : public QVEffectOp {
public:
    const char* identifier() const override { return "VEXAWhiteBalanceEffect"; }
    std::span<const QVParamSpec> parameters() const override { return kParams; }

    std::shared_ptr<const QVOpState> prepare(const QVFloatImage& input, const std::vector<double>& values) const override
    {
        auto state = std::make_shared<State>();
        const float strength = static_cast<float>(values[0]);
        float logGain[3] = {0.0f, 0.0f, 0.0f};
        if (!input.isEmpty() && strength > 0.0f) {
            double sum[3] = {0, 0, 0};
            double weights = 0.0;
            const size_t count = static_cast<size_t>(input.width) * input.height;
            for (size_t i = 0; i < count; ++i) {
                const float* p = &input.rgb[i * 3];
                const float maxC = std::max({p[0], p[1], p[2]});
                const float minC = std::min({p[0], p[1], p[2]});
                const float l = qvtone::encode(std::max(0.0f, qvtone::luminance(p)));
                if (l < 0.15f || l > 0.92f || maxC > 0.95f || minC < 0.0f)
                    continue;
                const double saturation = maxC > 0 ? (maxC - minC) / maxC : 0.0;
                const double w = 1.0 / (0.05 + saturation);
                for (int c = 0; c < 3; ++c)
                    sum[c] += w * std::pow(static_cast<double>(p[c]), kMinkowski);
                weights += w;
            }
            if (weights > 0.0 && sum[0] > 0 && sum[1] > 0 && sum[2] > 0) {
                double estimate[3];
                for (int c = 0; c < 3; ++c)
                    estimate[c] = std::pow(sum[c] / weights, 1.0 / kMinkowski);
                const double grey = (estimate[0] + estimate[1] + estimate[2]) / 3.0;
                float largest = 0.0f;
                for (int c = 0; c < 3; ++c) {
                    logGain[c] = static_cast<float>(std::log2(grey / estimate[c]));
                    largest = std::max(largest, std::fabs(logGain[c]));
                }
                // A slight tint is more often the scene (sky, evening light) than a cast.
                const float confidence = std::clamp((largest - kSlightStops) / 0.15f, 0.0f, 1.0f);
                for (float& gain : logGain)
                    gain = std::clamp(gain * kCorrection * strength * confidence, -kMaxStops, kMaxStops);
            }
        }
        const float temperature = static_cast<float>(values[1]);
        const float tint = static_cast<float>(values[2]);
        logGain[0] += 0.25f * temperature;
        logGain[2] -= 0.25f * temperature;
        logGain[1] -= 0.2f * tint;
        float g[3];
        for (int c = 0; c < 3; ++c)
            g[c] = std::exp2(logGain[c]);
        // Keep the brightness of a neutral pixel where it was; exposure is another operation's job.
        const float norm = 0.2126f * g[0] + 0.7152f * g[1] + 0.0722f * g[2];
        for (int c = 0; c < 3; ++c)
            state->gains[c] = g[c] / norm;
        return state;
    }

    void apply(const QVOpState& base, QVPixelRow& row) const override
    {
        const auto& state = static_cast<const State&>(base);
        float* p = row.rgb;
        for (int i = 0; i < row.count; ++i, p += 3) {
            p[0] *= state.gains[0];
            p[1] *= state.gains[1];
            p[2] *= state.gains[2];
        }
    }
};

} // namespace

const QVEffectOp& VEXAWhiteBalanceEffectOp()
{
    static const WhiteBalanceOp op;
    return op;
}
