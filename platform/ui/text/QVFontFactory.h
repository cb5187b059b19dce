#pragma once

#include <QFont>
#include <QString>

#include <optional>

// Fonts by the platform names, mapped onto the Inter faces (the interface
// asks through QVLocalizationFontFactory, which substitutes the custom
// language's font and otherwise comes here): "SF Pro Display" and "SF UI Display <Weight>" become Inter Display,
// the system font and "SF Pro Text"/"SF UI Text" become Inter, a weight word in
// the name ("Heavy", "Semibold", ...) picks the weight. Other names resolve to
// an installed family of that name, or to nothing.
//
// Sizes are in points, and a point is a scene unit: fonts get pixel sizes, so
// text measures the same on every screen. Hinting is off for the same reason.
//
// The Inter files: resources/Fonts/*.otf when the bundle carries them,
// otherwise the system copy of Debian's fonts-inter package
// (/usr/share/fonts/opentype/inter), which the bundle references instead of
// duplicating. Main thread only.
class QVFontFactory {
public:
    // The name the system font answers to (what labels store by default).
    static QString systemFontName();
    static double systemFontSize() { return 13; }

    static std::optional<QFont> fontWithName(const QString& name, double size);
    // A name that fontWithName resolves back to this face ("Inter Display Heavy").
    static QString nameOfFont(const QFont& font);
    // The size fontWithName gave the font.
    static double sizeOfFont(const QFont& font);
    static QFont systemFontOfSize(double size);

    // Tests: every name resolves to this one face (sizes as asked), so text
    // sizes do not depend on which faces are installed. Empty restores normal lookup.
    static void setTestFont(std::optional<QFont> font);
    // Inter Regular: the face tests use.
    static QFont interRegular(double size);

    // Loads the Inter files once; answers whether Inter is available.
    static bool ensureFontsLoaded();
};
