/*
 * Shows a title in a small capsule window above a hover area while the pointer is inside it. The
 * view opens the window when the pointer enters and closes it on exit, on layout and on changes of
 * visibility or interaction. m_popover is non-null while a window is open. The window gets its
 * title at construction, so a new title needs a new window.
 */
#include "window/single/QVShowStylePopoverView.h"

#include "ui/window/QVWindow.h"
#include "window/single/QVStylePopoverViewController.h"

#include <QGraphicsView>
#include <QPainter>
#include <QPainterPath>

QVStylePopoverWindow::QVStylePopoverWindow(const QString& title, QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), m_title(title)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The popover lets the pointer through, so it does not take the hover away from the area that
    // opened it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // close() also deletes the window, so no pointer to it may be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
}

namespace {

QPainterPath capsuleWithArrow(const QSizeF& content)
{
    const QRectF capsule(0.5, 0.5, content.width() - 1, content.height() - 1);
    QPainterPath path;
    // A radius of half the height makes the ends semicircles.
    path.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    const double cx = capsule.center().x();
    QPainterPath arrow;
    // The arrow's base starts 1 inside the capsule, so the two shapes overlap and unite into a
    // single outline.
    arrow.moveTo(cx - QVStylePopoverWindow::kArrowWidth / 2, capsule.bottom() - 1);
    arrow.lineTo(cx, capsule.bottom() + QVStylePopoverWindow::kArrowHeight);
    arrow.lineTo(cx + QVStylePopoverWindow::kArrowWidth / 2, capsule.bottom() - 1);
    arrow.closeSubpath();
    return path.united(arrow);
}

} // namespace

void QVStylePopoverWindow::setContentSize(const QSizeF& size)
{
    m_contentSize = size;
    // Rounding up keeps a fractional size from being cut off, and the arrow needs its height below
    // the capsule.
    resize(int(std::ceil(size.width())), int(std::ceil(size.height() + kArrowHeight)));
    // Without a compositor the translucent corners would show black: the window takes the capsule's shape.
    setMask(QRegion(capsuleWithArrow(size).toFillPolygon().toPolygon()));
}

void QVStylePopoverWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule(0.5, 0.5, m_contentSize.width() - 1, m_contentSize.height() - 1);
    p.fillPath(capsuleWithArrow(m_contentSize), Qt::white);
    p.setFont(QVStylePopoverViewController::titleFont());
    p.setPen(Qt::black);
    // Centred in the capsule, not in the window, so the arrow's height does not push the text
    // down.
    p.drawText(capsule, Qt::AlignCenter, m_title);
}

// The window's parent is the owner window, not this view, so it would stay up if it were not
// closed here.
QVShowStylePopoverView::~QVShowStylePopoverView() { closePopover(); }

void QVShowStylePopoverView::initialize()
{
    QVView::initialize();
    setBackgroundColor(Qt::transparent);
    m_areas.add(QRectF(), QVTrackingMouseEnteredAndExited | QVTrackingActiveAlways);
}

QVStylePopoverViewController* QVShowStylePopoverView::popoverVC()
{
    if (!m_popoverVC)
        m_popoverVC = new QVStylePopoverViewController(this);
    return m_popoverVC;
}

void QVShowStylePopoverView::setTitleString(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    popoverVC()->setTitleString(title);
    if (m_popover) {
        closePopover();
        showPopover();
    }
}

void QVShowStylePopoverView::showPopover()
{
    if (m_popover)
        return;
    QVWindow* owner = window();
    popoverVC()->setTitleString(m_title);
    auto* popover = new QVStylePopoverWindow(m_title, owner);
    const QSizeF content = popoverVC()->contentSize();
    popover->setContentSize(QSizeF(content.width(), content.height() + 8));
    // Centred above the hover area.
    QPoint anchor(0, 0);
    if (owner && owner->graphicsView() && scene()) {
        // The top centre goes from view to scene, to the viewport and then to the screen. Without
        // an owner or a scene the anchor stays at 0, 0.
        const QPointF top = mapToScene(QPointF(bounds().width() / 2, 0));
        anchor = owner->graphicsView()->viewport()->mapToGlobal(owner->graphicsView()->mapFromScene(top));
    }
    // Leaves a gap of 4: for an anchor at 500, 300 a popover of 120 × 40 goes to 440, 256.
    popover->move(anchor.x() - popover->width() / 2, anchor.y() - popover->height() - 4);
    m_popover = popover;
    ++m_shownCount;
    popover->show();
}

void QVShowStylePopoverView::closePopover()
{
    if (QVStylePopoverWindow* popover = m_popover) {
        // Cleared before close(), so a nested call finds nothing left to close.
        m_popover = nullptr;
        popover->close();
    }
}

void QVShowStylePopoverView::mouseEntered(QGraphicsSceneHoverEvent*)
{
    if (userInteractionEnabled() && !isHidden() && !m_popover)
        showPopover();
}

void QVShowStylePopoverView::mouseExited(QGraphicsSceneHoverEvent*) { closePopover(); }

void QVShowStylePopoverView::layout()
{
    QVView::layout();
    // The position is worked out only when the popover opens, so it could be out of place after a
    // layout.
    closePopover();
}

void QVShowStylePopoverView::setUserInteractionEnabled(bool enabled)
{
    QVView::setUserInteractionEnabled(enabled);
    // Enabling closes it as well; it opens again when the pointer next enters.
    closePopover();
}

void QVShowStylePopoverView::setHidden(bool hidden)
{
    QVView::setHidden(hidden);
    closePopover();
}
