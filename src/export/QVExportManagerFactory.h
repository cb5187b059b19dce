#pragma once

#include "export/QVExportManagable.h"

#include <QString>

#include <functional>
#include <memory>

// Makes export managers by class name ("QVExportManager",
// "QVExportManagerBusiness", and "QVPluginController" once plug-in mode
// registers it), as QVVantorelHelpers::exportManagerClassForPlatform names
// them. Main thread.
class QVExportManagerFactory {
public:
    using Maker = std::function<std::unique_ptr<QVExportManagable>()>;
    static void registerClass(const QString& className, Maker maker);
    // Null for a class nobody registered.
    static std::unique_ptr<QVExportManagable> create(const QString& className);
    // exportManagerClassForPlatform(platform), made.
    static std::unique_ptr<QVExportManagable> createForPlatform(unsigned platform);
};
