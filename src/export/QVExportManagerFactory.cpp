/*
 * Keeps a table from class name to maker function, which registerClass fills and the create
 * methods look up.
 */
#include "export/QVExportManagerFactory.h"

#include "core/QVVantorelHelpers.h"

#include <QHash>

namespace {
QHash<QString, QVExportManagerFactory::Maker>& makers()
{
    // Built on first use, so registration works even during static initialisation, and never
    // deleted, so it outlasts other statics at exit.
    static auto* table = new QHash<QString, QVExportManagerFactory::Maker>;
    return *table;
}
} // namespace

void QVExportManagerFactory::registerClass(const QString& className, Maker maker)
{
    // A second registration under the same name replaces the first.
    makers().insert(className, std::move(maker));
}

std::unique_ptr<QVExportManagable> QVExportManagerFactory::create(const QString& className)
{
    // value() gives an empty function for an unknown name, which the next line turns into null.
    const Maker maker = makers().value(className);
    return maker ? maker() : nullptr;
}

std::unique_ptr<QVExportManagable> QVExportManagerFactory::createForPlatform(unsigned platform)
{
    return create(QVVantorelHelpers::exportManagerClassForPlatform(platform));
}
