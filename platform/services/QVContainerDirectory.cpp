#include "services/QVContainerDirectory.h"

#include "foundation/QVBundle.h"
#include "foundation/QVLog.h"
#include "foundation/QVPaths.h"
#include "services/QVServiceUtils.h"

#include <mutex>

namespace {

std::mutex g_mutex;
QString g_groupIdentifier;

} // namespace

bool QVConfigureWithContainerIdentifier(const QString& groupIdentifier)
{
    if (!QVPaths::isUsableFolderName(groupIdentifier)) {
        QVLogError("refusing app-group identifier \"%s\"", qPrintable(groupIdentifier));
        return false;
    }
    std::lock_guard lock(g_mutex);
    g_groupIdentifier = groupIdentifier;
    return true;
}

QString QVContainerIdentifier()
{
    {
        std::lock_guard lock(g_mutex);
        if (!g_groupIdentifier.isEmpty())
            return g_groupIdentifier;
    }
    return QVPaths::appGroupIdentifier(QVServiceUtils::containerIdentifier(),
                                       QVBundle::mainBundle().bundleIdentifier());
}

QString QVContainerDirectory() { return QVPaths::containerDirectoryForGroup(QVContainerIdentifier()); }
