/*
 * Answers which export destinations the menus offer, and with which title and images. The static
 * calls go through one shared instance, whose list is filled on the first request by testing each
 * candidate type and building an item for those that pass. Later requests read that list, so a
 * service that becomes available afterwards does not show up until the next run.
 */
#include "export/QVExportDatasource.h"

#include "core/QVStringHelpers.h"
#include "export/saving/QVExportManagerHelper.h"
#include "export/share/QVSharingService.h"

// A null registry stays null here and is resolved at each use, so construction does not touch the
// shared registry.
QVExportDatasource::QVExportDatasource(QVSharingServiceRegistry* registry, std::function<bool()> smugMugAvailable)
    : m_registry(registry), m_smugMugAvailable(std::move(smugMugAvailable))
{
    if (!m_smugMugAvailable)
        m_smugMugAvailable = [] { return QVExportManagerHelper::hasSmugMugHandler(); };
}

QVExportDatasource& QVExportDatasource::shared()
{
    // Never deleted, so it stays readable while other statics are destroyed at exit.
    static auto* datasource = new QVExportDatasource;
    return *datasource;
}

QList<QVExportMenuItem> QVExportDatasource::exportItems() { return shared().cachedItems(); }

QList<QVExportMenuItem> QVExportDatasource::exportItemsWithoutElements(const QList<QVExportType>& types)
{
    QList<QVExportMenuItem> items;
    for (const QVExportMenuItem& item : shared().cachedItems())
        if (!types.contains(item.type))
            items.append(item);
    return items;
}

QString QVExportDatasource::exportTypeString(QVExportType type) { return QVExportTypeString(type); }

QString QVExportDatasource::sharingServiceTypeForExportType(QVExportType type)
{
    return QVSharingServiceNameForExportType(type);
}

const QList<QVExportMenuItem>& QVExportDatasource::cachedItems()
{
    // The flag is what marks the list as built; availability is asked once per instance, and the
    // loop's order becomes the menu order.
    if (!m_built) {
        m_built = true;
        for (const QVExportType type : {QVExportTypeDisk, QVExportTypeFlickr, QVExportTypeEmail, QVExportTypeFacebook,
                                        QVExportTypeTwitter, QVExportTypeSmugMug})
            if (isSharingServiceAvailableForType(type))
                m_items.append(exportItemForType(type));
    }
    return m_items;
}

bool QVExportDatasource::isSharingServiceAvailableForType(QVExportType type) const
{
    switch (type) {
    case QVExportTypeDisk:
    case QVExportTypeEmail:
        return true;
    case QVExportTypeFlickr:
    case QVExportTypeFacebook:
    case QVExportTypeTwitter: {
        QVSharingServiceRegistry& registry = m_registry ? *m_registry : QVSharingServiceRegistry::shared();
        const auto service = registry.serviceNamed(QVSharingServiceNameForExportType(type));
        // A service the registry does not know counts as unavailable. No photos are chosen yet, so
        // the item list is empty.
        return service && service->canPerformWithItems({});
    }
    case QVExportTypeSmugMug:
        return m_smugMugAvailable();
    default:
        return false;
    }
}

// Does not test availability; cachedItems does that first. A type missing from the table still
// gets its title, but no image names.
QVExportMenuItem QVExportDatasource::exportItemForType(QVExportType type) const
{
    struct Images {
        const char* normal;
        const char* selected;
        const char* small;
    };
    static const QHash<QVExportType, Images> images = {
        {QVExportTypeDisk, {"SafetoDisk", "SafetoDisk_selected", "SafetoDisk_small"}},
        {QVExportTypeFlickr, {"flickr", "flickr_selected", nullptr}},
        {QVExportTypeEmail, {"email", "email_selected", nullptr}},
        {QVExportTypeFacebook, {"Facebook", "Facebook_selected", nullptr}},
        {QVExportTypeTwitter, {"Twitter", "Twitter_selected", nullptr}},
        {QVExportTypeSmugMug, {"Smugmug", "Smugmug_selected", "smugmug_smal"}},
    };
    QVExportMenuItem item;
    item.type = type;
    item.title = QVLocalized(QVExportTypeString(type));
    const auto it = images.constFind(type);
    if (it != images.constEnd()) {
        item.imageName = QString::fromLatin1(it->normal);
        item.selectedImageName = QString::fromLatin1(it->selected);
        if (it->small)
            item.smallImageName = QString::fromLatin1(it->small);
    }
    const QString serviceName = QVSharingServiceNameForExportType(type);
    // SmugMug is left out because its availability comes from the upload component, not from a
    // registry service.
    if (!serviceName.isEmpty() && type != QVExportTypeSmugMug) {
        QVSharingServiceRegistry& registry = m_registry ? *m_registry : QVSharingServiceRegistry::shared();
        if (const auto service = registry.serviceNamed(serviceName))
            item.image = service->image();
    }
    return item;
}

void QVExportDatasource::installAsMenuProvider()
{
    // The list is fetched when the provider is called, not captured here.
    QVExportItemsProvider::setProvider([] { return exportItems(); });
}
