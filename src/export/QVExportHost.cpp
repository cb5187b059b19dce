/*
 * Forwards what export managers ask of the application to the QVApp facade, and the export record
 * to the usage statistics.
 */
#include "export/QVExportHost.h"

#include "core/QVApp.h"
#include "telemetry/statistics/QVUsageStatistics.h"

namespace {
class QVApplicationExportHost final : public QVExportHost {
public:
    void setExporting(bool exporting) override { QVApp::setExporting(exporting); }
    void setExported(bool exported) override { QVApp::setExported(exported); }
    void cancelExportProcessing() override { QVApp::cancelExportProcessing(); }
    void trackExport(const QStringList& paths, QVExportType type) override
    {
        QVUsageStatistics::shared().trackEventImageExportWithPaths(paths, type);
    }
};
} // namespace

QVExportHost& QVExportHost::application()
{
    // Never deleted, so a manager destroyed late at exit still finds its host.
    static auto* host = new QVApplicationExportHost;
    return *host;
}
