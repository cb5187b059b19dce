/*
 * Turns a requested font name and a size into a QFont from the Inter faces or another installed
 * family. A lookup first honours the test override, then makes sure the font files are registered,
 * and then maps the lower-cased name to a family and reads weight and slant from the words in it.
 * One helper sizes the fonts built here, so they share the same pixel rounding, hinting and
 * antialiasing. The override and the load result live in function-local statics that all callers
 * share.
 */
#include "ui/text/QVFontFactory.h"

#include "foundation/QVLog.h"

#include <QDir>
#include <QFontDatabase>

#include <algorithm>
#include <cmath>

namespace {

std::optional<QFont>& testFont()
{
    static std::optional<QFont> font;
    return font;
}

// A size that is zero, negative, infinite or NaN becomes the system size of 13. Halves round up,
// so 13.5 gives 14 pixels, and 0.3 would round to 0 but is raised to 1, because Qt rejects a pixel
// size of 0.
void sizeFont(QFont& font, double size)
{
    const double s = std::isfinite(size) && size > 0 ? size : QVFontFactory::systemFontSize();
    // Pixel sizes are whole numbers; fractional sizes round to the nearest.
    font.setPixelSize(std::max(1, int(std::lround(s))));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
}

// Expects a lower-cased name. The first table word found in it wins, and a name without one is
// regular, 400.
int weightFromName(const QString& lower)
{
    struct W {
        const char* word;
        int weight;
    };
    // Longer words first: "extrabold" before "bold", "semibold" before "bold".
    static const W table[] = {{"ultralight", 200}, {"extralight", 200}, {"thin", 100},     {"light", 300},
                              {"regular", 400},    {"medium", 500},     {"semibold", 600}, {"extrabold", 800},
                              {"heavy", 800},      {"black", 900},      {"bold", 700}};
    for (const W& w : table)
        if (lower.contains(QLatin1String(w.word)))
            return w.weight;
    return 400;
}

} // namespace

QString QVFontFactory::systemFontName()
{
    return QStringLiteral(".SystemUIFont");
}

bool QVFontFactory::ensureFontsLoaded()
{
    // The static's initialiser runs once per process, so a failed search is remembered as well and
    // is not repeated.
    static const bool loaded = [] {
        QStringList dirs;
        const QString resources = qEnvironmentVariable("VANTOREL_RESOURCES");
        if (!resources.isEmpty())
            dirs << resources + "/Fonts";
        dirs << "/usr/share/fonts/opentype/inter" << "/usr/share/fonts/truetype/inter";
        // The first folder with matching files is the only one loaded, so a bundled copy takes
        // precedence over the system's.
        for (const QString& dir : dirs) {
            const QStringList files = QDir(dir).entryList({"Inter-*.otf", "InterDisplay-*.otf", "Inter-*.ttf"},
                                                          QDir::Files);
            if (files.isEmpty())
                continue;
            for (const QString& f : files)
                QFontDatabase::addApplicationFont(dir + "/" + f);
            break;
        }
        const bool ok = QFontDatabase::families().contains("Inter");
        if (!ok)
            QVLogWarning("fonts: the Inter faces were not found; text falls back to the default font");
        return ok;
    }();
    return loaded;
}

std::optional<QFont> QVFontFactory::fontWithName(const QString& name, double size)
{
    // The override comes before any loading and ignores weight or italic words in the name.
    if (testFont()) {
        QFont f = *testFont();
        sizeFont(f, size);
        return f;
    }
    ensureFontsLoaded();
    const QString lower = name.toLower();
    QString family;
    if (name == systemFontName() || lower.startsWith("sf pro text") || lower.startsWith("sf ui text")
        || lower.startsWith(".sf") || lower.startsWith("helvetica neue"))
        family = QStringLiteral("Inter");
    else if (lower.startsWith("sf pro display") || lower.startsWith("sf ui display"))
        family = QStringLiteral("Inter Display");
    else if (lower.startsWith("inter display") || lower.startsWith("interdisplay"))
        family = QStringLiteral("Inter Display");
    else if (lower.startsWith("inter"))
        family = QStringLiteral("Inter");

    if (family.isEmpty()) {
        // This test uses the name as given, not lower-cased, so case matters for other families.
        if (name.isEmpty() || !QFontDatabase::families().contains(name))
            return std::nullopt;
        QFont f(name);
        sizeFont(f, size);
        return f;
    }
    QFont f(family);
    f.setWeight(QFont::Weight(weightFromName(lower)));
    f.setItalic(lower.contains("italic"));
    sizeFont(f, size);
    return f;
}

QString QVFontFactory::nameOfFont(const QFont& font)
{
    struct W {
        int weight;
        const char* word;
    };
    static const W words[] = {{100, "Thin"}, {200, "ExtraLight"}, {300, "Light"}, {400, "Regular"}, {500, "Medium"},
                              {600, "Semibold"}, {700, "Bold"}, {800, "Heavy"}, {900, "Black"}};
    QString word = "Regular";
    // The last word whose threshold is reached stays: 650 passes 550 and 650 and ends as "Bold",
    // while 649 stays "Semibold".
    for (const W& w : words)
        if (font.weight() >= w.weight - 50)
            word = w.word;
    return font.family() + " " + word + (font.italic() ? " Italic" : "");
}

double QVFontFactory::sizeOfFont(const QFont& font)
{
    // Qt answers -1 for the pixel size of a font that was sized in points.
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
}

QFont QVFontFactory::systemFontOfSize(double size)
{
    // Dereferencing holds because the system name maps to Inter, or to the test font, and so does
    // not come back empty.
    return *fontWithName(systemFontName(), size);
}

void QVFontFactory::setTestFont(std::optional<QFont> font)
{
    testFont() = std::move(font);
}

QFont QVFontFactory::interRegular(double size)
{
    ensureFontsLoaded();
    QFont f(QStringLiteral("Inter"));
    f.setWeight(QFont::Normal);
    sizeFont(f, size);
    return f;
}
