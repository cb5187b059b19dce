/*
 * Samples float maps a row at a time, builds the lookup tables behind encode and decode, and
 * measures and blurs lightness maps. lightnessMap turns an image into the kind of map the
 * statistics work on, and noiseLevel chains gaussianBlur and percentiles. sampleRow keeps its
 * buffers per thread, so threads can sample at once without sharing them. kTables is filled during
 * static initialisation; an encode from another static initialiser that runs earlier would read
 * zeros.
 */
#include "vexa/engine/QVToneMath.h"

#include <algorithm>

// Bilinear sampling in two steps: blend two map rows into one line, then interpolate along it at
// u0, u0 + du and so on. Coordinates run 0..1 across the map, and positions beyond the outer pixel
// centres take the edge value.
void QVFloatMap::sampleRow(float v, float u0, float du, int count, float* out) const
{
    if (isEmpty()) {
        std::fill(out, out + count, 0.0f);
        return;
    }
    // Pixel centres lie at half steps, hence the 0.5: with height 4, v 0.5 gives y 1.5, an equal
    // mix of rows 1 and 2. On the last row y1 equals y0, so no row past the end is read.
    const float y = std::clamp(v * height - 0.5f, 0.0f, static_cast<float>(height - 1));
    const int y0 = static_cast<int>(y);
    const int y1 = std::min(y0 + 1, height - 1);
    const float fy = y - y0;
    // Reused: every op samples a map per row.
    thread_local std::vector<float> line;
    line.resize(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        line[x] = at(x, y0) + (at(x, y1) - at(x, y0)) * fy;
    // Rows of one render share their columns: the positions are kept per thread.
    struct Columns {
        float u0 = 0.0f, du = 0.0f;
        // The -1 values match no real request, so the first call on a thread fills the columns.
        int count = -1, width = -1;
        std::vector<int> x0, x1;
        std::vector<float> f;
    };
    thread_local Columns columns;
    // These are all the inputs the positions depend on; height and v affect only the line. Another
    // input added to the position formula must be compared here too, or stale columns would be
    // reused.
    if (columns.u0 != u0 || columns.du != du || columns.count != count || columns.width != width) {
        columns.u0 = u0;
        columns.du = du;
        columns.count = count;
        columns.width = width;
        columns.x0.resize(static_cast<size_t>(count));
        columns.x1.resize(static_cast<size_t>(count));
        columns.f.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const float x = std::clamp((u0 + du * i) * width - 0.5f, 0.0f, static_cast<float>(width - 1));
            const int x0 = static_cast<int>(x);
            columns.x0[i] = x0;
            columns.x1[i] = x0 + 1 < width ? x0 + 1 : x0;
            columns.f[i] = x - x0;
        }
    }
    const int* x0 = columns.x0.data();
    const int* x1 = columns.x1.data();
    const float* f = columns.f.data();
    const float* l = line.data();
    for (int i = 0; i < count; ++i)
        out[i] = l[x0[i]] + (l[x1[i]] - l[x0[i]]) * f[i];
}

