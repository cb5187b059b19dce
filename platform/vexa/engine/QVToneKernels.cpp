/*
 * Rewrites rows of interleaved RGB floats in place for tone, local contrast and vibrance. Tone and
 * local contrast take a pixel's luminance, encode it to lightness, change that, decode it and
 * rescale the three channels to the new luminance. Their fast versions split this into passes that
 * hand old and new luminance on through the two halves of scratch, while the references finish one
 * pixel at a time. Fast vibrance needs no scratch and gives its leftover pixels to the reference.
 * A caller of tone builds globalDecoded with decodedCurve beforehand, from the same curve it
 * passes as global.
 */
#include "vexa/engine/QVToneKernels.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qvkernel {

namespace {

constexpr int kDecodedPerCell = 4; // composed entries per entry of the global curve

// Four pixels at a time in GCC vector types: the compiler does not
// vectorise the three-channel layout by itself. IEEE single arithmetic in
// the same order as the scalar code, so the results are the same bits.
typedef float V4 __attribute__((vector_size(16)));
// Comparing two V4 values gives this type, with all bits of a lane set or clear, so masks combine
// with & and ~ and select lane by lane in ?:.
typedef int M4 __attribute__((vector_size(16)));

inline V4 splat(float v) { return V4{v, v, v, v}; }
inline V4 loadV(const float* p)
{
    // Copying the bytes lets p be any float address; reading through a V4 pointer would require
    // 16-byte alignment.
    V4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
// Twelve interleaved floats to four pixels' channels and back.
inline void load3(const float* p, V4& r, V4& g, V4& b)
{
    // In memory a is r0 g0 b0 r1, m is g1 b1 r2 g2 and c is b2 r3 g3 b3. The inner shuffle
    // collects what a and m hold of a channel and the outer one fills in the rest from c. Indices
    // 4 to 7 pick from the second operand.
    const V4 a = loadV(p), m = loadV(p + 4), c = loadV(p + 8);
    r = __builtin_shufflevector(__builtin_shufflevector(a, m, 0, 3, 6, 0), c, 0, 1, 2, 5);
    g = __builtin_shufflevector(__builtin_shufflevector(a, m, 1, 4, 7, 0), c, 0, 1, 2, 6);
    b = __builtin_shufflevector(__builtin_shufflevector(a, m, 2, 5, 0, 0), c, 0, 1, 4, 7);
}
inline void store3(float* p, V4 r, V4 g, V4 b)
{
    const V4 a = __builtin_shufflevector(__builtin_shufflevector(r, g, 0, 4, 0, 1), b, 0, 1, 4, 3);
    const V4 m = __builtin_shufflevector(__builtin_shufflevector(g, b, 1, 5, 0, 2), r, 0, 1, 6, 3);
    const V4 c = __builtin_shufflevector(__builtin_shufflevector(b, r, 2, 7, 0, 3), g, 0, 1, 7, 3);
    std::memcpy(p, &a, sizeof a);
    std::memcpy(p + 4, &m, sizeof m);
    std::memcpy(p + 8, &c, sizeof c);
}

// Luminance of every pixel, clamped at zero.
void luminanceRow(const float* rgb, float* y, int count)
{
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        V4 r, g, b;
        load3(rgb + i * 3, r, g, b);
        // The weights and the order of the sums must match qvtone::luminance, which handles the
        // last pixels of the row; otherwise a pixel's result would depend on its position.
        const V4 v = splat(0.2126f) * r + splat(0.7152f) * g + splat(0.0722f) * b;
        const V4 out = v > splat(0.0f) ? v : splat(0.0f);
        std::memcpy(y + i, &out, sizeof out);
    }
    for (; i < count; ++i) {
        const float v = qvtone::luminance(rgb + i * 3);
        y[i] = v > 0.0f ? v : 0.0f;
    }
}

// qvtone::setLuminance for a whole row.
void setLuminanceRow(float* rgb, const float* oldY, const float* newY, int count)
{
    int i = 0;
    const V4 zero = splat(0.0f), one = splat(1.0f);
    for (; i + 4 <= count; i += 4) {
        V4 q0, q1, q2;
        load3(rgb + i * 3, q0, q1, q2);
        const V4 oy = loadV(oldY + i);
        const V4 ny = loadV(newY + i);
        const M4 dark = oy <= splat(1e-7f);
        // Dark lanes divide by one instead of a luminance near zero. Their scaled channels are
        // discarded at the end in favour of the grey value.
        const V4 ratio = ny / (dark ? one : oy);
        q0 *= ratio;
        q1 *= ratio;
        q2 *= ratio;
        const V4 m01 = q0 > q1 ? q0 : q1;
        const V4 maxChannel = m01 > q2 ? m01 : q2;
        // With ny 0.5 and a brightest channel of 1.5, t is 0.5 / 1.0 = 0.5, so that channel lands
        // on 1.0 and one at 0.2 rises to 0.35. Moving all channels toward ny by the same t leaves
        // the luminance at ny.
        const M4 pull = (maxChannel > one) & (ny < one);
        // Lanes not pulled may divide by zero; their t is dropped.
        const V4 t = pull ? (maxChannel - one) / (maxChannel - ny) : zero;
        q0 += (ny - q0) * t;
        q1 += (ny - q1) * t;
        q2 += (ny - q2) * t;
        const V4 grey = ny > zero ? ny : zero;
        store3(rgb + i * 3, dark ? grey : q0, dark ? grey : q1, dark ? grey : q2);
    }
    for (; i < count; ++i)
        qvtone::setLuminance(rgb + i * 3, oldY[i], newY[i]);
}

void levelsRow(float* rgb, int count, float black, float scale)
{
    for (int i = 0; i < count * 3; ++i)
        rgb[i] = std::max(0.0f, (rgb[i] - black) * scale);
}

} // namespace

