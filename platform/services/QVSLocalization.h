#pragma once

#include "foundation/QVBundle.h"

#include <QHash>
#include <QString>
#include <QStringList>

// Texts in the current UI language, keyed by their English text.
//
// Tables are property lists in the bundle, Localization/<language>.plist, each
// a dictionary from the English text to its translation (entries that are not
// a non-empty text are ignored, so the key shows); <language> is a code
// as "AppleLanguages" holds it ("de", "de-DE", or a custom code such as
// "klingon"). English needs no table: a missing entry answers the key itself.
// "<AppName>" in the answer becomes the bundle's "CFBundleName".
//
// The UI language is chosen once per run: the first entry of the standard user
// defaults' "AppleLanguages", else the system's UI languages; for each, the exact code,
// then with "_" for "-", then its language part; the first that has a table
// wins, else English. Immutable after construction; safe on any thread.
class QVSLocalization {
public:
    static QString localizedStringForKey(const QString& key, const QString& comment = QString());
    // Made on first use from the main bundle and the user defaults.
    static const QVSLocalization& shared();

    // A localization for the given bundle and preferred languages, best first.
    QVSLocalization(const QVBundle& bundle, const QStringList& preferredLanguages);

    // The comment only describes where the text is used; it does not change the answer.
    QString localizedString(const QString& key, const QString& comment = QString()) const;
    // The code of the table in use, or "en" when none is.
    QString language() const { return m_language; }

    // First "AppleLanguages" entry (when any), then the system's UI languages.
    static QStringList preferredLanguages();

private:
    QString m_appName;
    QString m_language;
    QHash<QString, QString> m_table;
};
