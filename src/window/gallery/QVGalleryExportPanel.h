#pragma once

#include "window/QVWindowScreens.h"

#include <QStringList>

// The export panel as the gallery embeds it (0 begin, 1 in progress, 2 end).
// The gallery is the panel's data source (exportControllerPathsToShare) and
// delegate (QVGalleryViewController's export answers).
class QVGalleryExportPanel : public QVExportPanelControlling {
public:
    virtual ~QVGalleryExportPanel() = default;
    virtual QVLayerView* view() = 0;
    virtual void updateWithExportState(qint64 state) = 0;
    virtual void updateExportedItemsCount() = 0;
    virtual void reload() = 0;
    virtual void exportPhotosToDisk(const QStringList& paths) = 0;
    virtual QVAnimatableViews animatableViews() const = 0;
};
