// Vibrance and saturation: vibrance adds colour mostly to the muted pixels of
// a dull photo and spares skin tones; saturation scales every colour. Both
// keep luminance and stop before a channel leaves the 0..1 range.
#include "vexa/engine/QVToneKernels.h"
#include "vexa/ops/QVEffectOp.h"
#include "vexa/ops/QVOpRegistry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<QVParamSpec, 3> kParams{{
    {"Strength", 0.0, 100.0, 100.0, 0.01, 1.0},
    {"Vibrance", -100.0, 100.0, 25.0, 0.01, 1.0},
    {"Saturation", -100.0, 100.0, 0.0, 0.01, 1.0},
}};

struct State : QVOpState {
    float vibrance = 0.0f;
    float saturation = 0.0f;
};

// Spread of the channels relative to the largest: (0.8, 0.6, 0.4) gives 0.5 and any grey gives 0.
// Pixels with no channel above 1e-6 count as 0, which avoids dividing by zero.
float saturationOf(const float* p)
{
    const float maxC = std::max({p[0], p[1], p[2]});
    const float minC = std::min({p[0], p[1], p[2]});
    return maxC > 1e-6f ? (maxC - minC) / maxC : 0.0f;
}

class VibranceOp final : public QVEffectOp {
public:
    const char* identifier() const override { return "VEXAVibranceEffect"; }
    std::span<const QVParamSpec> parameters() const override { return kParams; }

    std::shared_ptr<const QVOpState> prepare(const QVFloatImage& input, const std::vector<double>& values) const override
    {
        auto state = std::make_shared<State>();
        const float strength = static_cast<float>(values[0]);
        float dullness = 0.5f;
        if (!input.isEmpty()) {
            double total = 0.0;
            const size_t count = static_cast<size_t>(input.width) * input.height;
            for (size_t i = 0; i < count; ++i)
                total += saturationOf(&input.rgb[i * 3]);
            const float mean = static_cast<float>(total / std::max<size_t>(1, count));
            // A mean saturation of 0.2 or less gives full vibrance, 0.375 gives half, and 0.55 or
            // more gives none. An empty image has no mean and keeps the 0.5 set above.
            dullness = std::clamp((0.55f - mean) / 0.35f, 0.0f, 1.0f);
        }
        // With the default Vibrance of 25, full strength and a dullness of 0.5 this is 0.25 * 1 *
        // 0.5 = 0.125. Strength and dullness scale vibrance only; saturation is used as set.
        state->vibrance = static_cast<float>(values[1]) * strength * dullness;
        state->saturation = static_cast<float>(values[2]);
        return state;
    }

    void apply(const QVOpState& base, QVPixelRow& row) const override
    {
        // The cast is unchecked, so the state must come from this operation's own prepare.
        const auto& state = static_cast<const State&>(base);
        if (state.vibrance == 0.0f && state.saturation == 0.0f)
            return;
        qvkernel::vibrance(state.vibrance, state.saturation, row.rgb, row.count);
    }
};

} // namespace

const QVEffectOp& VEXAVibranceEffectOp()
{
    static const VibranceOp op;
    return op;
}
