// A DNG camera profile's look (hue/saturation map, look table, tone curve),
// for RAW photos: the processor installs it only for them. A profile that
// cannot be read leaves the photo as it is.
#include "foundation/QVLog.h"
#include "vexa/ops/style/QVDCPProfile.h"
#include "vexa/ops/style/QVResourceOp.h"
#include "vexa/ops/style/QVStyleOps.h"

#include <array>

namespace {

constexpr std::array<QVParamSpec, 1> kParams{{
    {"Strength", 0.0, 100.0, 100.0, 0.01, 1.0},
}};

struct State : QVOpState {
    std::optional<QVDCPProfile> profile;
    float strength = 0.0f;
};

class CameraProfileOp final : public QVEffectOp, public QVResourceOp {
public:
    const char* identifier() const override { return "VEXACameraProfileEffect"; }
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
        state->profile = QVDCPProfile::load(qvresource::pathOf(optionalData), &error);
        if (!state->profile)
            QVLogWarning("Camera profile not applied: %s", qUtf8Printable(error));
        else if (!state->profile->hasLook())
            state->profile.reset();
        return state;
    }

    void apply(const QVOpState& base, QVPixelRow& row) const override
    {
        const auto& state = static_cast<const State&>(base);
        if (!state.profile)
            return;
        float* p = row.rgb;
        for (int i = 0; i < row.count; ++i, p += 3) {
            float out[3] = {p[0], p[1], p[2]};
            state.profile->apply(out);
            for (int k = 0; k < 3; ++k)
                p[k] += state.strength * (out[k] - p[k]);
        }
    }
};

} // namespace

const QVEffectOp& VEXACameraProfileEffectOp()
{
    static const CameraProfileOp op;
    return op;
}
