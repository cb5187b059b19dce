// Automatic white balance: the illuminant is estimated from the pixels that
// are nearly neutral under it, found by shifting from neutral toward the
// nearest dense cluster of mid-tone chromaticities with a shrinking window.
// How much of the cast is removed follows the evidence: how many pixels
// support the estimate, and whether the cast is plausible. Green-magenta
// casts are rarer than warm-cool ones (foliage lies along them), so they get
// less.
#include "vexa/engine/QVToneMath.h"
#include "vexa/ops/QVEffectOp.h"
#include "vexa/ops/QVOpRegistry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr std::array<QVParamSpec, 3> kParams{{
    {"Strength", 0.0, 100.0, 100.0, 0.01, 1.0},
    {"Temperature", -100.0, 100.0, 0.0, 0.01, 1.0},
    {"Tint", -100.0, 100.0, 0.0, 0.01, 1.0},
}};

constexpr float kCorrection = 0.9f; // share of the estimated cast removed at full strength
constexpr float kMaxStops = 1.0f;   // largest correction of one channel
constexpr float kSlightStops = 0.12f; // smaller tints are more often the scene than a cast
constexpr float kMaxSkyShift = 0.6f;  // log red/blue: about a strong tungsten cast
constexpr float kSkySuspectShift = 0.15f; // lower reference this much warmer than the neutral found
constexpr float kHighlightStart = 0.9f;   // brightest channel where a highlight starts losing its colour
constexpr float kHighlightFull = 0.98f;

struct State : QVOpState {
    float gains[3] = {1.0f, 1.0f, 1.0f};
    float highlightNeutral = 0.0f; // how far clipped near-white highlights go to neutral
};

// Log-chromaticity (log r/g, log b/g) of a usable mid-tone pixel.
struct Chroma {
    float u, v;
};

// Mean shift from neutral toward the nearest dense cluster of chromaticities,
// with a shrinking window; the support is the share of samples near it.
bool nearestCluster(const std::vector<Chroma>& samples, float& u, float& v, float& support)
{
    u = v = support = 0.0f;
    if (samples.size() < 64)
        return false;
    for (const float sigma : {0.5f, 0.35f, 0.22f, 0.14f, 0.1f, 0.1f}) {
        const float k = -0.5f / (sigma * sigma);
        double su = 0.0, sv = 0.0, sw = 0.0;
        for (const Chroma& c : samples) {
            const float du = c.u - u, dv = c.v - v;
            const float d2 = du * du + dv * dv;
            if (d2 > 9.0f * sigma * sigma)
                continue;
            const double w = std::exp(k * d2);
            su += w * c.u;
            sv += w * c.v;
            sw += w;
        }
        if (sw <= 0.0)
            return false;
        u = static_cast<float>(su / sw);
        v = static_cast<float>(sv / sw);
        support = static_cast<float>(sw / samples.size());
    }
    return true;
}

