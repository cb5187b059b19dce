#include "core/interfaces/QVExportServices.h"

#include <mutex>

namespace {
std::mutex& providerMutex()
{
    static std::mutex mutex;
    return mutex;
}
QVExportDatasource::Provider& provider()
{
    static QVExportDatasource::Provider* p = new QVExportDatasource::Provider;
    return *p;
}
} // namespace

void QVExportDatasource::setProvider(Provider p)
{
    std::lock_guard lock(providerMutex());
    provider() = std::move(p);
}

QList<QVExportMenuItem> QVExportDatasource::exportItems()
{
    Provider p;
    {
        std::lock_guard lock(providerMutex());
        p = provider();
    }
    return p ? p() : QList<QVExportMenuItem>();
}