namespace qvtone {

namespace detail {

namespace {
Tables buildTables()
{
    Tables t;
    // decodeTop comes first because decodeStep and the decode entries are derived from it.
    t.decodeTop = encodeExact(kLinearRange);
    t.decodeStep = (kTableSize - 1) / t.decodeTop;
    // The loop runs one entry past the nominal range, so interpolation can read entry i + 1 even
    // if rounding puts a position on the last step.
    for (int i = 0; i <= kTableSize; ++i) {
        const float s = static_cast<float>(i) / (kTableSize - 1);
        // Squaring s undoes the square root in encode: y 1 looks up sqrt(1 / 4) = 0.5, position
        // 4095.5, halfway between two entries.
        t.encode[i] = encodeExact(s * s * kLinearRange);
        t.decode[i] = decodeExact(t.decodeTop * i / (kTableSize - 1));
    }
    return t;
}
} // namespace

const Tables kTables = buildTables();

} // namespace detail

QVFloatMap lightnessMap(const QVFloatImage& image)
{
    QVFloatMap map;
    map.width = image.width;
    map.height = image.height;
    map.values.resize(static_cast<size_t>(image.width) * image.height);
    // The clamp covers pixels whose weighted sum is negative, which can happen when a channel is
    // below zero.
    for (size_t i = 0; i < map.values.size(); ++i)
        map.values[i] = encode(std::max(0.0f, luminance(&image.rgb[i * 3])));
    return map;
}

// Finds the first bin where the running count reaches the wanted share and returns that bin's
// middle, so results are accurate to about half a bin: roughly 0.00012 for range 2. An empty map
// gives 0 for each requested percentile.
std::vector<float> percentiles(const QVFloatMap& map, const std::vector<float>& at, float range)
{
    constexpr int kBins = 8192;
    std::vector<size_t> histogram(kBins, 0);
    for (float value : map.values) {
        const int bin = std::clamp(static_cast<int>(value / range * kBins), 0, kBins - 1);
        ++histogram[bin];
    }
    std::vector<float> result;
    const size_t total = map.values.size();
    for (float p : at) {
        if (total == 0) {
            result.push_back(0.0f);
            continue;
        }
        const double wanted = std::clamp(p, 0.0f, 1.0f) * static_cast<double>(total);
        size_t seen = 0;
        int bin = 0;
        for (; bin < kBins; ++bin) {
            seen += histogram[bin];
            // Requiring seen > 0 makes percentile 0 return the lowest occupied bin instead of bin
            // 0.
            if (static_cast<double>(seen) >= wanted && seen > 0)
                break;
        }
        result.push_back((std::min(bin, kBins - 1) + 0.5f) * range / kBins);
    }
    return result;
}

// The comparison is strict here and in fractionAbove, so values equal to the threshold count in
// neither and the two fractions may add up to less than 1.
float fractionBelow(const QVFloatMap& map, float threshold)
{
    if (map.values.empty())
        return 0.0f;
    size_t count = 0;
    for (float value : map.values)
        count += value < threshold ? 1 : 0;
    return static_cast<float>(count) / map.values.size();
}

float fractionAbove(const QVFloatMap& map, float threshold)
{
    if (map.values.empty())
        return 0.0f;
    size_t count = 0;
    for (float value : map.values)
        count += value > threshold ? 1 : 0;
    return static_cast<float>(count) / map.values.size();
}

namespace {

// Edges average over the part of the window inside the image. Sums are in
// double, running along each line, so every pass is exact to float rounding.
void boxPassRows(std::vector<float>& data, int width, int height, int radius)
{
    // prefix[i] is the sum of the first i values, so a window from a to b costs one subtraction
    // whatever the radius. At i = 0 with radius 2 the average covers 3 pixels, not 5.
    std::vector<float> line(width);
    std::vector<double> prefix(width + 1);
    for (int y = 0; y < height; ++y) {
        float* row = data.data() + static_cast<size_t>(y) * width;
        prefix[0] = 0.0;
        for (int i = 0; i < width; ++i)
            prefix[i + 1] = prefix[i] + row[i];
        for (int i = 0; i < width; ++i) {
            const int a = std::max(0, i - radius);
            const int b = std::min(width - 1, i + radius);
            line[i] = static_cast<float>((prefix[b + 1] - prefix[a]) / (b - a + 1));
        }
        std::copy(line.begin(), line.end(), row);
    }
}

// The same sums down the columns, kept for all columns at once so the image
// is read and written row by row rather than with a stride.
void boxPassColumns(std::vector<float>& data, int width, int height, int radius)
{
    // Holds height + 1 rows of sums, the first all zero. They are complete before the second loop
    // starts, so overwriting data there cannot affect later windows.
    std::vector<double> prefix((static_cast<size_t>(height) + 1) * width, 0.0);
    for (int y = 0; y < height; ++y) {
        const double* above = prefix.data() + static_cast<size_t>(y) * width;
        double* sums = prefix.data() + static_cast<size_t>(y + 1) * width;
        const float* row = data.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            sums[x] = above[x] + row[x];
    }
    for (int y = 0; y < height; ++y) {
        const int a = std::max(0, y - radius);
        const int b = std::min(height - 1, y + radius);
        const double* top = prefix.data() + static_cast<size_t>(a) * width;
        const double* bottom = prefix.data() + static_cast<size_t>(b + 1) * width;
        float* row = data.data() + static_cast<size_t>(y) * width;
        const int count = b - a + 1;
        for (int x = 0; x < width; ++x)
            row[x] = static_cast<float>((bottom[x] - top[x]) / count);
    }
}

} // namespace

// Setting the variance of three passes equal to sigma squared gives w = sqrt(4 * sigma * sigma +
// 1), and the radius is (w - 1) / 2 rounded. Sigma 10 gives 9.51, so radius 10 and a real sigma
// near 10.5. An empty map or a sigma up to 0.3 returns an unchanged copy; above that the radius is
// at least 1.
QVFloatMap gaussianBlur(const QVFloatMap& map, float sigma)
{
    QVFloatMap out = map;
    if (map.isEmpty() || sigma <= 0.3f)
        return out;
    // Three box passes of width w give variance 3 * (w*w - 1) / 12.
    const int radius = std::max(1, static_cast<int>(std::lround((std::sqrt(4.0f * sigma * sigma + 1.0f) - 1.0f) / 2.0f)));
    for (int pass = 0; pass < 3; ++pass) {
        boxPassRows(out.values, out.width, out.height, radius);
        boxPassColumns(out.values, out.width, out.height, radius);
    }
    return out;
}

float noiseLevel(const QVFloatMap& lightness)
{
    const QVFloatMap smooth = gaussianBlur(lightness, 1.0f);
    QVFloatMap diff = lightness;
    for (size_t i = 0; i < diff.values.size(); ++i)
        diff.values[i] = std::fabs(lightness.values[i] - smooth.values[i]);
    // The narrow 0.25 range makes the bins fine enough for small differences; larger ones fall in
    // the last bin. A flat map gives about 0.00002, not 0, because percentiles returns the middle
    // of the first bin.
    return percentiles(diff, {0.5f}, 0.25f)[0] * 1.4826f;
}

} // namespace qvtone