// Samples the global curve at four steps per original interval and stores the decoded results, so
// 257 entries become 1025. The range is copied unchanged because tone uses it to decide when this
// table applies.
qvtone::Curve decodedCurve(const qvtone::Curve& global)
{
    qvtone::Curve out;
    out.range = global.range;
    const int n = static_cast<int>(global.table.size() - 1) * kDecodedPerCell;
    out.table.resize(static_cast<size_t>(std::max(n, 1)) + 1);
    for (int i = 0; i <= n; ++i)
        out.table[i] = qvtone::decode(std::max(0.0f, global(global.range * i / std::max(n, 1))));
    return out;
}

// The levels run over the whole row first, since luminance must be measured on levelled pixels.
// blurred is read only when params.local is set, and global must not be null.
void toneReference(const ToneParams& params, float* rgb, const float* blurred, int count)
{
    float* p = rgb;
    if (params.black != 0.0f || params.scale != 1.0f)
        levelsRow(rgb, count, params.black, params.scale);
    for (int i = 0; i < count; ++i, p += 3) {
        const float y = std::max(0.0f, qvtone::luminance(p));
        float l = qvtone::encode(y);
        if (params.local) {
            float offset = (*params.local)(blurred[i]);
            // Whites and clipped pixels have no detail to recover: pulling them down only greys them.
            if (offset < 0.0f)
                offset *= std::clamp((0.95f - l) / 0.15f, 0.0f, 1.0f);
            l += offset;
        }
        const float y2 = qvtone::decode(std::max(0.0f, (*params.global)(std::max(0.0f, l))));
        qvtone::setLuminance(p, y, y2);
    }
}

