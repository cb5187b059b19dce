/*
 * Sits between an export panel it owns and a gallery it holds only through a weak pointer. Calls
 * for the panel pass straight down through the inline overrides in the header, while the panel's
 * questions and progress reports come back up here and go on to the gallery without their sender.
 * Once the gallery is gone the reports end here, and the questions are answered with an empty list
 * or false.
 */
#include "window/gallery/QVGalleryExportViewController.h"

#include "export/plugin/QVPluginExportViewController.h"
#include "window/gallery/QVGalleryViewController.h"

QVGalleryExportViewController::QVGalleryExportViewController(QVGalleryViewController* gallery,
                                                             QVExportPanelServices services)
    : QVGalleryExportViewController(gallery, std::make_unique<QVExportViewController>(std::move(services)))
{
}

QVGalleryExportViewController::QVGalleryExportViewController(QVGalleryViewController* gallery,
                                                             std::unique_ptr<QVExportViewController> panel)
    : m_gallery(gallery), m_panel(std::move(panel))
{
    Q_ASSERT(m_panel);
    m_panel->setDataSource(this);
    m_panel->setDelegate(this);
}

std::unique_ptr<QVGalleryExportViewController>
QVGalleryExportViewController::make(QVGalleryViewController* gallery, bool pluginMode, QVExportPanelServices services)
{
    // The two modes differ only in the panel that is built; the forwarding around it is the same,
    // so the gallery deals with one type in either case.
    if (!pluginMode)
        return std::make_unique<QVGalleryExportViewController>(gallery, std::move(services));
    // The gallery lays out the plug-in overlay (DONE alone) and names the photos it shows.
    return std::make_unique<QVGalleryExportViewController>(
        gallery, std::make_unique<QVPluginExportViewController>(gallery, std::move(services)));
}

QVGalleryExportViewController::~QVGalleryExportViewController()
{
    // Runs before m_panel is destroyed as a member, so a panel that reports during its own
    // teardown does not reach this object when it is already half gone.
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
    // The panel counts its states unsigned and the gallery signed, hence the cast here and the
    // opposite one in updateWithExportState.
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
