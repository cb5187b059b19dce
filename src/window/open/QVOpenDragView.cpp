/*
 * Turns Qt's drag events into delegate calls, with m_URLs as the state that links them. Entering
 * fills the list, moving and dropping read it to choose between copy and ignore, and a leave or a
 * drop ends by clearing it. The Qt handlers are thin wrappers over the public dragging steps,
 * which have to run in that same order.
 */
#include "window/open/QVOpenDragView.h"

#include "library/intake/PasteboardAdditions.h"
#include "library/intake/QVDroppedImageWriter.h"
#include "library/intake/QVFilePromisesFetcher.h"

#include <QGraphicsSceneDragDropEvent>
#include <QMimeData>

QVOpenDragView::QVOpenDragView(const QRectF& frame) : QVBasicView(frame) {}

QVOpenDragView::~QVOpenDragView()
{
    if (m_promisesFetcher)
        m_promisesFetcher->stop();
}

void QVOpenDragView::initialize()
{
    QVBasicView::initialize();
    // Overwrites an earlier setDraggingEnabled, so dragging can be switched off only after
    // initialize has run.
    m_draggingEnabled = true;
    m_promisesFetcher = std::make_shared<QVFilePromisesFetcher>();
    setAcceptDrops(true);
    setAcceptedMouseButtons(Qt::NoButton);
}

Qt::DropAction QVOpenDragView::currentDraggingOperation() const
{
    return m_URLs.isEmpty() ? Qt::IgnoreAction : Qt::CopyAction;
}

Qt::DropAction QVOpenDragView::draggingEntered(const QMimeData& data)
{
    if (!m_draggingEnabled)
        return Qt::IgnoreAction;
    QStringList urls = validURLs(data);
    m_dragCarriesImageData = false;
    // Image bytes are tried only when the drag has no URLs at all; a drag of unusable files keeps
    // an empty list and is ignored.
    if (urls.isEmpty() && !data.hasUrls()) {
        // Image bytes without a file: written to a private file of ours.
        if (!m_imageWriter)
            m_imageWriter = std::make_unique<QVDroppedImageWriter>();
        if (const auto path = m_imageWriter->writeImageFromMimeData(data)) {
            urls << *path;
            m_dragCarriesImageData = true;
        }
    }
    completeURLFetchingAndNotify(urls);
    return currentDraggingOperation();
}

void QVOpenDragView::completeURLFetchingAndNotify(const QStringList& urls)
{
    m_URLs = urls;
    if (!m_URLs.isEmpty() && m_delegate)
        m_delegate->openDragViewDidEnter(m_URLs);
}

Qt::DropAction QVOpenDragView::draggingUpdated(const QPointF& windowLocation)
{
    if (!m_draggingEnabled)
        return Qt::IgnoreAction;
    if (m_delegate)
        m_delegate->openDragViewDidMoveWhileDragging(mapFromScene(windowLocation));
    return currentDraggingOperation();
}

void QVOpenDragView::draggingExited()
{
    // Copied before the clear below, so the delegate still learns which paths left.
    const QStringList paths = m_URLs;
    // A written image is the drag's own copy: it goes when the drag leaves.
    if (m_dragCarriesImageData)
        m_URLs.clear();
    if (m_delegate)
        m_delegate->openDragViewDidExit(paths);
}

void QVOpenDragView::draggingEnded()
{
    m_URLs.clear();
    m_dragCarriesImageData = false;
}

bool QVOpenDragView::performDragOperation()
{
    if (m_delegate)
        m_delegate->openDragViewDidDrop(m_URLs);
    return true;
}

void QVOpenDragView::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    const Qt::DropAction action = event->mimeData() ? draggingEntered(*event->mimeData()) : Qt::IgnoreAction;
    // Accepted either way, so that the leave is still reported.
    event->setDropAction(action);
    event->accept();
}

void QVOpenDragView::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    const Qt::DropAction action = draggingUpdated(event->scenePos());
    event->setDropAction(action);
    event->setAccepted(action != Qt::IgnoreAction);
}

void QVOpenDragView::dragLeaveEvent(QGraphicsSceneDragDropEvent* event)
{
    // draggingExited reads the list and the image flag, so it has to come before draggingEnded
    // resets both.
    draggingExited();
    draggingEnded();
    event->accept();
}

void QVOpenDragView::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    // The flag can change while a drag is under way, so a list filled on entry is not enough to
    // accept the drop.
    if (currentDraggingOperation() == Qt::IgnoreAction || !m_draggingEnabled) {
        event->ignore();
        draggingEnded();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Has to run before draggingEnded, which empties the list handed to the delegate.
    performDragOperation();
    draggingEnded();
}
