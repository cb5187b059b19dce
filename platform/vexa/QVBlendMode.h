#pragma once

#include <QString>

// How a layer's result is laid over its input. Blending works on the linear
// working values of the engine.
class QVBlendMode {
public:
    enum class Kind { Normal, Multiply, Screen, Overlay, SoftLight, Darken, Lighten, Luminosity, Color };

    QVBlendMode() = default;
    explicit QVBlendMode(Kind kind) : m_kind(kind) {}

    // Unknown identifiers give Normal (and are logged), so a preset from a newer
    // version still renders.
    static QVBlendMode blendModeWithIdentifier(const QString& identifier);

    Kind kind() const { return m_kind; }
    QString identifier() const;

    bool operator==(const QVBlendMode& other) const { return m_kind == other.m_kind; }

    // Blends one pixel: base is the layer's input, top its result, amount 0..1.
    static void blendPixel(Kind kind, const float* base, const float* top, float amount, float* out);

private:
    Kind m_kind = Kind::Normal;
};
