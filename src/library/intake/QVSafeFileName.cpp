/*
 * Cuts an outside name down to its last path component by treating both slash kinds alike.
 */
#include "library/intake/QVSafeFileName.h"

QString QVSafeFileName(const QString& name)
{
    QString last = name;
    last.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Trailing slashes go first; otherwise "album/" would end in an empty component instead of
    // "album".
    while (last.endsWith(QLatin1Char('/')))
        last.chop(1);
    last = last.mid(last.lastIndexOf(QLatin1Char('/')) + 1);
    // Done before the check below, so dots padded with NUL are refused as well.
    last.remove(QChar(0));
    if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String(".."))
        return {};
    return last;
}
