#pragma once

#include <QFont>
#include <QString>

#include <optional>

// The font factory of the interface: every label, text field, button, menu and
// styled control asks it for its font. While the custom language is the
// session language every answer is the font that shows its script, at the
// size asked for; otherwise the named font (QVFontFactory's names). Main
// thread only (the font database is a GUI object).
class QVLocalizationFontFactory {
public:
    static inline const QString kCustomLanguageCode = QStringLiteral("klingon");
    static inline const QString kCustomFontName = QStringLiteral("klingon font");

    // The session language, told once at start-up by the language switch
    // (QVCustomLanguages) before any font is asked for; it stays for the run.
    static void setSessionLanguage(const std::optional<QString>& code);
    static bool substitutionActive();
    // Tests fix the answer of substitutionActive; nullopt follows the session again.
    static void setSubstitutionActiveForTesting(std::optional<bool> active);

    static QString localizedFontName(const QString& fontName);
    // Nothing when the requested name is unknown. When the substitute font
    // cannot be loaded the requested font is used instead, and that is logged.
    static std::optional<QFont> localizedFont(const QString& fontName, double size);
    static QFont localizedSystemFont();
    // A font a platform widget already has (menus, dialogs) with its family
    // substituted: the same size in the same unit, or the font itself.
    static QFont localizedFont(const QFont& font);
    // While the language is active, the application's default font becomes the
    // substitute, so that platform widgets the interface does not style follow it.
    static void applyToApplication();

    // Loads the substitute from the bundle's Fonts folder once; answers whether it is there.
    static bool ensureCustomFontLoaded();
};
