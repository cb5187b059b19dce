/*
 * Reads a cube text table into a flat float vector and maps colours through it. load reads the
 * file under a size limit and hands the bytes to parse, which walks the lines once and then checks
 * row count, domain and identity. A failure yields nullopt and, if the caller passed an error
 * string, a message, so no half-read table gets out. apply relies on what parse established: a
 * size of at least 2, a full table and a domain of positive width in each channel.
 */
#include "vexa/ops/style/QVCubeLUT.h"

#include "vexa/ops/style/QVResourceOp.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace {

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

bool parseFloats(const QList<QByteArray>& tokens, int first, int count, float* out)
{
    if (tokens.size() != first + count)
        return false;
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        const double v = tokens[first + i].toDouble(&ok);
        if (!ok || !std::isfinite(v) || std::fabs(v) > 1e6)
            return false;
        out[i] = static_cast<float>(v);
    }
    return true;
}

} // namespace

std::optional<QVCubeLUT> QVCubeLUT::load(const QString& path, QString* error)
{
    QByteArray bytes;
    if (!qvresource::readBounded(path, kMaxFileBytes, bytes, error))
        return std::nullopt;
    return parse(bytes, error);
}

std::optional<QVCubeLUT> QVCubeLUT::parse(const QByteArray& text, QString* error)
{
    if (text.size() > kMaxFileBytes) {
        fail(error, QStringLiteral("the table is too large"));
        return std::nullopt;
    }
    QVCubeLUT lut;
    size_t expected = 0;
    bool sawDomainMin = false, sawDomainMax = false;
    int lineNumber = 0;
    qsizetype pos = 0;
    // Captures lineNumber by reference, so the message names the line being read at the time of
    // the call.
    auto bad = [&](const QString& what) {
        fail(error, QStringLiteral("line %1: %2").arg(lineNumber).arg(what));
        return std::nullopt;
    };
    while (pos < text.size()) {
        qsizetype end = text.indexOf('\n', pos);
        // A last line without a newline runs to the end of the text; pos then becomes size + 1,
        // which ends the loop.
        if (end < 0)
            end = text.size();
        // Trimming also removes a carriage return, so files with CRLF line ends parse the same
        // way.
        const QByteArray line = text.mid(pos, end - pos).trimmed();
        pos = end + 1;
        ++lineNumber;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.contains('\0'))
            return bad(QStringLiteral("binary data"));
        const QList<QByteArray> tokens = line.simplified().split(' ');
        const QByteArray& key = tokens.first();
        if (key == "TITLE")
            continue;
        if (key == "LUT_1D_SIZE")
            return bad(QStringLiteral("1D tables are not supported"));
        if (key == "LUT_3D_SIZE") {
            bool ok = false;
            const int n = tokens.size() == 2 ? tokens[1].toInt(&ok) : 0;
            // A nonzero m_size means the keyword was already seen. The lower bound of 2 matters to
            // apply, which interpolates between two neighbours on each axis.
            if (lut.m_size != 0 || !ok || n < 2 || n > kMaxSize)
                return bad(QStringLiteral("LUT_3D_SIZE must appear once, between 2 and %1").arg(kMaxSize));
            lut.m_size = n;
            // Counts floats, not rows: a size of 33 expects 35937 rows, or 107811 floats.
            expected = static_cast<size_t>(n) * n * n * 3;
            lut.m_table.reserve(expected);
            continue;
        }
        if (key == "DOMAIN_MIN" || key == "DOMAIN_MAX") {
            const bool isMin = key == "DOMAIN_MIN";
            // The domain may come before or after the size, but not after the first data row. The
            // seen flag is tested first, so a repeated line fails before it can overwrite the
            // stored bounds.
            if ((isMin ? sawDomainMin : sawDomainMax) || !lut.m_table.empty()
                || !parseFloats(tokens, 1, 3, isMin ? lut.m_min : lut.m_max))
                return bad(QStringLiteral("malformed %1").arg(QString::fromLatin1(key)));
            (isMin ? sawDomainMin : sawDomainMax) = true;
            continue;
        }
        // A data row.
        if (lut.m_size == 0)
            return bad(QStringLiteral("data before LUT_3D_SIZE"));
        float rgb[3];
        if (!parseFloats(tokens, 0, 3, rgb))
            return bad(QStringLiteral("a data row must hold three numbers"));
        if (lut.m_table.size() >= expected)
            return bad(QStringLiteral("more than %1 rows").arg(expected / 3));
        lut.m_table.insert(lut.m_table.end(), rgb, rgb + 3);
    }
    if (lut.m_size == 0) {
        fail(error, QStringLiteral("no LUT_3D_SIZE"));
        return std::nullopt;
    }
    if (lut.m_table.size() != expected) {
        fail(error, QStringLiteral("%1 rows where %2 were announced").arg(lut.m_table.size() / 3).arg(expected / 3));
        return std::nullopt;
    }
    for (int k = 0; k < 3; ++k) {
        // apply divides by this difference. A bound that was not given keeps its default, so
        // DOMAIN_MIN of 1 on its own fails against the default maximum of 1.
        if (!(lut.m_min[k] < lut.m_max[k])) {
            fail(error, QStringLiteral("DOMAIN_MIN must lie below DOMAIN_MAX"));
            return std::nullopt;
        }
    }
    // Identity within the six decimals tables are usually written with, on the default domain.
    lut.m_identity = !sawDomainMin && !sawDomainMax;
    const int n = lut.m_size;
    for (size_t i = 0; lut.m_identity && i < lut.m_table.size(); i += 3) {
        // Red runs fastest. With n = 3, index 5 is red 2, green 1, blue 0, so the expected entry
        // is 1, 0.5, 0.
        const size_t index = i / 3;
        const float expectedRgb[3] = {static_cast<float>(index % n) / (n - 1), static_cast<float>(index / n % n) / (n - 1),
                                      static_cast<float>(index / n / n) / (n - 1)};
        for (int k = 0; k < 3; ++k)
            lut.m_identity = lut.m_identity && std::fabs(lut.m_table[i + k] - expectedRgb[k]) <= 1e-6f;
    }
    return lut;
}

