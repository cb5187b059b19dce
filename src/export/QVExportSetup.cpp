#include "export/QVExportSetup.h"

#include "core/QVVantorelHelpers.h"
#include "export/QVExportDatasource.h"
#include "export/QVExportManager.h"
#include "export/QVExportManagerFactory.h"
#include "export/QVExportOptionsView.h"

void QVExportSetup()
{
    QVExportManagerFactory::registerClass(kQVExportManagerClass, [] { return std::make_unique<QVExportManager>(); });
    QVVantorelHelpers::setExportOptionsFactory([](const QVariantMap* metadata, int colorSpace, int depth) {
        return std::static_pointer_cast<QVExportOptionsAccessory>(
            QVExportOptionsView::exportOptionsViewWithMetadata(metadata, colorSpace, depth));
    });
    QVExportDatasource::installAsMenuProvider();
}
