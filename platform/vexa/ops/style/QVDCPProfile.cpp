/*
 * Parses a TIFF-structured camera profile and applies its tables and tone curve to single pixels.
 * parse checks the header, collects the directory entries in a map keyed by tag, and then extracts
 * the names, the curve and the two tables from that map. An entry's value range is checked against
 * the file before it is stored, and the read helpers depend on that. The curve is resampled at
 * even steps, so apply can index it without a search. apply does its work between two matrix
 * conversions, and each stage takes the result of the one before.
 */
#include "vexa/ops/style/QVDCPProfile.h"

#include "vexa/engine/QVColour.h"
#include "vexa/ops/style/QVResourceOp.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace {

// Tag numbers that parse looks up. Entries of a known type under other numbers are range-checked
// as well, so a bad one still fails the profile.
enum Tag : quint16 {
    UniqueCameraModel = 50708,
    CalibrationIlluminant1 = 50778,
    CalibrationIlluminant2 = 50779,
    ProfileName = 50936,
    HueSatMapDims = 50937,
    HueSatMapData1 = 50938,
    HueSatMapData2 = 50939,
    ProfileToneCurve = 50940,
    LookTableDims = 50981,
    LookTableData = 50982,
    LookTableEncoding = 51108,
    HueSatMapEncoding = 51110,
};

constexpr int kIlluminantD65 = 21;
constexpr int kMaxEntries = 512;
// Samples spread over 0..1 with both ends included, which makes 4095 steps between them.
constexpr int kCurveTableSize = 4096;

struct Entry {
    quint16 type = 0;
    quint32 count = 0;
    qint64 offset = 0; // of the value bytes in the file
};

// Bytes per value of a TIFF field type. Zero marks a type that is not known here, and parse skips
// such an entry.
int typeSize(quint16 type)
{
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: return 4;
    case 5: case 10: case 12: return 8;
    default: return 0;
    }
}

// Reads numbers in the byte order of the file. The read methods do not check their offset, so has
// must have accepted the range first. Only a reference to the bytes is kept; they must outlive the
// reader.
class Reader {
public:
    Reader(const QByteArray& bytes, bool little) : m_bytes(bytes), m_little(little) {}
    // Subtracting from the file size, rather than adding size to offset, leaves no sum that could
    // overflow.
    bool has(qint64 offset, qint64 size) const { return offset >= 0 && size >= 0 && offset <= m_bytes.size() - size; }
    quint16 u16(qint64 o) const
    {
        const auto* p = reinterpret_cast<const uchar*>(m_bytes.constData() + o);
        return m_little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    }
    quint32 u32(qint64 o) const
    {
        const auto* p = reinterpret_cast<const uchar*>(m_bytes.constData() + o);
        return m_little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    }
    // The bits go through u32 to get the byte order right; memcpy then reinterprets them without
    // breaking the aliasing rules.
    float f32(qint64 o) const
    {
        const quint32 bits = u32(o);
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }

private:
    const QByteArray& m_bytes;
    bool m_little;
};

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Accepts only type 11, the 4-byte float. The entry's range has already been checked against the
// file, so count cannot make the resize exceed what the file holds. On failure out stays partly
// filled, and the callers give up the whole profile.
bool readFloats(const Reader& r, const Entry& e, std::vector<float>& out, QString* error)
{
    if (e.type != 11)
        return fail(error, QStringLiteral("a table is not stored as floats"));
    out.resize(e.count);
    for (quint32 i = 0; i < e.count; ++i) {
        out[i] = r.f32(e.offset + 4 * static_cast<qint64>(i));
        if (!std::isfinite(out[i]) || std::fabs(out[i]) > 1e6f)
            return fail(error, QStringLiteral("a table holds a value that is not a finite number"));
    }
    return true;
}

// Type 3 is read as two bytes, other types as four. For index 0 of an entry with at least one
// value this stays inside the file whatever the type, because values of up to four bytes in total
// lie in the record's own four-byte field.
quint32 readUnsigned(const Reader& r, const Entry& e, quint32 index)
{
    return e.type == 3 ? r.u16(e.offset + 2 * index) : r.u32(e.offset + 4 * index);
}

