#pragma once

#include "toolkit/tracking/QVScalableSpringView.h"

#include <functional>

class QVSpringMenu;

// Posted on the default centre, object the menu (QObject*), at the start of every switch.
inline constexpr const char* QVSpringViewWillChangeState = "QVSpringViewWillChangeState";

// Every member is optional.
class QVSpringMenuDelegate : public QVMouseEventTrackingViewDelegate {
public:
    // Whether the delegate answers springMenuShouldStartAnimation at all.
    virtual bool respondsToShouldStartAnimation() const { return false; }
    // NO forbids the press spring and the switch.
    virtual bool springMenuShouldStartAnimation(QVSpringMenu*) { return true; }
    virtual void springMenuWillBeginAnimating(QVSpringMenu*) {}
    // expanded() already has its new value.
    virtual void springMenuDidFinishAnimating(QVSpringMenu*) {}
    // One step of the size change, with the menu's current frame.
    virtual void springMenuDidAnimateToFrame(QVSpringMenu*, const QRectF&) {}
};

// A pill that grows with a size spring into a panel and shrinks back on the
// next click. The class owns the switch, the order of its hooks, the spring
// record and the notification; subclasses decide the two sizes and the
// content. States: collapsed, expanding, expanded, collapsing; while a switch
// runs, presses start no press spring and further switches are refused.
// Main thread only.
class QVSpringMenu : public QVScalableSpringView {
    Q_OBJECT
public:
    using QVScalableSpringView::QVScalableSpringView;

    void initialize() override;
    void addSubviews() override;

    // Clear, clips to its bounds, placed by constraints.
    QVView* contentView();
    QVSpringMenuDelegate* delegate() const { return m_menuDelegate.get(); }
    void setDelegate(QVSpringMenuDelegate* delegate);
    std::shared_ptr<QVSpringSizeParams> springParams() const { return m_springParams; }
    void setSpringParams(std::shared_ptr<QVSpringSizeParams> params) { m_springParams = std::move(params); }
    bool isExpanded() const { return m_expanded; }
    bool isAnimating() const { return m_animating; }

    // Expands a collapsed menu or collapses an expanded one. When the switch is
    // refused nothing happens and the completion is not called; otherwise the
    // completion gets the new expanded flag once the size spring ended.
    void switchExpanded(std::function<void(bool expanded)> completion = {});

    QSizeF intrinsicContentSize() const override { return contentSizeForState(m_expanded); }

    // ---- hooks, in the order they come into play ----
    // (1, 0) under a left-to-right interface, (0, 0) under right-to-left.
    virtual QPointF menuAnchor() const;
    virtual QSizeF contentSizeForState(bool /*expanded*/) const { return QSizeF(0, 0); }
    virtual bool shouldStartAnimation() const;
    bool shouldAnimateClick() const override { return shouldStartAnimation(); }
    // The press spring, and while collapsed the corners follow it.
    void actualClickAnimation(const std::shared_ptr<QVSpringSizeScaleParams>& params) override;
    void onClickReleased() override { switchExpanded(); }
    virtual void onWillBeginExpanding();
    virtual void onWillBeginCollapsing();
    // At every change of the bounds (also outside a switch), with the new bounds.
    virtual void onDidAnimateToFrame(const QRectF& bounds);
    virtual void onDidFinishExpanding() {}
    virtual void onDidFinishCollapsing() {}

    void setFrame(const QRectF& frame) override;

private:
    QVView* m_contentView = nullptr;
    QVWeakDelegate<QVSpringMenuDelegate> m_menuDelegate;
    std::shared_ptr<QVSpringSizeParams> m_springParams;
    bool m_expanded = false;
    bool m_animating = false;
    bool m_initialized = false;
};

// A spring menu that opens sideways into a rounded panel of expandedWidth ×
// expandedHeight (44 × 44 collapsed) hosting one content view, whose fixed size
// decides the container's size. The content takes the mouse only while expanded.
class QVHorizontalRoundedSpringContainer : public QVSpringMenu {
    Q_OBJECT
public:
    using QVSpringMenu::QVSpringMenu;

    void initialize() override;
    void setupLayoutConstraints() override;

    qint64 expandedWidth() const { return m_expandedWidth; }
    void setExpandedWidth(qint64 width) { m_expandedWidth = width; }
    qint64 expandedHeight() const { return m_expandedHeight; }
    void setExpandedHeight(qint64 height) { m_expandedHeight = height; }
    QVLayoutConstraintRef contentViewWidthC() const { return m_widthC; }
    QVLayoutConstraintRef contentViewHeightC() const { return m_heightC; }

    // (0, 0) under a left-to-right interface, (1, 0) under right-to-left.
    QPointF menuAnchor() const override;
    QSizeF contentSizeForState(bool expanded) const override;
    void onWillBeginExpanding() override;
    void onWillBeginCollapsing() override;
    void onDidAnimateToFrame(const QRectF& bounds) override;
    void onDidFinishExpanding() override;
    void onDidFinishCollapsing() override;
    void updateContentSize();

    // Each does nothing without a view. Views taken out by removeContent belong
    // to the caller again.
    void addContentWithFitToSize(QVLayerView* view);
    void addContentWithAlignCenter(QVLayerView* view, double xShift = 0, double yShift = 0);
    void removeContent();
    void updateContentWithFitToSize(QVLayerView* view);

private:
    qint64 m_expandedWidth = 465;
    qint64 m_expandedHeight = 0;
    QVLayoutConstraintRef m_widthC, m_heightC;
};
