// Vignette: darkens (negative amount) or lightens (positive) toward the
// corners of the canvas, by exposure, so colours keep their hue. The shape is
// an ellipse following the canvas; a crop renders the same vignette as the
// whole frame does.
#include "vexa/ops/style/QVStyleMath.h"
#include "vexa/ops/style/QVStyleOps.h"

#include <array>
#include <cmath>

namespace {

constexpr std::array<QVParamSpec, 3> kParams{{
    {"Amount", -100.0, 100.0, 0.0, 0.01, 1.0},
    {"Midpoint", 0.0, 100.0, 50.0, 0.01, 1.0},
    {"Feather", 0.0, 100.0, 50.0, 0.01, 1.0},
}};

// Full amount at the corners: two stops.
constexpr float kMaxStops = 2.0f;

struct State : QVOpState {
    float amount = 0.0f;
    float inner = 0.5f;
    float outer = 1.0f;
};

class VignetteOp final : public QVEffectOp {
public:
    const char* identifier() const override { return "VEXAVignetteEffect"; }
    std::span<const QVParamSpec> parameters() const override { return kParams; }

    std::shared_ptr<const QVOpState> prepare(const QVFloatImage&, const std::vector<double>& v) const override
    {
        auto state = std::make_shared<State>();
        if (v.size() < kParams.size())
            return state;
        state->amount = std::clamp(static_cast<float>(v[0]), -1.0f, 1.0f);
        const float mid = std::clamp(static_cast<float>(v[1]), 0.0f, 1.0f);
        const float feather = std::clamp(static_cast<float>(v[2]), 0.0f, 1.0f);
        // Radius 1 is the corner; the fall-off starts before the midpoint by the feather.
        state->inner = std::max(0.0f, mid * 0.9f - feather * 0.45f);
        state->outer = std::max(state->inner + 0.02f, mid * 0.9f + 0.1f + feather * 0.45f);
        return state;
    }

    void apply(const QVOpState& base, QVPixelRow& row) const override
    {
        const auto& s = static_cast<const State&>(base);
        if (s.amount == 0.0f)
            return;
        const float dv = (row.v - 0.5f) * 2.0f;
        float* p = row.rgb;
        for (int i = 0; i < row.count; ++i, p += 3) {
            const float du = (row.u0 + i * row.du - 0.5f) * 2.0f;
            const float r = std::sqrt((du * du + dv * dv) * 0.5f);
            const float w = qvstyle::smoothstep(s.inner, s.outer, r);
            if (w <= 0.0f)
                continue;
            const float gain = std::exp2(s.amount * kMaxStops * w);
            p[0] *= gain;
            p[1] *= gain;
            p[2] *= gain;
        }
    }
};

} // namespace

const QVEffectOp& VEXAVignetteEffectOp()
{
    static const VignetteOp op;
    return op;
}
