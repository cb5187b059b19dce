#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The parts of a DNG camera profile (".dcp", a TIFF-structured file with the
// magic "RC" or 42) that shape a look: the tone curve, the hue/saturation
// map and the look table. Every count, offset and dimension is checked
// against the file and against fixed bounds before anything is read.
class QVDCPProfile {
public:
    static constexpr qint64 kMaxFileBytes = 32LL * 1024 * 1024;
    static constexpr int kMaxToneCurvePoints = 8192;
    static constexpr size_t kMaxMapEntries = 1u << 20;

    struct HueSatMap {
        int hues = 0, sats = 0, vals = 0;
        bool srgbValueEncoding = false;
        std::vector<float> data; // hue shift (degrees), saturation scale, value scale per entry
        bool isEmpty() const { return data.empty(); }
    };

    static std::optional<QVDCPProfile> parse(const QByteArray& bytes, QString* error = nullptr);
    static std::optional<QVDCPProfile> load(const QString& path, QString* error = nullptr);

    QString profileName() const { return m_name; }
    QString cameraModel() const { return m_camera; }
    const std::vector<float>& toneCurve() const { return m_toneCurve; } // x0, y0, x1, y1, ...
    const HueSatMap& hueSatMap() const { return m_hueSat; }
    const HueSatMap& lookTable() const { return m_look; }
    bool hasLook() const { return !m_toneCurve.empty() || !m_hueSat.isEmpty() || !m_look.isEmpty(); }

    // Applies map, look table and tone curve to one pixel of linear working
    // RGB (sRGB primaries), working in linear ProPhoto RGB as profiles expect.
    void apply(float* rgb) const;

private:
    QString m_name;
    QString m_camera;
    std::vector<float> m_toneCurve;
    std::vector<float> m_curveTable; // the tone curve sampled for the kernel
    HueSatMap m_hueSat;
    HueSatMap m_look;
};
