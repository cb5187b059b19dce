#pragma once

#include <QFont>
#include <QString>

#include <optional>

// Fonts for the interface. While the custom language is the session language
// every font is replaced by the one that shows its script. Main thread only
// (the font database is a GUI object).
class QVLocalizationFontFactory {
public:
    static inline const QString kCustomLanguageCode = QStringLiteral("klingon");
    static inline const QString kCustomFontName = QStringLiteral("klingon font");

    // True while the custom language is active; the shared language switch
    // answers unless a test fixes it.
    static bool substitutionActive();
    static void setSubstitutionActiveForTesting(std::optional<bool> active);

    static QString localizedFontName(const QString& fontName);
    // Nothing when the requested family is unknown. When the substitute font
    // is missing the requested font is used instead, and that is logged.
    static std::optional<QFont> localizedFont(const QString& fontName, qreal size);
    static QFont localizedSystemFont();

    static bool isKnownFamily(const QString& family);
};
