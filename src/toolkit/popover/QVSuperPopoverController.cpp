/*
 * Places a content controller's view in a separate tooltip window beside a target view. Showing
 * maps the target to global coordinates, picks the side and frame, creates the window on first
 * use, then lays out the content and shows it. The window is kept between shows, and its
 * background reads the colours, corner radius and arrow size from the controller each time it
 * paints.
 */
#include "toolkit/popover/QVSuperPopoverController.h"

#include "toolkit/views/QVView.h"
#include "ui/layout/QVLayoutHelpers.h"
#include "ui/window/QVViewController.h"
#include "ui/window/QVWindow.h"

#include <QGraphicsView>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {

// The rounded body and its arrow, drawn.
class QVPopoverBackground : public QVView {
public:
    // Plain back pointer: the controller owns the window that holds this view, so it has to
    // outlive the view.
    const QVSuperPopoverController* owner = nullptr;
    bool arrowDown = true;

protected:
    void drawContents(QPainter* painter) override
    {
        if (!owner)
            return;
        const QSizeF arrow = owner->layout.arrowSize;
        // The arrow's height is taken from the side facing the target; the body fills the rest.
        QRectF body = bounds();
        if (arrowDown)
            body.setBottom(body.bottom() - arrow.height());
        else
            body.setTop(body.top() + arrow.height());
        QPainterPath path;
        path.addRoundedRect(body, owner->cornerRadius, owner->cornerRadius);
        QPainterPath tip;
        const double cx = bounds().center().x();
        if (arrowDown) {
            tip.moveTo(cx - arrow.width() / 2, body.bottom());
            tip.lineTo(cx, bounds().bottom());
            tip.lineTo(cx + arrow.width() / 2, body.bottom());
        } else {
            tip.moveTo(cx - arrow.width() / 2, body.top());
            tip.lineTo(cx, bounds().top());
            tip.lineTo(cx + arrow.width() / 2, body.top());
        }
        tip.closeSubpath();
        // Merging the shapes gives a single outline, so the border does not cut across the arrow's
        // base.
        path = path.united(tip);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(path, owner->color.isValid() ? owner->color : QColor(38, 38, 40));
        if (owner->borderWidth > 0 && owner->borderColor.isValid()) {
            painter->setPen(QPen(owner->borderColor, owner->borderWidth));
            painter->drawPath(path);
        }
    }
};

} // namespace

QVSuperPopoverController::QVSuperPopoverController() = default;

// Detaches the content before m_window is destroyed with the other members. A controller already
// deleted reads as null, and a view not yet loaded is not created just to be removed.
QVSuperPopoverController::~QVSuperPopoverController()
{
    // The content view belongs to its controller, not to the popover window.
    if (m_content && m_content->isViewLoaded())
        m_content->view()->removeFromSuperview();
}

QRectF QVSuperPopoverController::frameForPositionRect(const QRectF& viewRect, const QRectF& visibleFrame,
                                                      bool* arrowDown) const
{
    // Content of 200 x 100 with insets of 8 and an arrow 8 high gives a 216 x 116 body and a 216 x
    // 124 frame. With zero offsets, a target whose top is at 500 puts the frame's top at 376.
    const QSizeF body(m_contentSize.width() + contentEdgeInsets.left() + contentEdgeInsets.right(),
                      m_contentSize.height() + contentEdgeInsets.top() + contentEdgeInsets.bottom());
    const QSizeF size(body.width(), body.height() + layout.arrowSize.height());
    const double x = viewRect.center().x() - size.width() / 2 + popoverOffset.x() + offsetsFromPositionView.first;
    double y = viewRect.top() - size.height() - offsetsFromPositionView.second + popoverOffset.y();
    bool down = true;
    // If the visible frame starts at 400, a top of 376 does not fit, so the popover goes below the
    // target. An empty visible frame turns this test off.
    if (!visibleFrame.isEmpty() && y < visibleFrame.top()) {
        // The vertical offset changes sign here, so a positive value moves the popover towards the
        // target on either side.
        y = viewRect.bottom() + offsetsFromPositionView.fourth - popoverOffset.y();
        down = false;
    }
    if (arrowDown)
        *arrowDown = down;
    return QRectF(QPointF(x, y), size);
}

void QVSuperPopoverController::showRelativeToView(QVLayerView* view)
{
    if (!view || !m_content)
        return;
    QRectF viewRect = view->mapRectToScene(view->bounds());
    if (QGraphicsScene* scene = view->scene(); scene && !scene->views().isEmpty()) {
        QGraphicsView* gv = scene->views().first();
        const QPoint topLeft = gv->viewport()->mapToGlobal(gv->mapFromScene(viewRect.topLeft()));
        viewRect.moveTopLeft(topLeft);
    }
    QScreen* screen = QGuiApplication::screenAt(viewRect.center().toPoint());
    // screenAt() returns null for a point outside every screen.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    bool arrowDown = true;
    const QRectF frame = frameForPositionRect(viewRect, screen ? QRectF(screen->availableGeometry()) : QRectF(),
                                              &arrowDown);
    if (!m_window) {
        m_window = std::make_unique<QVWindow>();
        m_window->setWindowFlag(Qt::ToolTip, true);
        m_window->setAttribute(Qt::WA_ShowWithoutActivating);
        auto* background = QVMakeView<QVPopoverBackground>();
        background->owner = this;
        m_window->setContentView(background);
    }
    // The cast relies on the content view still being the background installed above; replacing it
    // through popoverWindow() would break this.
    auto* background = static_cast<QVPopoverBackground*>(m_window->contentView());
    background->arrowDown = arrowDown;
    QVLayerView* content = m_content->view();
    if (content->superview() != background)
        background->addSubview(content);
    const double arrow = layout.arrowSize.height();
    // An arrow on top pushes the content down by its height: with an inset of 8 and an arrow of 8,
    // y is 16 instead of 8.
    content->setFrame(QRectF(contentEdgeInsets.left(), contentEdgeInsets.top() + (arrowDown ? 0 : arrow),
                             m_contentSize.width(), m_contentSize.height()));
    m_window->setFrame(frame);
    m_window->show();
}

void QVSuperPopoverController::close()
{
    // Hiding keeps the window and its background for the next show.
    if (m_window)
        m_window->hide();
}

bool QVSuperPopoverController::isShown() const { return m_window && m_window->isVisible(); }
