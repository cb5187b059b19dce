#include "window/gallery/QVGalleryExportViewController.h"

#include "window/gallery/QVGalleryViewController.h"

QVGalleryExportViewController::QVGalleryExportViewController(QVGalleryViewController* gallery,
                                                             QVExportPanelServices services)
    : m_gallery(gallery), m_panel(std::make_unique<QVExportViewController>(std::move(services)))
{
    m_panel->setDataSource(this);
    m_panel->setDelegate(this);
}

QVGalleryExportViewController::~QVGalleryExportViewController()
{
    m_panel->setDelegate(nullptr);
    m_panel->setDataSource(nullptr);
}

QStringList QVGalleryExportViewController::exportControllerPathsToShare()
{
    return m_gallery ? m_gallery->exportControllerPathsToShare() : QStringList();
}

void QVGalleryExportViewController::childViewControllerDidChangeFocus(QVViewController* child, bool focused)
{
    if (m_gallery)
        m_gallery->childViewControllerDidChangeFocus(child, focused);
}

void QVGalleryExportViewController::exportControllerDidStart(QVExportViewController*)
{
    if (m_gallery)
        m_gallery->exportControllerDidStart();
}

void QVGalleryExportViewController::exportControllerDidCancel(QVExportViewController*)
{
    if (m_gallery)
        m_gallery->exportControllerDidCancel();
}

void QVGalleryExportViewController::exportControllerDidFinish(QVExportViewController*)
{
    if (m_gallery)
        m_gallery->exportControllerDidFinish();
}

void QVGalleryExportViewController::exportControllerWillChangeExportState(QVExportViewController*, quint64 state)
{
    if (m_gallery)
        m_gallery->exportControllerWillChangeExportState(qint64(state));
}

void QVGalleryExportViewController::exportControllerDidChangeExportState(QVExportViewController*, quint64 state)
{
    if (m_gallery)
        m_gallery->exportControllerDidChangeExportState(qint64(state));
}

bool QVGalleryExportViewController::exportControllerShouldShowSlider(QVExportViewController*)
{
    return m_gallery ? m_gallery->exportControllerShouldShowSlider() : false;
}
