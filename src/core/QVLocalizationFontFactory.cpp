/*
 * Chooses fonts by session language. While substitution is active the custom font is tried first,
 * then the requested or system font, so a missing substitute costs the script but not the text.
 * Names are checked against the font database before a QFont is made.
 */
#include "core/QVLocalizationFontFactory.h"

#include "core/QVCustomLanguages.h"
#include "foundation/QVLog.h"

#include <QApplication>
#include <QFontDatabase>

#include <atomic>

namespace {
// Three states: empty asks the language switch, while true or false overrides it until it is set
// to empty again.
std::optional<bool>& forcedSubstitution()
{
    static std::optional<bool> forced;
    return forced;
}

std::optional<QFont> fontNamed(const QString& family, qreal size)
{
    // QFont accepts an unknown family and quietly shows another one, so the check must come first
    // for a caller to learn that the font is missing.
    if (!QVLocalizationFontFactory::isKnownFamily(family))
        return std::nullopt;
    QFont font(family);
    // A size of zero or less leaves the default size, as setPointSizeF needs a positive value.
    if (size > 0)
        font.setPointSizeF(size);
    return font;
}

void logMissingSubstitute()
{
    static std::atomic<bool> logged{false};
    // The exchange lets only the first call through, so the warning appears once per run however
    // many fonts are requested.
    if (!logged.exchange(true))
        QVLogWarning("font \"%s\" for the custom language is missing; using the requested fonts",
                     qPrintable(QVLocalizationFontFactory::kCustomFontName));
}
} // namespace

bool QVLocalizationFontFactory::substitutionActive()
{
    if (forcedSubstitution())
        return *forcedSubstitution();
    return QVCustomLanguages::shared().languageIsActive(kCustomLanguageCode);
}

void QVLocalizationFontFactory::setSubstitutionActiveForTesting(std::optional<bool> active)
{
    forcedSubstitution() = active;
}

bool QVLocalizationFontFactory::isKnownFamily(const QString& family)
{
    return !family.isEmpty() && QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

QString QVLocalizationFontFactory::localizedFontName(const QString& fontName)
{
    // Returns the substitute's name even when that font is not installed; only localizedFont and
    // localizedSystemFont fall back.
    return substitutionActive() ? kCustomFontName : fontName;
}

std::optional<QFont> QVLocalizationFontFactory::localizedFont(const QString& fontName, qreal size)
{
    if (substitutionActive()) {
        if (std::optional<QFont> custom = fontNamed(kCustomFontName, size))
            return custom;
        logMissingSubstitute();
    }
    return fontNamed(fontName, size);
}

QFont QVLocalizationFontFactory::localizedSystemFont()
{
    const QFont system = QApplication::font();
    if (substitutionActive()) {
        // pointSizeF is -1 for a font sized in pixels; fontNamed then keeps the default size.
        if (std::optional<QFont> custom = fontNamed(kCustomFontName, system.pointSizeF()))
            return *custom;
        logMissingSubstitute();
    }
    return system;
}
