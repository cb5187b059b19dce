/*
 * Creates the folder through QTemporaryDir, which makes it on construction, so success is tested
 * at once and the caller has to check for null alone.
 */
#include "library/intake/QVPrivateFolder.h"

#include "foundation/QVLog.h"

#include <QDir>
#include <QTemporaryDir>

std::unique_ptr<QTemporaryDir> QVMakePrivateFolder(const QString& parent, const QString& prefix, const char* what)
{
    const QString base = parent.isEmpty() ? QDir::tempPath() : parent;
    auto folder = std::make_unique<QTemporaryDir>(base + QLatin1Char('/') + prefix + QStringLiteral("-XXXXXX"));
    if (!folder->isValid()) {
        QVLogError("%s : %s", what, qPrintable(folder->errorString()));
        return nullptr;
    }
    return folder;
}
