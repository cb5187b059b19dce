// A 3D lookup table from a ".cube" file the style carries, blended with the
// input by its strength. Tables that are the identity are skipped, so they
// leave the pixels exactly as they were.
#include "foundation/QVLog.h"
#include "vexa/ops/style/QVCubeLUT.h"
#include "vexa/ops/style/QVResourceOp.h"
#include "vexa/ops/style/QVStyleMath.h"
#include "vexa/ops/style/QVStyleOps.h"

#include <array>

namespace {

constexpr std::array<QVParamSpec, 1> kParams{{
    {"Strength", 0.0, 100.0, 100.0, 0.01, 1.0},
}};

struct State : QVOpState {
    std::optional<QVCubeLUT> lut;
    float strength = 0.0f;
};

class LUTOp final : public QVEffectOp, public QVResourceOp {
public:
    const char* identifier() const override { return "VEXALUTEffect"; }
    std::span<const QVParamSpec> parameters() const override { return kParams; }

    std::shared_ptr<const QVOpState> prepare(const QVFloatImage&, const std::vector<double>&) const override
    {
        return std::make_shared<State>();
    }

    std::shared_ptr<const QVOpState> prepare(const QVFloatImage&, const std::vector<double>& values,
                                             const QVariant& optionalData) const override
    {
        auto state = std::make_shared<State>();
        state->strength = std::clamp(static_cast<float>(values.empty() ? 1.0 : values[0]), 0.0f, 1.0f);
        if (state->strength <= 0.0f)
            return state;
        QString error;
        state->lut = QVCubeLUT::load(qvresource::pathOf(optionalData), &error);
        if (!state->lut)
            QVLogWarning("Lookup table not applied: %s", qUtf8Printable(error));
        else if (state->lut->isIdentity())
            state->lut.reset();
        return state;
    }

    void apply(const QVOpState& base, QVPixelRow& row) const override
    {
        const auto& state = static_cast<const State&>(base);
        if (!state.lut)
            return;
        float* p = row.rgb;
        for (int i = 0; i < row.count; ++i, p += 3) {
            float e[3], mapped[3], linear[3];
            qvstyle::toEncoded(p, e);
            state.lut->apply(e, mapped);
            qvstyle::toLinear(mapped, linear);
            for (int k = 0; k < 3; ++k)
                p[k] += state.strength * (linear[k] - p[k]);
        }
    }
};

} // namespace

const QVEffectOp& VEXALUTEffectOp()
{
    static const LUTOp op;
    return op;
}
