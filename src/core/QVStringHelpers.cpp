/*
 * Builds title-case strings for buttons and menus, and passes text lookups on to QVSLocalization.
 */
#include "core/QVStringHelpers.h"

#include "services/QVSLocalization.h"

QString QVCapitalizedString(const QString& text)
{
    // Lowering comes first, so acronyms lose their capitals: "save as PDF" gives "Save As Pdf".
    QString result = text.toLower();
    bool wordStart = true;
    for (QChar& c : result) {
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            c = c.toUpper();
            wordStart = false;
        }
    }
    return result;
}

QString QVLocalized(const QString& key, const QString& comment)
{
    return QVSLocalization::localizedStringForKey(key, comment);
}
