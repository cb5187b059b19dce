/*
 * Holds one process-wide callback that supplies the Export menu's items; the list is empty until
 * one is set.
 */
#include "core/interfaces/QVExportServices.h"

#include <mutex>

namespace {
std::mutex& providerMutex()
{
    static std::mutex mutex;
    return mutex;
}
QVExportItemsProvider::Provider& provider()
{
    static QVExportItemsProvider::Provider* p = new QVExportItemsProvider::Provider;
    return *p;
}
} // namespace

void QVExportItemsProvider::setProvider(Provider p)
{
    std::lock_guard lock(providerMutex());
    provider() = std::move(p);
}

QList<QVExportMenuItem> QVExportItemsProvider::exportItems()
{
    // The provider is copied under the lock and called outside it, so one that calls back into
    // this class cannot deadlock.
    Provider p;
    {
        std::lock_guard lock(providerMutex());
        p = provider();
    }
    return p ? p() : QList<QVExportMenuItem>();
}
