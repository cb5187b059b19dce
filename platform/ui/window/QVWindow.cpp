/*
 * Shows one content view through a graphics scene that is kept the size of the window. Size
 * changes end in layoutContent(), which sets the scene rect and the content's frame together.
 * Mouse presses go to the scene first, and one left unclaimed may start a window drag, run by the
 * system or by the graphics view itself. The background is painted behind the content, both on
 * screen and in renderToImage(). runModal() spins a local event loop, which stopModal(), closing
 * and the destructor end through m_modalLoop.
 */
#include "ui/window/QVWindow.h"

#include "ui/view/QVLayerView.h"

#include <QCloseEvent>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

// The view that hands unclaimed presses to the window for dragging.
class QVWindowGraphicsView : public QGraphicsView {
public:
    QVWindowGraphicsView(QGraphicsScene* scene, QVWindow* window) : QGraphicsView(scene, window), m_window(window)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
        setMouseTracking(true);
    }

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override
    {
        QGraphicsView::drawBackground(painter, rect);
        m_window->paintBackground(painter);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        QGraphicsView::mousePressEvent(event);
        // The scene has had the press by now; a mouse grabber means some item took it.
        if (event->button() != Qt::LeftButton || !m_window->isMovable() || scene()->mouseGrabberItem())
            return;
        QVLayerView* content = m_window->contentView();
        QVLayerView* hit = content ? content->hitTest(mapToScene(event->position().toPoint())) : nullptr;
        if (hit && hit->mouseDownCanMoveWindow())
            m_window->startMoveFrom(event->globalPosition().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_dragging) {
            // Measured from the press point, not the last event, so errors do not add up: pressed
            // at (300, 200) with the window at (100, 50), a mouse at (310, 195) puts the window at
            // (110, 45).
            m_window->move(m_windowStart + event->globalPosition().toPoint() - m_pressStart);
            return;
        }
        QGraphicsView::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_dragging) {
            m_dragging = false;
            return;
        }
        QGraphicsView::mouseReleaseEvent(event);
    }

public:
    QVWindow* m_window;
    bool m_dragging = false;
    QPoint m_pressStart, m_windowStart;
};

QVWindow::QVWindow(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_scene = new QGraphicsScene(this);
    m_view = new QVWindowGraphicsView(m_scene, this);
    m_view->setStyleSheet("background: transparent");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

QVWindow::~QVWindow()
{
    // Lets a runModal() further up the stack return 0; it sees that the window is gone and touches
    // no member.
    if (m_modalLoop)
        m_modalLoop->exit(0);
    // Deleted while the scene still exists; the scene is a child and goes later, in the base
    // destructor.
    delete m_content.data();
}

void QVWindow::setContentView(QVLayerView* view)
{
    if (view == m_content)
        return;
    QVLayerView* old = m_content;
    if (old) {
        // The view is out of the scene before it is told, and told before it is deleted. It is
        // given the window it leaves; a view coming in is given null.
        old->m_lastWindow = nullptr;
        m_scene->removeItem(old);
        old->notifyWindowChange(this);
        delete old;
    }
    m_content = view;
    if (!view)
        return;
    // The content is to be a root item of the scene, so it leaves its superview first.
    view->removeFromSuperview();
    m_scene->addItem(view);
    view->m_lastWindow = this;
    view->notifyWindowChange(nullptr);
    layoutContent();
}

void QVWindow::setBackgroundColor(const QColor& color)
{
    m_background = color;
    m_scene->setBackgroundBrush(Qt::NoBrush);
    update();
    if (m_content)
        m_content->update();
}

void QVWindow::setContentSize(const QSizeF& size)
{
    resize(size.toSize());
    // A hidden widget gets its resize event only when shown, so the layout is done here as well.
    layoutContent();
}

void QVWindow::setMinSize(const QSizeF& size) { setMinimumSize(size.toSize()); }
void QVWindow::setMaxSize(const QSizeF& size) { setMaximumSize(size.toSize()); }

void QVWindow::setFrame(const QRectF& frame)
{
    setGeometry(frame.toRect());
    layoutContent();
}

void QVWindow::center()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // For 1920 by 1040 available at the origin the centre is (959, 519), so a 400 by 300 window
    // goes to (759, 369).
    move(available.center() - QPoint(width() / 2, height() / 2));
}

int QVWindow::runModal()
{
    // A second call while the first still runs is refused with -1.
    if (m_modalLoop)
        return -1;
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    m_modalLoop = &loop;
    // Code run inside the loop may delete the window; its destructor ends the loop.
    QPointer<QVWindow> self(this);
    const int code = loop.exec();
    if (!self)
        return code;
    // Cleared before loop goes out of scope, else stopModal() would reach a dead object.
    m_modalLoop = nullptr;
    setWindowModality(Qt::NonModal);
    return code;
}

void QVWindow::stopModal(int code)
{
    if (m_modalLoop)
        m_modalLoop->exit(code);
}

void QVWindow::makeKeyAndOrderFront()
{
    show();
    raise();
    activateWindow();
}

QImage QVWindow::renderToImage(double scale)
{
    layoutContent();
    if (m_content)
        m_content->layoutSubtreeIfNeeded();
    QImage image((QSizeF(size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    // The scene does not paint the window's background; the graphics view's drawBackground() does,
    // and it is bypassed here.
    paintBackground(&painter);
    // render() scales from the source to the target rect itself; with the painter still scaled, a
    // factor of 2 would count twice.
    painter.resetTransform();
    m_scene->render(&painter, QRectF(image.rect()), QRectF(QPointF(0, 0), QSizeF(size())));
    return image;
}

bool QVWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        emit didBecomeKey();
    else if (event->type() == QEvent::WindowDeactivate)
        emit didResignKey();
    return QWidget::event(event);
}

void QVWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        if (isMinimized())
            emit didMiniaturize();
        const bool full = isFullScreen();
        // Minimising also arrives here, so the signals fire only when the full-screen state
        // differs from the last one seen.
        if (full != m_wasFullScreen) {
            m_wasFullScreen = full;
            emit(full ? willEnterFullScreen() : willExitFullScreen());
        }
    }
    QWidget::changeEvent(event);
}

void QVWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void QVWindow::closeEvent(QCloseEvent* event)
{
    emit willClose();
    stopModal(0);
    QWidget::closeEvent(event);
}

void QVWindow::layoutContent()
{
    m_scene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(size())));
    if (m_content)
        m_content->setFrame(QRectF(QPointF(0, 0), QSizeF(size())));
}

void QVWindow::paintBackground(QPainter* painter)
{
    if (!m_background.isValid())
        return;
    // The background follows the content view's shape, so rounded corners stay clear.
    QPainterPath path;
    // The painter works in scene coordinates, hence the mapping.
    if (m_content)
        path = m_content->mapToScene(m_content->shape());
    else
        path.addRect(QRectF(QPointF(0, 0), QSizeF(size())));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, m_background);
    painter->restore();
}

void QVWindow::startMoveFrom(const QPoint& globalPos)
{
    // The window manager moves the window when it can; otherwise we follow the mouse.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    auto* view = static_cast<QVWindowGraphicsView*>(m_view);
    view->m_dragging = true;
    view->m_pressStart = globalPos;
    view->m_windowStart = pos();
}
