// Film grain: value noise fixed to the canvas (a hash of lattice points with
// a constant seed), so the same photo always gets the same grain and a crop
// or a smaller render shows the same pattern. Strongest in the mid-tones.
#include "vexa/ops/style/QVStyleMath.h"
#include "vexa/ops/style/QVStyleOps.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr std::array<QVParamSpec, 2> kParams{{
    {"Amount", 0.0, 100.0, 0.0, 0.01, 1.0},
    {"Size", 0.0, 100.0, 25.0, 0.01, 1.0},
}};

constexpr uint32_t kSeed = 0x9e3779b9u;
constexpr float kMaxAmount = 0.16f; // encoded units at full amount

float lattice(int32_t x, int32_t y)
{
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^ kSeed;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffff) / 8388607.5f - 1.0f;
}

float valueNoise(float x, float y)
{
    const float fx = std::floor(x), fy = std::floor(y);
    const int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float a = lattice(ix, iy), b = lattice(ix + 1, iy), c = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

struct State : QVOpState {
    float amount = 0.0f;
    float cellsAcross = 1000.0f; // grain cells over the canvas width
    float aspect = 1.0f;         // canvas height / width
};

class GrainOp final : public QVEffectOp {
public:
    const char* identifier() const override { return "VEXAGrainEffect"; }
    std::span<const QVParamSpec> parameters() const override { return kParams; }

    std::shared_ptr<const QVOpState> prepare(const QVFloatImage& input, const std::vector<double>& v) const override
    {
        auto state = std::make_shared<State>();
        if (v.size() < kParams.size())
            return state;
        state->amount = std::clamp(static_cast<float>(v[0]), 0.0f, 1.0f) * kMaxAmount;
        const float size = std::clamp(static_cast<float>(v[1]), 0.0f, 1.0f);
        state->cellsAcross = 1600.0f / (1.0f + 5.0f * size);
        if (!input.isEmpty())
            state->aspect = static_cast<float>(input.height) / input.width;
        return state;
    }

    void apply(const QVOpState& base, QVPixelRow& row) const override
    {
        const auto& s = static_cast<const State&>(base);
        if (s.amount <= 0.0f)
            return;
        const float y = row.v * s.cellsAcross * s.aspect;
        // A render smaller than the grain averages several cells into a pixel:
        // the grain then shows as much as it would when the full size is scaled down.
        const float cellsPerPixel = row.du * s.cellsAcross;
        const float amount = cellsPerPixel > 1.0f ? s.amount / std::sqrt(cellsPerPixel) : s.amount;
        float* p = row.rgb;
        for (int i = 0; i < row.count; ++i, p += 3) {
            const float x = (row.u0 + i * row.du) * s.cellsAcross;
            const float n = 0.7f * valueNoise(x, y) + 0.3f * valueNoise(x * 2.3f + 17.0f, y * 2.3f + 5.0f);
            float e[3];
            qvstyle::toEncoded(p, e);
            const float l = 0.2126f * e[0] + 0.7152f * e[1] + 0.0722f * e[2];
            const float d = amount * n * (0.35f + 2.6f * l * (1.0f - l));
            for (int k = 0; k < 3; ++k)
                e[k] += d;
            qvstyle::toLinear(e, p);
        }
    }
};

} // namespace

const QVEffectOp& VEXAGrainEffectOp()
{
    static const GrainOp op;
    return op;
}