// Fills one table from its dimension, data and encoding tags. With neither dimensions nor data the
// call succeeds and leaves map empty, as the table is optional; one without the other is an error.
bool readMap(const Reader& r, const std::map<quint16, Entry>& entries, quint16 dimsTag, quint16 dataTag, quint16 encodingTag,
             QVDCPProfile::HueSatMap& map, QString* error)
{
    const auto dims = entries.find(dimsTag);
    const auto data = entries.find(dataTag);
    if (dims == entries.end() && data == entries.end())
        return true;
    if (dims == entries.end() || data == entries.end() || dims->second.count != 3
        || (dims->second.type != 3 && dims->second.type != 4))
        return fail(error, QStringLiteral("a colour table lacks its dimensions or its data"));
    // The cap stops a large 32-bit number from turning negative as an int. It lies above the
    // limits tested next, so such a dimension is still refused.
    map.hues = static_cast<int>(std::min<quint32>(readUnsigned(r, dims->second, 0), 100000));
    map.sats = static_cast<int>(std::min<quint32>(readUnsigned(r, dims->second, 1), 100000));
    map.vals = static_cast<int>(std::min<quint32>(readUnsigned(r, dims->second, 2), 100000));
    // applyMap blends two neighbouring saturations, so at least 2 are needed. One hue is enough
    // because hue wraps, and a single value level is handled there as a special case.
    if (map.hues < 1 || map.hues > 360 || map.sats < 2 || map.sats > 256 || map.vals < 1 || map.vals > 256)
        return fail(error, QStringLiteral("colour table dimensions %1 x %2 x %3 are out of bounds").arg(map.hues).arg(map.sats).arg(map.vals));
    const size_t entriesCount = static_cast<size_t>(map.hues) * map.sats * map.vals;
    // Each entry has three floats: 90 x 30 x 1 makes 2700 entries and needs a count of 8100.
    if (entriesCount > QVDCPProfile::kMaxMapEntries || data->second.count != entriesCount * 3)
        return fail(error, QStringLiteral("colour table data does not match its dimensions"));
    if (!readFloats(r, data->second, map.data, error))
        return false;
    const auto encoding = entries.find(encodingTag);
    // Without an encoding tag the value axis is indexed linearly.
    map.srgbValueEncoding = encoding != entries.end() && encoding->second.count >= 1 && readUnsigned(r, encoding->second, 0) == 1;
    return true;
}

// Returns the text up to the first NUL, cut to 1024 bytes, or an empty string when the tag is
// absent or not of type 2. A missing name therefore does not fail the profile.
QString readAscii(const QByteArray& bytes, const std::map<quint16, Entry>& entries, quint16 tag)
{
    const auto it = entries.find(tag);
    if (it == entries.end() || it->second.type != 2)
        return {};
    QByteArray text = bytes.mid(it->second.offset, std::min<quint32>(it->second.count, 1024));
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    return QString::fromUtf8(text);
}

// Linear sRGB (D65) to linear ProPhoto (D50, Bradford) and back.
constexpr float kToProPhoto[9] = {0.5292804f, 0.330153f, 0.1405666f, 0.0983662f, 0.873464f, 0.0281698f, 0.0168753f, 0.1176594f, 0.8654652f};
// In both matrices each row sums to 1 within rounding, so a grey pixel stays grey through the
// conversion.
constexpr float kFromProPhoto[9] = {2.0343675f, -0.7276345f, -0.3067331f, -0.2288268f, 1.2317534f, -0.0029266f, -0.0085584f, -0.1532682f, 1.1618266f};

// The inputs are copied first, so in and out may be the same array.
void multiply(const float* m, const float* in, float* out)
{
    const float a = in[0], b = in[1], c = in[2];
    out[0] = m[0] * a + m[1] * b + m[2] * c;
    out[1] = m[3] * a + m[4] * b + m[5] * c;
    out[2] = m[6] * a + m[7] * b + m[8] * c;
}

