#pragma once

#include "toolkit/views/QVView.h"
#include "ui/events/QVTrackingArea.h"

#include <QPointer>
#include <QWidget>

class QVStylePopoverViewController;

// A small top-level capsule window that shows a hover title next to a view.
// It never takes focus or the mouse, so hovering stays with the window below.
class QVStylePopoverWindow : public QWidget {
    Q_OBJECT
public:
    explicit QVStylePopoverWindow(const QString& title, QWidget* owner);
    QString title() const { return m_title; }
    // The content size (the capsule) plus the arrow below it.
    void setContentSize(const QSizeF& size);
    QSizeF contentSize() const { return m_contentSize; }
    static constexpr double kArrowHeight = 7;
    static constexpr double kArrowWidth = 20;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QSizeF m_contentSize;
};

// A transparent hover area: while the pointer is over it (and it takes the
// mouse and is shown) a white capsule titled titleString floats above it.
// A layout pass, hiding it, switching its interaction off or its end closes
// the capsule; a new title while shown reopens it with the new text.
// Main thread only.
class QVShowStylePopoverView : public QVView {
    Q_OBJECT
public:
    using QVView::QVView;
    ~QVShowStylePopoverView() override;

    void initialize() override;
    QString titleString() const { return m_title; }
    void setTitleString(const QString& title);
    QVStylePopoverViewController* popoverVC();
    // The capsule while shown, else null.
    QVStylePopoverWindow* popover() const { return m_popover; }
    // How many times a capsule was opened (tests and diagnostics).
    int shownCount() const { return m_shownCount; }

    void showPopover();
    void closePopover();

    void mouseEntered(QGraphicsSceneHoverEvent* event) override;
    void mouseExited(QGraphicsSceneHoverEvent* event) override;
    void layout() override;
    void setUserInteractionEnabled(bool enabled) override;
    void setHidden(bool hidden) override;
    // Hover areas never take presses: the control below gets them.
    QVLayerView* hitTest(const QPointF&) override { return nullptr; }

private:
    QString m_title;
    QVStylePopoverViewController* m_popoverVC = nullptr;
    QPointer<QVStylePopoverWindow> m_popover;
    QVTrackingAreas m_areas{this};
    int m_shownCount = 0;
};
