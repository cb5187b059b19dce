#pragma once

#include <QColor>
#include <QEventLoop>
#include <QGraphicsView>
#include <QPointer>
#include <QWidget>

class QGraphicsScene;
class QVLayerView;

// A frameless top-level window holding one QGraphicsView whose scene root is
// the window's content view; title bars and window buttons are our own views.
// The window owns the "movable" flag: a press that no view takes, on a view
// that answers mouseDownCanMoveWindow(), drags the window while it is movable.
// Views reacting to the window's own events (a close button's press) end it
// with close() or deleteLater(), never delete: the scene is still delivering.
// Main thread only.
class QVWindow : public QWidget {
    Q_OBJECT
public:
    explicit QVWindow(QWidget* parent = nullptr);
    ~QVWindow() override;

    // The window owns its content view and deletes the one it replaces.
    QVLayerView* contentView() const { return m_content; }
    void setContentView(QVLayerView* view);

    bool isMovable() const { return m_movable; }
    void setMovable(bool movable) { m_movable = movable; }
    // Whether the user may resize the window; code that resizes it on a drag asks this.
    bool isResizable() const { return m_resizable; }
    void setResizable(bool resizable) { m_resizable = resizable; }

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& color);

    // The content size (the window has no frame of its own).
    void setContentSize(const QSizeF& size);
    void setMinSize(const QSizeF& size);
    void setMaxSize(const QSizeF& size);
    QRectF frame() const { return QRectF(geometry()); }
    void setFrame(const QRectF& frame);
    // Centres the window on its screen.
    void center();
    bool isKeyWindow() const { return isActiveWindow(); }
    bool isMiniaturized() const { return isMinimized(); }

    // "Joins all spaces" and the like; stored for the callers that set it.
    quint64 collectionBehavior() const { return m_collectionBehavior; }
    void setCollectionBehavior(quint64 behavior) { m_collectionBehavior = behavior; }

    // Shows the window application-modal and returns when stopModal() is called
    // (or the window closes, or is deleted). Answers the code given to
    // stopModal, 0 for a close or deletion.
    int runModal();
    void stopModal(int code = 0);
    bool isRunningModal() const { return m_modalLoop != nullptr; }
    void orderOut() { hide(); }
    void makeKeyAndOrderFront();

    QGraphicsView* graphicsView() const { return m_view; }
    QGraphicsScene* scene() const { return m_scene; }

    // Renders the window's content as shown now (tests and screenshots).
    QImage renderToImage(double scale = 1.0);

signals:
    void didBecomeKey();
    void didResignKey();
    void didMiniaturize();
    void willEnterFullScreen();
    void willExitFullScreen();
    void willClose();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class QVWindowGraphicsView;
    void startMoveFrom(const QPoint& globalPos);
    void paintBackground(QPainter* painter);
    void layoutContent();

    QGraphicsScene* m_scene = nullptr;
    QGraphicsView* m_view = nullptr;
    QPointer<QVLayerView> m_content;
    QColor m_background;
    bool m_movable = true;
    bool m_resizable = true;
    quint64 m_collectionBehavior = 0;
    QEventLoop* m_modalLoop = nullptr;
    bool m_wasFullScreen = false;
};