// Trilinear lookup in hue (wrapping), saturation and value.
void applyMap(const QVDCPProfile::HueSatMap& map, float* rgb)
{
    const float r = std::max(0.0f, rgb[0]), g = std::max(0.0f, rgb[1]), b = std::max(0.0f, rgb[2]);
    const float v = std::max({r, g, b});
    // A pixel without a positive channel is left as it came, negative values included. This also
    // keeps the division by v below away from zero.
    if (v <= 0.0f)
        return;
    const float mn = std::min({r, g, b});
    const float s = (v - mn) / v;
    // Hue is counted in units of 60 degrees, 0 to 6. A grey pixel has no hue and keeps 0.
    float h = 0.0f;
    if (v > mn) {
        const float d = v - mn;
        if (v == r)
            h = (g - b) / d;
        else if (v == g)
            h = 2.0f + (b - r) / d;
        else
            h = 4.0f + (r - g) / d;
        // Only the red case can go negative: 0.8, 0.2, 0.4 gives -0.2 / 0.6 = -0.33, which becomes
        // 5.67, or 340 degrees.
        if (h < 0.0f)
            h += 6.0f;
    }
    const float hp = h / 6.0f * map.hues;
    int h0 = static_cast<int>(hp);
    const float fh = hp - h0;
    // Rounding can bring h up to exactly 6, which would index one past the last hue; the modulo
    // takes it back to 0. The fraction is computed before this, from the unwrapped index. With 90
    // hues, hp = 89.25 blends hue 89 with hue 0.
    h0 %= map.hues;
    const int h1 = (h0 + 1) % map.hues;
    const float sp = std::clamp(s, 0.0f, 1.0f) * (map.sats - 1);
    const int s0 = std::min(static_cast<int>(sp), map.sats - 2);
    const float fs = sp - s0;
    // Only the lookup position is clamped. v itself keeps values above 1, so highlights are scaled
    // rather than cut.
    float vv = std::clamp(v, 0.0f, 1.0f);
    if (map.srgbValueEncoding)
        vv = qvcolour::linearToSrgb(vv);
    const float vp = vv * (map.vals - 1);
    // With one value level both indices are 0 and the fraction is 0, which reduces the lookup to
    // hue and saturation.
    const int v0 = map.vals > 1 ? std::min(static_cast<int>(vp), map.vals - 2) : 0;
    const float fv = map.vals > 1 ? vp - v0 : 0.0f;
    const int v1 = map.vals > 1 ? v0 + 1 : 0;
    float acc[3] = {0, 0, 0};
    // The bits of corner choose the upper neighbour: 1 for hue, 2 for saturation, 4 for value. The
    // eight weights sum to 1.
    for (int corner = 0; corner < 8; ++corner) {
        const int hi = corner & 1 ? h1 : h0, si = corner & 2 ? s0 + 1 : s0, vi = corner & 4 ? v1 : v0;
        const float w = (corner & 1 ? fh : 1 - fh) * (corner & 2 ? fs : 1 - fs) * (corner & 4 ? fv : 1 - fv);
        // Saturation runs fastest in the data, then hue, then value.
        const float* e = &map.data[((static_cast<size_t>(vi) * map.hues + hi) * map.sats + si) * 3];
        for (int k = 0; k < 3; ++k)
            acc[k] += w * e[k];
    }
    // The shift is in degrees, hence the 60. A hue of 0.2 shifted by -30 degrees becomes -0.3, and
    // the floor on the next line wraps it to 5.7.
    float nh = h + acc[0] / 60.0f;
    nh -= 6.0f * std::floor(nh / 6.0f);
    const float ns = std::clamp(s * acc[1], 0.0f, 1.0f);
    const float nv = v * acc[2];
    // HSV back to RGB.
    const int sector = std::min(5, static_cast<int>(nh));
    const float f = nh - sector;
    const float p = nv * (1 - ns), q = nv * (1 - ns * f), t = nv * (1 - ns * (1 - f));
    const float table[6][3] = {{nv, t, p}, {q, nv, p}, {p, nv, t}, {p, q, nv}, {t, p, nv}, {nv, p, q}};
    std::copy_n(table[sector], 3, rgb);
}

} // namespace

std::optional<QVDCPProfile> QVDCPProfile::load(const QString& path, QString* error)
{
    QByteArray bytes;
    if (!qvresource::readBounded(path, kMaxFileBytes, bytes, error))
        return std::nullopt;
    return parse(bytes, error);
}

