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
typedef int M4 __attribute__((vector_size(16)));

inline V4 splat(float v) { return V4{v, v, v, v}; }
inline V4 loadV(const float* p)
{
    V4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void load3(const float* p, V4& r, V4& g, V4& b)
{
    r = V4{p[0], p[3], p[6], p[9]};
    g = V4{p[1], p[4], p[7], p[10]};
    b = V4{p[2], p[5], p[8], p[11]};
}
inline void store3(float* p, V4 r, V4 g, V4 b)
{
    for (int k = 0; k < 4; ++k) {
        p[k * 3] = r[k];
        p[k * 3 + 1] = g[k];
        p[k * 3 + 2] = b[k];
    }
}

// Luminance of every pixel, clamped at zero.
void luminanceRow(const float* rgb, float* y, int count)
{
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        V4 r, g, b;
        load3(rgb + i * 3, r, g, b);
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
        const V4 ratio = ny / (dark ? one : oy);
        q0 *= ratio;
        q1 *= ratio;
        q2 *= ratio;
        const V4 m01 = q0 > q1 ? q0 : q1;
        const V4 maxChannel = m01 > q2 ? m01 : q2;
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
            if (offset < 0.0f)
                offset *= std::clamp((0.95f - l) / 0.15f, 0.0f, 1.0f);
            l += offset;
        }
        l = std::max(0.0f, l);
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

void localContrast(float amount, float* rgb, const float* detail, int count, float* scratch)
{
    float* y = scratch;
    float* y2 = scratch + count;
    luminanceRow(rgb, y, count);
    for (int i = 0; i < count; ++i) {
        const float l = qvtone::encode(y[i]);
        const float weight = std::clamp(4.0f * l * (1.0f - l), 0.0f, 1.0f);
        y2[i] = qvtone::decode(std::max(0.0f, l + amount * detail[i] * weight));
    }
    setLuminanceRow(rgb, y, y2, count);
}

float* rowScratch(size_t count)
{
    thread_local std::vector<float> buffer;
    if (buffer.size() < count)
        buffer.resize(count);
    return buffer.data();
}

} // namespace qvkernel
