#pragma once

#include "core/interfaces/QVExportServices.h"
#include "export/QVExportType.h"

#include <QList>
#include <QString>

#include <functional>

class QVSharingServiceRegistry;

// The destination catalogue: the export destinations this machine can
// perform, their names and their sharing services. Built once and kept for
// the run. Main thread; shared() is safe from any thread.
class QVExportDatasource {
public:
    // registry null: the shared one. smugMugAvailable null: the upload
    // component is installed (QVExportManagerHelper's hand-over is set).
    explicit QVExportDatasource(QVSharingServiceRegistry* registry = nullptr,
                                std::function<bool()> smugMugAvailable = {});
    static QVExportDatasource& shared();

    static QList<QVExportMenuItem> exportItems();
    static QList<QVExportMenuItem> exportItemsWithoutElements(const QList<QVExportType>& types);
    static QString exportTypeString(QVExportType type);
    static QString sharingServiceTypeForExportType(QVExportType type);

    // Types 0, 1, 2, 3, 4, 6 in that order, each only when available; built
    // on the first call.
    const QList<QVExportMenuItem>& cachedItems();
    // Disk and Mail always; Flickr, Facebook and Twitter when their service
    // can perform; SmugMug when its upload component is installed; never 5
    // or above 6.
    bool isSharingServiceAvailableForType(QVExportType type) const;
    QVExportMenuItem exportItemForType(QVExportType type) const;

    // Makes the menus read this catalogue.
    static void installAsMenuProvider();

private:
    QVSharingServiceRegistry* m_registry;
    std::function<bool()> m_smugMugAvailable;
    bool m_built = false;
    QList<QVExportMenuItem> m_items;
};