std::optional<QVDCPProfile> QVDCPProfile::parse(const QByteArray& bytes, QString* error)
{
    if (bytes.size() < 8 || bytes.size() > kMaxFileBytes || !(bytes.startsWith("II") || bytes.startsWith("MM"))) {
        fail(error, QStringLiteral("not a camera profile"));
        return std::nullopt;
    }
    // "II" marks little-endian and "MM" big-endian; the test above allows no other start, so one
    // flag is enough.
    const Reader r(bytes, bytes.startsWith("II"));
    const quint16 magic = r.u16(2);
    if (magic != 0x4352 && magic != 42) {
        fail(error, QStringLiteral("not a camera profile"));
        return std::nullopt;
    }
    const qint64 ifd = r.u32(4);
    if (!r.has(ifd, 2)) {
        fail(error, QStringLiteral("the profile's directory lies outside the file"));
        return std::nullopt;
    }
    const int count = r.u16(ifd);
    // A directory record takes 12 bytes: tag, type, count and a four-byte field. Checking them all
    // here lets the loop read records without further tests.
    if (count > kMaxEntries || !r.has(ifd + 2, static_cast<qint64>(count) * 12)) {
        fail(error, QStringLiteral("the profile's directory is cut short"));
        return std::nullopt;
    }
    std::map<quint16, Entry> entries;
    for (int i = 0; i < count; ++i) {
        const qint64 at = ifd + 2 + static_cast<qint64>(i) * 12;
        Entry e;
        const quint16 tag = r.u16(at);
        e.type = r.u16(at + 2);
        e.count = r.u32(at + 4);
        const int size = typeSize(e.type);
        const qint64 total = static_cast<qint64>(e.count) * size;
        if (size == 0)
            continue; // unknown types are skipped, as TIFF readers do
        // Values of up to four bytes in total sit in the record itself; otherwise the field holds
        // their file offset. One 2-byte illuminant is inline, while three 2-byte dimensions take 6
        // bytes and lie elsewhere.
        e.offset = total <= 4 ? at + 8 : static_cast<qint64>(r.u32(at + 8));
        if (!r.has(e.offset, total)) {
            fail(error, QStringLiteral("tag %1 points outside the file").arg(tag));
            return std::nullopt;
        }
        // A repeated tag replaces the earlier entry.
        entries[tag] = e;
    }
    QVDCPProfile profile;
    profile.m_name = readAscii(bytes, entries, ProfileName);
    profile.m_camera = readAscii(bytes, entries, UniqueCameraModel);

    if (const auto it = entries.find(ProfileToneCurve); it != entries.end()) {
        const quint32 n = it->second.count;
        // n counts floats, two per point, so the smallest curve of 2 points has n = 4.
        if (n % 2 != 0 || n < 4 || n > 2u * kMaxToneCurvePoints) {
            fail(error, QStringLiteral("the tone curve needs 2 to %1 points").arg(kMaxToneCurvePoints));
            return std::nullopt;
        }
        if (!readFloats(r, it->second, profile.m_toneCurve, error))
            return std::nullopt;
        for (quint32 i = 0; i < n; i += 2) {
            const float x = profile.m_toneCurve[i], y = profile.m_toneCurve[i + 1];
            // The strict rise in x keeps x1 - x0 above zero in the resampling below.
            if (x < 0.0f || x > 1.0f || y < 0.0f || y > 1.0f || (i > 0 && !(x > profile.m_toneCurve[i - 2]))) {
                fail(error, QStringLiteral("the tone curve's points must rise within 0..1"));
                return std::nullopt;
            }
        }
        // Piecewise linear between the points, as profiles define it.
        profile.m_curveTable.resize(kCurveTableSize);
        // Float index of the current segment's first point. Samples and points both rise in x, so
        // it only moves forward and one pass serves the whole table.
        size_t seg = 0;
        for (int i = 0; i < kCurveTableSize; ++i) {
            const float x = static_cast<float>(i) / (kCurveTableSize - 1);
            // Stay on the last segment: past its end the curve holds its last value.
            while (seg + 4 < n && x > profile.m_toneCurve[seg + 2])
                seg += 2;
            // For points (0, 0), (0.5, 0.25), (1, 1), a sample near x = 0.75 lies on the second
            // segment and gives about 0.625.
            const float x0 = profile.m_toneCurve[seg], y0 = profile.m_toneCurve[seg + 1];
            const float x1 = profile.m_toneCurve[seg + 2], y1 = profile.m_toneCurve[seg + 3];
            profile.m_curveTable[i] = x <= x0 ? y0 : x >= x1 ? y1 : y0 + (y1 - y0) * (x - x0) / (x1 - x0);
        }
    }
    // The daylight map when the profile has two.
    quint16 dataTag = HueSatMapData1;
    // When both maps are present, the first is used only if its illuminant reads 21; otherwise the
    // second is used.
    if (entries.count(HueSatMapData2)) {
        const auto second = entries.find(CalibrationIlluminant2);
        const auto first = entries.find(CalibrationIlluminant1);
        const bool firstIsD65 = first != entries.end() && first->second.count >= 1 && readUnsigned(r, first->second, 0) == kIlluminantD65;
        if (!entries.count(HueSatMapData1) || !firstIsD65 || second != entries.end())
            dataTag = firstIsD65 ? HueSatMapData1 : HueSatMapData2;
    }
    if (!readMap(r, entries, HueSatMapDims, dataTag, HueSatMapEncoding, profile.m_hueSat, error)
        || !readMap(r, entries, LookTableDims, LookTableData, LookTableEncoding, profile.m_look, error))
        return std::nullopt;
    return profile;
}

void QVDCPProfile::apply(float* rgb) const
{
    float p[3];
    multiply(kToProPhoto, rgb, p);
    if (!m_hueSat.isEmpty())
        applyMap(m_hueSat, p);
    if (!m_look.isEmpty())
        applyMap(m_look, p);
    if (!m_curveTable.empty()) {
        for (float& c : p) {
            // The curve is applied to each channel on its own and limits it to 0..1. A profile
            // without a curve passes larger values on.
            const float t = std::clamp(c, 0.0f, 1.0f) * (kCurveTableSize - 1);
            // At full scale t is 4095; the cap selects step 4094 with a fraction of 1, so i + 1
            // stays inside the table.
            const int i = std::min(static_cast<int>(t), kCurveTableSize - 2);
            c = m_curveTable[i] + (m_curveTable[i + 1] - m_curveTable[i]) * (t - i);
        }
    }
    multiply(kFromProPhoto, p, rgb);
}
