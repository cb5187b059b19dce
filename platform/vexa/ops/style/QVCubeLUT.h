#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// A 3D colour lookup table in the ".cube" text form, applied to sRGB-encoded
// values with trilinear interpolation. Parsing is strict: one LUT_3D_SIZE
// (2 to kMaxSize) before the data, optional DOMAIN_MIN/DOMAIN_MAX, exactly
// size^3 rows of three finite numbers, nothing else but comments and TITLE.
class QVCubeLUT {
public:
    static constexpr int kMaxSize = 128;
    static constexpr qint64 kMaxFileBytes = 96LL * 1024 * 1024;

    static std::optional<QVCubeLUT> parse(const QByteArray& text, QString* error = nullptr);
    static std::optional<QVCubeLUT> load(const QString& path, QString* error = nullptr);

    int size() const { return m_size; }
    // True when every entry is its own position (to the text's precision):
    // such a table changes nothing and is skipped.
    bool isIdentity() const { return m_identity; }

    // One encoded RGB value, in and out; input outside the domain is clamped to it.
    void apply(const float* in, float* out) const;

private:
    int m_size = 0;
    float m_min[3] = {0, 0, 0};
    float m_max[3] = {1, 1, 1};
    bool m_identity = false;
    std::vector<float> m_table; // red fastest, then green, then blue
};
