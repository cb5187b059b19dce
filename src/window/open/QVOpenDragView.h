#pragma once

#include "toolkit/views/QVBasicView.h"
#include "window/QVWindowScreens.h"

#include <QStringList>

#include <memory>

class QMimeData;
class QVDroppedImageWriter;
class QVFilePromisesFetcher;

// A transparent view over the window's whole content that takes every drag
// of files, whatever screen is shown, and tells its delegate; it never takes
// the mouse. A drag counts as entered only once usable files are known: the
// openable file URLs of the drop (folders one level deep), or, for a drop of
// image bytes (a browser's image), the private file they were written to.
// Main thread only.
class QVOpenDragView : public QVBasicView, public QVDragTarget {
    Q_OBJECT
public:
    explicit QVOpenDragView(const QRectF& frame = QRectF());
    ~QVOpenDragView() override;

    void initialize() override;

    // Paths of the drag in progress; empty between drags.
    QStringList URLs() const override { return m_URLs; }
    void setURLs(const QStringList& urls) { m_URLs = urls; }
    // Not owned; must outlive the view or be reset.
    QVOpenDragViewDelegate* delegate() const { return m_delegate; }
    void setDragDelegate(QVOpenDragViewDelegate* delegate) override { m_delegate = delegate; }
    bool draggingEnabled() const { return m_draggingEnabled; }
    bool isDraggingEnabled() const override { return m_draggingEnabled; }
    void setDraggingEnabled(bool enabled) override { m_draggingEnabled = enabled; }
    QVFilePromisesFetcher* promisesFetcher() const { return m_promisesFetcher.get(); }

    // The drag destination's steps; the Qt drag events call them. Locations
    // are in window (scene) coordinates.
    Qt::DropAction draggingEntered(const QMimeData& data);
    Qt::DropAction draggingUpdated(const QPointF& windowLocation);
    void draggingExited();
    void draggingEnded();
    bool performDragOperation();
    Qt::DropAction currentDraggingOperation() const;
    void completeURLFetchingAndNotify(const QStringList& urls);

protected:
    bool acceptsMouseEvents() const override { return false; }
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    QStringList m_URLs;
    QVOpenDragViewDelegate* m_delegate = nullptr;
    bool m_draggingEnabled = false;
    bool m_dragCarriesImageData = false;
    std::shared_ptr<QVFilePromisesFetcher> m_promisesFetcher;
    std::unique_ptr<QVDroppedImageWriter> m_imageWriter;
};