// Both global and globalDecoded must be set here. The first count floats of scratch hold the
// luminance after levels and the next count the target luminance; setLuminanceRow needs both to
// form its ratio.
void tone(const ToneParams& params, float* rgb, const float* blurred, int count, float* scratch)
{
    float* y = scratch;
    float* y2 = scratch + count;
    if (params.black != 0.0f || params.scale != 1.0f)
        levelsRow(rgb, count, params.black, params.scale);
    luminanceRow(rgb, y, count);
    const qvtone::Curve& composed = *params.globalDecoded;
    const float top = composed.range;
    for (int i = 0; i < count; ++i) {
        float l = qvtone::encode(y[i]);
        if (params.local) {
            float offset = (*params.local)(blurred[i]);
            // Darkening is applied in full up to lightness 0.80 and not at all from 0.95; at 0.875
            // half of it remains. Positive offsets are not faded.
            if (offset < 0.0f)
                offset *= std::clamp((0.95f - l) / 0.15f, 0.0f, 1.0f);
            l += offset;
        }
        l = std::max(0.0f, l);
        // Past its end a Curve continues along its last slope. Doing that in the composed table
        // would extend a line in decoded values, so lightness at or above top goes through the
        // global curve first and is decoded afterwards.
        y2[i] = l < top ? composed(l) : qvtone::decode(std::max(0.0f, (*params.global)(l)));
    }
    setLuminanceRow(rgb, y, y2, count);
}

void localContrastReference(float amount, float* rgb, const float* detail, int count)
{
    float* p = rgb;
    for (int i = 0; i < count; ++i, p += 3) {
        const float y = std::max(0.0f, qvtone::luminance(p));
        const float l = qvtone::encode(y);
        // Fade out toward black and white so the boost cannot clip.
        const float weight = std::clamp(4.0f * l * (1.0f - l), 0.0f, 1.0f);
        const float l2 = std::max(0.0f, l + amount * detail[i] * weight);
        qvtone::setLuminance(p, y, qvtone::decode(l2));
    }
}

// A positive detail value brightens and a negative one darkens when amount is positive. Target
// luminances are completed for the row before any pixel is rescaled.
void localContrast(float amount, float* rgb, const float* detail, int count, float* scratch)
{
    float* y = scratch;
    float* y2 = scratch + count;
    luminanceRow(rgb, y, count);
    for (int i = 0; i < count; ++i) {
        const float l = qvtone::encode(y[i]);
        // The weight is 1 at lightness 0.5, 0.36 at 0.1 and 0 at both ends. Above 1 the product
        // turns negative, and the clamp stops it from reversing the boost.
        const float weight = std::clamp(4.0f * l * (1.0f - l), 0.0f, 1.0f);
        y2[i] = qvtone::decode(std::max(0.0f, l + amount * detail[i] * weight));
    }
    setLuminanceRow(rgb, y, y2, count);
}

namespace {

// The spread of the channels relative to the largest one; near-black pixels count as unsaturated,
// which avoids dividing by almost nothing.
float saturationOf(const float* p)
{
    const float maxC = std::max({p[0], p[1], p[2]});
    const float minC = std::min({p[0], p[1], p[2]});
    return maxC > 1e-6f ? (maxC - minC) / maxC : 0.0f;
}

// 1 for pixels in the hue and saturation range of skin (red over green over
// blue, moderately saturated), falling to 0 outside it.
float skinWeight(const float* p, float saturation)
{
    // The strict channel order also guarantees that the hue division below has a positive divisor.
    if (!(p[0] > p[1] && p[1] > p[2]) || saturation < 0.08f || saturation > 0.75f)
        return 0.0f;
    // Hue in degrees within the red-yellow sextant: 0 at red, 60 at yellow.
    const float hue = 60.0f * (p[1] - p[2]) / (p[0] - p[2]);
    if (hue < 5.0f || hue > 50.0f)
        return 0.0f;
    // The weight ramps over 8 degrees at each end, so hue 9 gives 0.5 and hues from 13 to 42 give
    // 1.
    return std::min({1.0f, (hue - 5.0f) / 8.0f, (50.0f - hue) / 8.0f});
}

// The operand order follows std::min and std::max, so ties and NaN lanes resolve as they do in the
// scalar code.
inline V4 minV(V4 a, V4 b) { return b < a ? b : a; }
inline V4 maxV(V4 a, V4 b) { return a < b ? b : a; }

} // namespace

