#pragma once

#include "export/plugin/QVPluginExportViewController.h"
#include "window/single/QVExportSingleImageViewController.h"

// The single-image screen of plug-in mode: the plug-in panel in place of
// the export panel; DONE, boost and styles for one photo, boost and styles
// alone for several. Main thread only.
class QVPluginSingleImageViewController : public QVExportSingleImageViewController,
                                          public QVOverlayElementLayoutDelegate {
    Q_OBJECT
public:
    using QVExportSingleImageViewController::QVExportSingleImageViewController;

    QVExportViewController* createExportViewController() override;
    unsigned overlayElementsLayoutWithPathsCount(unsigned count) override { return count == 1 ? 7u : 6u; }
    QStringList originalImagesPaths() override;
};
