/*
 * Filters the launch arguments in one pass, keeping their order; names without a leading dash are
 * kept even if no such file exists.
 */
#include "core/QVCommandLine.h"

#include <QFileInfo>

QStringList QVFilesFromArguments(const QStringList& arguments)
{
    QStringList files;
    bool onlyFiles = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!onlyFiles && argument == QLatin1String("--")) {
            onlyFiles = true;
            continue;
        }
        // With "app -v -- -x", -v is skipped unless such a file exists, while -x is kept because
        // it follows "--".
        if (!onlyFiles && argument.startsWith(QLatin1Char('-')) && !QFileInfo::exists(argument))
            continue;
        files << QFileInfo(argument).absoluteFilePath();
    }
    return files;
}