void estimateCorrection(const QVFloatImage& input, float strength, float logGain[3])
{
    std::vector<Chroma> lower, upper, upperBright;
    const size_t count = static_cast<size_t>(input.width) * input.height;
    lower.reserve(count);
    // Blue sky in the upper part of a photo is the most common near-neutral
    // region that is not neutral; taken as evidence it would make every
    // outdoor photo look cool (and every sunset get warmer still).
    const size_t skyRows = static_cast<size_t>(input.height) * 45 / 100;
    for (size_t i = 0; i < count; ++i) {
        const float* p = &input.rgb[i * 3];
        const float maxC = std::max({p[0], p[1], p[2]});
        const float minC = std::min({p[0], p[1], p[2]});
        if (minC <= 0.002f || maxC > 0.95f)
            continue;
        const float l = qvtone::encode(qvtone::luminance(p));
        if (l < 0.15f || l > 0.92f)
            continue;
        const Chroma c{std::log(p[0] / p[1]), std::log(p[2] / p[1])};
        if (i / input.width >= skyRows)
            lower.push_back(c);
        else
            (l > 0.45f ? upperBright : upper).push_back(c);
    }
    // Pale sky passes for a neutral once a warm cast has turned it grey. When
    // the neutral found rests mostly on bright upper pixels and the lower part
    // of the frame finds a clearly warmer one, the sky is judged against that
    // lower reference instead (only ever warmer: a cool reference would let a
    // real blue sky in).
    auto gather = [&](float skyShift) {
        std::vector<Chroma> all = lower;
        all.insert(all.end(), upper.begin(), upper.end());
        const size_t firstSky = all.size();
        for (const Chroma& c : upperBright) {
            if (c.v - c.u + skyShift <= 0.15f)
                all.push_back(c);
        }
        return std::pair{all, firstSky};
    };
    auto [samples, firstSky] = gather(0.0f);
    float u = 0.0f, v = 0.0f, support = 0.0f;
    if (!nearestCluster(samples, u, v, support))
        return;
    float refU = 0.0f, refV = 0.0f, refSupport = 0.0f;
    if (nearestCluster(lower, refU, refV, refSupport) && (refU - refV) - (u - v) > kSkySuspectShift) {
        size_t near = 0, nearSky = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            const float du = samples[i].u - u, dv = samples[i].v - v;
            if (du * du + dv * dv < 0.15f * 0.15f) {
                ++near;
                nearSky += i >= firstSky ? 1 : 0;
            }
        }
        if (2 * nearSky > near) {
            samples = gather(std::min(refU - refV, kMaxSkyShift)).first;
            if (!nearestCluster(samples, u, v, support))
                return;
        }
    }
    // Split into warm-cool (red against blue) and green-magenta (green against both).
    const float warm = (u - v) * 0.5f;
    const float magenta = -(u + v) * 0.5f;
    // Confident when enough pixels agree. A photo nearly all of one colour is
    // the clearest evidence of all when that colour is a plausible cast (a grey
    // scene under the wrong light); when it is strongly coloured (blue hour, a
    // sunset sky, candle light) the colour is the subject, and so it is when
    // the cast would be implausibly strong.
    const float size = std::hypot(warm, magenta) / std::log(2.0f);
    const float uniform = std::clamp((support - 0.75f) / 0.15f, 0.0f, 1.0f) * std::clamp((size - 0.55f) / 0.2f, 0.0f, 1.0f);
    const float confidence = std::clamp((support - 0.04f) / 0.12f, 0.0f, 1.0f) * (1.0f - uniform);
    const float plausible = std::clamp((1.0f - size) / 0.4f, 0.0f, 1.0f);
    const float share = kCorrection * strength * confidence * plausible * std::clamp((size - kSlightStops) / 0.15f, 0.0f, 1.0f);
    // A slight warmth is more often wanted than a cast.
    const float warmShare = share * (warm > 0.0f ? std::clamp(0.6f + size, 0.0f, 1.0f) : 1.0f);
    const float magentaShare = share * 0.8f;
    const float du = warm * warmShare - magenta * magentaShare;
    const float dv = -warm * warmShare - magenta * magentaShare;
    logGain[0] = std::clamp(-du / std::log(2.0f), -kMaxStops, kMaxStops);
    logGain[1] = 0.0f;
    logGain[2] = std::clamp(-dv / std::log(2.0f), -kMaxStops, kMaxStops);
}

class WhiteBalanceOp final : public QVEffectOp {
public:
    const char* identifier() const override { return "VEXAWhiteBalanceEffect"; }
    std::span<const QVParamSpec> parameters() const override { return kParams; }

    std::shared_ptr<const QVOpState> prepare(const QVFloatImage& input, const std::vector<double>& values) const override
    {
        auto state = std::make_shared<State>();
        const float strength = static_cast<float>(values[0]);
        float logGain[3] = {0.0f, 0.0f, 0.0f};
        if (!input.isEmpty() && strength > 0.0f)
            estimateCorrection(input, strength, logGain);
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
        const float spread = std::max({g[0], g[1], g[2]}) / std::min({g[0], g[1], g[2]}) - 1.0f;
        state->highlightNeutral = std::clamp(spread / 0.3f, 0.0f, 1.0f);
        return state;
    }

    void apply(const QVOpState& base, QVPixelRow& row) const override
    {
        const auto& state = static_cast<const State&>(base);
        float* p = row.rgb;
        const bool neutralises = state.highlightNeutral > 0.0f;
        for (int i = 0; i < row.count; ++i, p += 3) {
            const float mx = neutralises ? std::max({p[0], p[1], p[2]}) : 0.0f;
            const float mn = neutralises ? std::min({p[0], p[1], p[2]}) : 0.0f;
            p[0] *= state.gains[0];
            p[1] *= state.gains[1];
            p[2] *= state.gains[2];
            // A near-white highlight at the clip point has lost its colour with
            // its top channel: the gains would only tint it (a white lamp turns
            // cyan), so it goes to neutral instead, as far as the gains move colour.
            if (mx > kHighlightStart && mn > 0.0f) {
                const float w = std::clamp((mx - kHighlightStart) / (kHighlightFull - kHighlightStart), 0.0f, 1.0f)
                    * std::clamp((mn / mx - 0.5f) / 0.3f, 0.0f, 1.0f) * state.highlightNeutral;
                if (w > 0.0f) {
                    const float y = qvtone::luminance(p);
                    for (int c = 0; c < 3; ++c)
                        p[c] += w * (y - p[c]);
                }
            }
        }
    }
};

} // namespace

const QVEffectOp& VEXAWhiteBalanceEffectOp()
{
    static const WhiteBalanceOp op;
    return op;
}
