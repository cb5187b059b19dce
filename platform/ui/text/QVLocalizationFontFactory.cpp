/*
 * Decides for each font request whether the custom language's font replaces the one asked for. The
 * answer comes from a test override if one is set, otherwise from the session language, which
 * therefore has to be set before the first request. An active substitution loads the bundled font
 * on first use and copies size and rendering settings onto it. When loading fails, requests fall
 * through to the ordinary font factory and a warning is logged once.
 */
#include "ui/text/QVLocalizationFontFactory.h"

#include "foundation/QVBundle.h"
#include "foundation/QVLog.h"
#include "ui/text/QVFontFactory.h"

#include <QApplication>
#include <QFontDatabase>

namespace {

const QString kCustomFontFile = QStringLiteral("KlingonFont");

// Three states: true and false force the answer, while nullopt leaves it to the session language.
std::optional<bool>& forcedSubstitution()
{
    static std::optional<bool> forced;
    return forced;
}

std::optional<QString>& sessionLanguage()
{
    static std::optional<QString> code;
    return code;
}

// The flag limits the warning to one per run, since a missing font would otherwise be reported on
// each request.
void logMissingSubstitute()
{
    static bool logged = false;
    if (!logged)
        QVLogWarning("font \"%s\" for the custom language is missing; using the requested fonts",
                     qPrintable(QVLocalizationFontFactory::kCustomFontName));
    logged = true;
}

// The substitute keeps the unit the font was asked in: scene fonts have pixel
// sizes (see QVFontFactory), platform widgets point sizes.
std::optional<QFont> customFont(const QFont& like)
{
    if (!QVLocalizationFontFactory::ensureCustomFontLoaded()) {
        logMissingSubstitute();
        return std::nullopt;
    }
    // Family, size, hinting and style strategy are set here; weight and italic of the given font
    // are not carried over.
    QFont font(QVLocalizationFontFactory::kCustomFontName);
    if (like.pixelSize() > 0)
        font.setPixelSize(like.pixelSize());
    else if (like.pointSizeF() > 0)
        font.setPointSizeF(like.pointSizeF());
    font.setHintingPreference(like.hintingPreference());
    font.setStyleStrategy(like.styleStrategy());
    return font;
}

} // namespace

void QVLocalizationFontFactory::setSessionLanguage(const std::optional<QString>& code) { sessionLanguage() = code; }

bool QVLocalizationFontFactory::substitutionActive()
{
    if (forcedSubstitution())
        return *forcedSubstitution();
    return sessionLanguage() && *sessionLanguage() == kCustomLanguageCode;
}

void QVLocalizationFontFactory::setSubstitutionActiveForTesting(std::optional<bool> active)
{
    forcedSubstitution() = active;
}

bool QVLocalizationFontFactory::ensureCustomFontLoaded()
{
    // Success and failure are both kept for the run, so the bundle is searched once.
    static const bool loaded = [] {
        const QString path =
            QVBundle::mainBundle().pathForResource(kCustomFontFile, QStringLiteral("ttf"), QStringLiteral("Fonts"));
        if (path.isEmpty()) {
            QVLogWarning("fonts: the bundle has no Fonts/%s.ttf", qPrintable(kCustomFontFile));
            return false;
        }
        const int id = QFontDatabase::addApplicationFont(path);
        // Registering the file is not enough: later lookups go by family name, and Qt would
        // quietly pick another font if the file held a different family.
        if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(kCustomFontName)) {
            QVLogWarning("fonts: %s does not hold \"%s\"", qPrintable(path), qPrintable(kCustomFontName));
            return false;
        }
        QVLogDebug("fonts: \"%s\" from %s", qPrintable(kCustomFontName), qPrintable(path));
        return true;
    }();
    return loaded;
}

QString QVLocalizationFontFactory::localizedFontName(const QString& fontName)
{
    // The name is looked up later, so the font must be known by then.
    return substitutionActive() && ensureCustomFontLoaded() ? kCustomFontName : fontName;
}

std::optional<QFont> QVLocalizationFontFactory::localizedFont(const QString& fontName, double size)
{
    // The system font resolves for any size, so during substitution even an unknown name gets a
    // font.
    if (substitutionActive()) {
        // The named font only lends its size; the name may be unknown.
        if (std::optional<QFont> custom = customFont(QVFontFactory::systemFontOfSize(size)))
            return custom;
    }
    return QVFontFactory::fontWithName(fontName, size);
}

QFont QVLocalizationFontFactory::localizedSystemFont()
{
    // The system name resolves with or without the substitute, so the optional holds a value here.
    return *localizedFont(QVFontFactory::systemFontName(), QVFontFactory::systemFontSize());
}

QFont QVLocalizationFontFactory::localizedFont(const QFont& font)
{
    if (substitutionActive())
        if (std::optional<QFont> custom = customFont(font))
            return *custom;
    return font;
}

void QVLocalizationFontFactory::applyToApplication()
{
    // The current application font is passed through, so its size and unit stay as they were.
    if (substitutionActive())
        QApplication::setFont(localizedFont(QApplication::font()));
}
