// Tone curves per channel on encoded values: the "RGB" curve first, then the
// red, green and blue curves, blended with the input by strength.
#include "foundation/QVLog.h"
#include "vexa/ops/style/QVResourceOp.h"
#include "vexa/ops/style/QVStyleMath.h"
#include "vexa/ops/style/QVStyleOps.h"
#include "vexa/ops/style/QVToneCurve.h"

#include <array>

namespace {

constexpr std::array<QVParamSpec, 1> kParams{{
    {"Strength", 0.0, 100.0, 100.0, 0.01, 1.0},
}};

struct State : QVOpState {
    QVToneCurveSet curves;
    float strength = 0.0f;
};

class ToneCurveOp final : public QVEffectOp, public QVResourceOp {
public:
    const char* identifier() const override { return "VEXAToneCurveEffect"; }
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
        QString error;
        if (auto curves = QVToneCurveSet::fromVariant(optionalData, &error))
            state->curves = std::move(*curves);
        else
            QVLogWarning("Tone curves not applied: %s", qUtf8Printable(error));
        return state;
    }

    void apply(const QVOpState& base, QVPixelRow& row) const override
    {
        const auto& state = static_cast<const State&>(base);
        if (state.curves.isEmpty() || state.strength <= 0.0f)
            return;
        const std::optional<QVToneCurve>* channel[3] = {&state.curves.red, &state.curves.green, &state.curves.blue};
        float* p = row.rgb;
        for (int i = 0; i < row.count; ++i, p += 3) {
            float e[3], linear[3];
            qvstyle::toEncoded(p, e);
            for (int k = 0; k < 3; ++k) {
                if (state.curves.master)
                    e[k] = state.curves.master->map(e[k]);
                if (*channel[k])
                    e[k] = (*channel[k])->map(e[k]);
            }
            qvstyle::toLinear(e, linear);
            for (int k = 0; k < 3; ++k)
                p[k] += state.strength * (linear[k] - p[k]);
        }
    }
};

} // namespace

const QVEffectOp& VEXAToneCurveEffectOp()
{
    static const ToneCurveOp op;
    return op;
}
