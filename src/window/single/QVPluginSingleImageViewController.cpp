#include "window/single/QVPluginSingleImageViewController.h"

QVExportViewController* QVPluginSingleImageViewController::createExportViewController()
{
    return new QVPluginExportViewController(this);
}

QStringList QVPluginSingleImageViewController::originalImagesPaths()
{
    return imagePath().isEmpty() ? QStringList() : QStringList{imagePath()};
}