void vibranceReference(float vibrance, float saturation, float* rgb, int count)
{
    float* p = rgb;
    for (int i = 0; i < count; ++i, p += 3) {
        const float y = qvtone::luminance(p);
        if (y <= 1e-6f)
            continue;
        const float s = saturationOf(p);
        const float muted = (1.0f - s) * (1.0f - s);
        float factor = 1.0f + saturation + vibrance * muted * (1.0f - 0.7f * skinWeight(p, s));
        // Only a boost can push a channel out of range, so a factor of 1 or less skips the limits.
        if (factor > 1.0f) {
            for (int c = 0; c < 3; ++c) {
                const float d = p[c] - y;
                // A channel below y reaches zero at factor y / -d, and one above it reaches white
                // at (1 - y) / d: y 0.5 and channel 0.75 allow 2. The inner max keeps a channel
                // already over white from forcing a loss of saturation.
                if (d < -1e-6f)
                    factor = std::min(factor, y / -d);
                else if (d > 1e-6f && y < 1.0f)
                    factor = std::min(factor, std::max(1.0f, (1.0f - y) / d));
            }
        }
        factor = std::max(0.0f, factor);
        for (int c = 0; c < 3; ++c)
            p[c] = y + (p[c] - y) * factor;
    }
}

// Runs the reference's arithmetic on four pixels at once, computing both sides of each branch and
// selecting with masks.
void vibrance(float vibrance, float saturation, float* rgb, int count)
{
    const V4 zero = splat(0.0f), one = splat(1.0f), eps = splat(1e-6f);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        V4 ch[3];
        load3(rgb + i * 3, ch[0], ch[1], ch[2]);
        const V4 y = splat(0.2126f) * ch[0] + splat(0.7152f) * ch[1] + splat(0.0722f) * ch[2];
        const M4 lit = y > eps;
        const V4 maxC = maxV(maxV(ch[0], ch[1]), ch[2]);
        const V4 minC = minV(minV(ch[0], ch[1]), ch[2]);
        const V4 s = maxC > eps ? (maxC - minC) / maxC : zero;
        const V4 muted = (one - s) * (one - s);
        const M4 skinRange = (ch[0] > ch[1]) & (ch[1] > ch[2]) & (s >= splat(0.08f)) & (s <= splat(0.75f));
        // The divisor can be zero in lanes outside skinRange; the mask drops whatever hue those
        // lanes produce.
        const V4 hue = splat(60.0f) * (ch[1] - ch[2]) / (ch[0] - ch[2]);
        const M4 skinHue = skinRange & (hue >= splat(5.0f)) & (hue <= splat(50.0f));
        const V4 ramp = minV(minV(one, (hue - splat(5.0f)) / splat(8.0f)), (splat(50.0f) - hue) / splat(8.0f));
        const V4 skin = skinHue ? ramp : zero;
        V4 factor = splat(1.0f + saturation) + splat(vibrance) * muted * (one - splat(0.7f) * skin);
        V4 limited = factor;
        for (int c = 0; c < 3; ++c) {
            const V4 d = ch[c] - y;
            const M4 below = d < -eps;
            const M4 above = ~below & (d > eps) & (y < one);
            limited = below ? minV(limited, y / -d) : limited;
            limited = above ? minV(limited, maxV(one, (one - y) / d)) : limited;
        }
        // The limits were computed for all lanes but count only where the factor exceeds one, like
        // the reference's if.
        factor = factor > one ? limited : factor;
        factor = maxV(zero, factor);
        for (int c = 0; c < 3; ++c)
            ch[c] = lit ? y + (ch[c] - y) * factor : ch[c];
        store3(rgb + i * 3, ch[0], ch[1], ch[2]);
    }
    vibranceReference(vibrance, saturation, rgb + i * 3, count - i);
}

// Calls on one thread share this memory: a later call may overwrite what an earlier one returned,
// and a larger request may move it and leave the old pointer dangling. Old contents are not
// cleared.
float* rowScratch(size_t count)
{
    thread_local std::vector<float> buffer;
    if (buffer.size() < count)
        buffer.resize(count);
    return buffer.data();
}

} // namespace qvkernel
