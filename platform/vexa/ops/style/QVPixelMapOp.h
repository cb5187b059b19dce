#pragma once

#include "foundation/QVLog.h"
#include "vexa/ops/style/QVResourceOp.h"

#include <algorithm>
#include <array>
#include <optional>

// The shape shared by effects that map every pixel through something read
// from optional data (a table, curves, a profile) and blend the result with
// the input by "Strength". Traits supplies:
//   using Resource = ...;
//   static constexpr const char* kIdentifier, kWhat;
//   static std::optional<Resource> load(const QVariant& data, QString* error); // nothing: no change, not an error
// An effect without optional data passes the pixels through silently.
//   static void map(const Resource&, float* linear); // in place, one pixel
template <typename Traits>
class QVPixelMapOp final : public QVEffectOp, public QVResourceOp {
public:
    const char* identifier() const override { return Traits::kIdentifier; }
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
        // A style layer holds every style effect; one its preset does not
        // name carries no data and has nothing to apply, which is no fault.
        if (state->strength <= 0.0f || !optionalData.isValid())
            return state;
        QString error;
        state->resource = Traits::load(optionalData, &error);
        if (!state->resource && !error.isEmpty())
            QVLogWarning("%s not applied: %s", Traits::kWhat, qUtf8Printable(error));
        return state;
    }

    void apply(const QVOpState& base, QVPixelRow& row) const override
    {
        const auto& state = static_cast<const State&>(base);
        if (!state.resource)
            return;
        float* p = row.rgb;
        for (int i = 0; i < row.count; ++i, p += 3) {
            float out[3] = {p[0], p[1], p[2]};
            Traits::map(*state.resource, out);
            for (int k = 0; k < 3; ++k)
                p[k] += state.strength * (out[k] - p[k]);
        }
    }

private:
    static constexpr std::array<QVParamSpec, 1> kParams{{{"Strength", 0.0, 100.0, 100.0, 0.01, 1.0}}};

    struct State : QVOpState {
        std::optional<typename Traits::Resource> resource;
        float strength = 0.0f;
    };
};
