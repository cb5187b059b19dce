/*
 * Hands creator functions and handlers to the factory, the helpers and the menu provider; the
 * managers, the accessory and the upload sheet are created when those callbacks run, not here.
 */
#include "export/QVExportSetup.h"

#include "core/QVVantorelHelpers.h"
#include "export/QVExportDatasource.h"
#include "export/QVExportManager.h"
#include "export/QVExportManagerBusiness.h"
#include "export/QVExportManagerFactory.h"
#include "export/QVExportOptionsView.h"
#include "export/saving/QVExportManagerHelper.h"
#include "export/smugmug/QVSmugMugUploadSheet.h"

void QVExportSetup()
{
    QVExportManagerFactory::registerClass(kQVExportManagerClass, [] { return std::make_unique<QVExportManager>(); });
    QVExportManagerFactory::registerClass(kQVExportManagerBusinessClass,
                                          [] { return std::make_unique<QVExportManagerBusiness>(); });
    QVVantorelHelpers::setExportOptionsFactory([](const QVariantMap* metadata, int colorSpace, int depth) {
        // The cast turns the pointer into one to the base interface and shares ownership. Settings
        // and defaults stay null.
        return std::static_pointer_cast<QVExportOptionsAccessory>(
            QVExportOptionsView::exportOptionsViewWithMetadata(metadata, colorSpace, depth));
    });
    // The handler's map argument is ignored; just file and name reach the sheet.
    QVExportManagerHelper::setSmugMugHandler([](const QString& file, const QString& name, const QVariantMap&) {
        QVSmugMugUploadSheet::showForFile(file, name);
    });
    QVExportDatasource::installAsMenuProvider();
}
