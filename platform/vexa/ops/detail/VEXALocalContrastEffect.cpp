// Local contrast: lifts mid-frequency detail (structure a few tenths of a
// percent to a few percent of the frame across) taken from two blurs of the
// statistics image, so pixel-level noise is never part of what is boosted;
// noisy photos get less.
#include "vexa/engine/QVToneKernels.h"
#include "vexa/engine/QVToneMath.h"
#include "vexa/ops/QVEffectOp.h"
#include "vexa/ops/QVOpRegistry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<QVParamSpec, 2> kParams{{
    {"Strength", 0.0, 100.0, 100.0, 0.01, 1.0},
    {"Amount", 0.0, 100.0, 30.0, 0.01, 1.0},
}};

struct State : QVOpState {
    QVFloatMap detail;
    float amount = 0.0f;
};

class LocalContrastOp final : public QVEffectOp {
public:
    const char* identifier() const override { return "VEXALocalContrastEffect"; }
    std::span<const QVParamSpec> parameters() const override { return kParams; }

    std::shared_ptr<const QVOpState> prepare(const QVFloatImage& input, const std::vector<double>& values) const override
    {
        auto state = std::make_shared<State>();
        // Both values are already 0..1, so the defaults give 1.0 * 0.3 = 0.3. At zero the state
        // goes back with an empty map and amount 0, which makes apply return at once.
        const float wanted = static_cast<float>(values[0] * values[1]);
        if (input.isEmpty() || wanted <= 0.0f)
            return state;
        const QVFloatMap lightness = qvtone::lightnessMap(input);
        const float side = std::max(input.width, input.height);
        // Blur sizes follow the longer side, so the same structure is picked out at any image
        // size: 2000 pixels give 6 and 60. The floor of 1 takes effect below about 334 pixels.
        const QVFloatMap fine = qvtone::gaussianBlur(lightness, std::max(1.0f, 0.003f * side));
        const QVFloatMap coarse = qvtone::gaussianBlur(lightness, 0.03f * side);
        // The copy only supplies the map's dimensions; the loop overwrites each value with fine
        // minus coarse.
        state->detail = fine;
        double energy = 0.0;
        for (size_t i = 0; i < fine.values.size(); ++i) {
            state->detail.values[i] = fine.values[i] - coarse.values[i];
            energy += static_cast<double>(state->detail.values[i]) * state->detail.values[i];
        }
        const float rms = static_cast<float>(std::sqrt(energy / std::max<size_t>(1, fine.values.size())));
        const float noise = qvtone::noiseLevel(lightness);
        // Noise up to 0.004 costs nothing, 0.014 halves the effect, and 0.024 or more brings the
        // amount to 0, so apply skips the row.
        const float noiseFactor = 1.0f - std::clamp((noise - 0.004f) / 0.02f, 0.0f, 1.0f);
        // Photos already full of structure need less.
        const float structureFactor = 1.0f - std::clamp((rms - 0.04f) / 0.08f, 0.0f, 0.7f);
        // The structure factor falls to 0.5 at an rms of 0.08 and stops at 0.3.
        state->amount = wanted * 1.5f * noiseFactor * structureFactor;
        return state;
    }

    void apply(const QVOpState& base, QVPixelRow& row) const override
    {
        const auto& state = static_cast<const State&>(base);
        if (state.amount <= 0.0f || state.detail.isEmpty())
            return;
        const size_t count = static_cast<size_t>(row.count);
        // The last third of the buffer holds the sampled detail; the first two thirds are the
        // kernel's work space.
        float* scratch = qvkernel::rowScratch(count * 3);
        float* detail = scratch + count * 2;
        // Sampling by canvas position lets rows of any resolution read the map made from the
        // statistics image.
        state.detail.sampleRow(row.v, row.u0, row.du, row.count, detail);
        qvkernel::localContrast(state.amount, row.rgb, detail, row.count, scratch);
    }
};

} // namespace

const QVEffectOp& VEXALocalContrastEffectOp()
{
    static const LocalContrastOp op;
    return op;
}
