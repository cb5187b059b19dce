#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QString>

#include <functional>

// What the export subsystem offers the menus: one item per export
// destination available on this machine, in menu order.
struct QVExportMenuItem {
    QString title;          // English text; the menus localize it
    unsigned type = 0;      // export type 0-6
    QIcon image;            // may be null
    QString smallImageName; // bundle image used when image is null
    QString imageName;         // destination button, normal and selected
    QString selectedImageName;
    QColor color;              // optional
};
Q_DECLARE_METATYPE(QVExportMenuItem)

// The source of the Export submenu's items; none until the export subsystem
// installs its catalogue (QVExportDatasource).
class QVExportItemsProvider {
public:
    using Provider = std::function<QList<QVExportMenuItem>()>;
    static void setProvider(Provider provider);
    static QList<QVExportMenuItem> exportItems();
};

// Export managers are chosen by class name: plug-in mode has its own.
inline const QString kQVPluginControllerClass = QStringLiteral("QVPluginController");
inline const QString kQVExportManagerClass = QStringLiteral("QVExportManager");
inline const QString kQVExportManagerBusinessClass = QStringLiteral("QVExportManagerBusiness");

// Posted by the export panel on every change of its state; object: the new
// state as a number (0 begin, 1 in progress, 2 end).
inline const QString kQVExportStateChangedNotificationName = QStringLiteral("QVExportStateChangedNotificationName");