void QVCubeLUT::apply(const float* in, float* out) const
{
    const int n = m_size;
    int i0[3];
    float f[3];
    for (int k = 0; k < 3; ++k) {
        // Position in grid steps: with 3 entries per axis on the default domain, 0.75 gives t =
        // 1.5, thus cell 1 and fraction 0.5.
        const float t = std::clamp((in[k] - m_min[k]) / (m_max[k] - m_min[k]), 0.0f, 1.0f) * (n - 1);
        // The cap keeps i0 + 1 inside the table. Input at the top of the domain uses the last cell
        // with a fraction of 1.
        i0[k] = std::min(static_cast<int>(t), n - 2);
        f[k] = t - i0[k];
    }
    auto at = [&](int r, int g, int b) { return &m_table[((static_cast<size_t>(b) * n + g) * n + r) * 3]; };
    // in is not read from here on, so in and out may be the same array.
    for (int k = 0; k < 3; ++k) {
        const float c000 = at(i0[0], i0[1], i0[2])[k], c100 = at(i0[0] + 1, i0[1], i0[2])[k];
        const float c010 = at(i0[0], i0[1] + 1, i0[2])[k], c110 = at(i0[0] + 1, i0[1] + 1, i0[2])[k];
        const float c001 = at(i0[0], i0[1], i0[2] + 1)[k], c101 = at(i0[0] + 1, i0[1], i0[2] + 1)[k];
        const float c011 = at(i0[0], i0[1] + 1, i0[2] + 1)[k], c111 = at(i0[0] + 1, i0[1] + 1, i0[2] + 1)[k];
        // Four blends along red, then two along green, then one along blue.
        const float c00 = c000 + (c100 - c000) * f[0], c10 = c010 + (c110 - c010) * f[0];
        const float c01 = c001 + (c101 - c001) * f[0], c11 = c011 + (c111 - c011) * f[0];
        const float c0 = c00 + (c10 - c00) * f[1], c1 = c01 + (c11 - c01) * f[1];
        out[k] = c0 + (c1 - c0) * f[2];
    }
}
