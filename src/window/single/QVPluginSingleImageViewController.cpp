/*
 * Builds the plug-in panel and lists the photo's path, giving an empty list when no path is set.
 */
#include "window/single/QVPluginSingleImageViewController.h"

QVExportViewController* QVPluginSingleImageViewController::createExportViewController()
{
    return new QVPluginExportViewController(this, panelServices());
}

QStringList QVPluginSingleImageViewController::originalImagesPaths()
{
    return imagePath().isEmpty() ? QStringList() : QStringList{imagePath()};
}
