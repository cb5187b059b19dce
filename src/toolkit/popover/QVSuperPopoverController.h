#pragma once

#include "toolkit/popover/QVSuperMenuSettings.h"
#include "ui/window/QVViewController.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>

#include <memory>

class QVWindow;

// The arrow's part of the popover's look.
struct QVSuperPopoverLayout {
    QSizeF arrowSize{0, 0};
};

// A popover: a separate frameless window that does not take focus, holding a
// content controller's view in a rounded shape with an arrow pointing at a
// view of another window. It shows above the view (arrow down), or below it
// when there is no room above. Main thread only.
class QVSuperPopoverController : public QObject {
    Q_OBJECT
public:
    QVSuperPopoverController();
    ~QVSuperPopoverController() override;

    QVSuperPopoverLayout layout;
    double cornerRadius = 0;
    QColor borderColor;
    double borderWidth = 0;
    QColor color;
    QVFourValues shadowSettings;
    bool backgroundBlur = false;
    QMarginsF contentEdgeInsets;
    QVFourValues offsetsFromPositionView;
    QPointF popoverOffset;

    // Not owned; its view is shown inside the popover.
    void setContentViewController(QVViewController* controller) { m_content = controller; }
    QVViewController* contentViewController() const { return m_content; }
    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF& size) { m_contentSize = size; }

    // The frame (global coordinates) the popover takes for a view at that
    // global rectangle, on a screen of that visible frame.
    QRectF frameForPositionRect(const QRectF& viewRect, const QRectF& visibleFrame, bool* arrowDown) const;
    void showRelativeToView(QVLayerView* view);
    void close();
    bool isShown() const;
    QVWindow* popoverWindow() const { return m_window.get(); }

private:
    QPointer<QVViewController> m_content;
    QSizeF m_contentSize;
    std::unique_ptr<QVWindow> m_window;
};
