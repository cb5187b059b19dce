#pragma once

#include "export/panel/QVExportMenuContentView.h"
#include "toolkit/springmenu/QVSpringMenu.h"

// The destination the menu reports when it closed without a row chosen.
inline constexpr quint64 QVExportTypeNone = 0xFFFFFFFFu;

class QVExportSpringMenu;

class QVExportSpringMenuDelegate : public QVSpringMenuDelegate {
public:
    // type is an export type or QVExportTypeNone; sent once the menu is closed.
    virtual void exportSpringMenuDidClickItemWithType(QVExportSpringMenu*, quint64 /*type*/) {}
};

// The EXPORT pill: 44 pt high collapsed, opening upwards into the destination
// list above a CANCEL band. A row's choice is reported after the collapse.
// While it opens in a window too low for it, the window grows upwards, and
// the former frame comes back after the close; the window cannot be resized
// during the close. Where the platform cannot move windows (Wayland) the
// window keeps its frame and the open menu is cut at the window's top.
//
// The bands are placed by hand at every step of the size spring: with a
// top-left origin, children pinned to the bottom have to move while the pill
// grows upwards. Main thread only.
class QVExportSpringMenu : public QVSpringMenu, public QVExportMenuContentViewDelegate {
    Q_OBJECT
public:
    using QVSpringMenu::QVSpringMenu;

    static constexpr double titleOffset = 26;
    static constexpr double menuTextOffset = QVExportMenuContentView::titleTextOffset();
    static constexpr double contentOffset = 10;
    static constexpr double collapsedHeight = 44;

    void initialize() override;
    void addSubviews() override;
    void layout() override;

    QString collapsedTitle() const { return collapsedLabel()->title(); }
    void setCollapsedTitle(const QString& title);
    QString expandedTitle() const { return expandedLabel()->title(); }
    void setExpandedTitle(const QString& title) { expandedLabel()->setTitle(title); }
    void setItems(const QList<QVExportMenuItem>& items);

    QVExportSpringMenuDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(QVExportSpringMenuDelegate* delegate);

    QVLabel* collapsedLabel() const { return m_collapsedLabel; }
    QVLabel* expandedLabel() const { return m_expandedLabel; }
    QVExportMenuContentView* menuContentView() const { return m_menuContentView; }
    QRectF previewWindowFrame() const { return m_previewWindowFrame; }

    QPointF menuAnchor() const override;
    QSizeF contentSizeForState(bool expanded) const override;
    void onWillBeginExpanding() override;
    void onWillBeginCollapsing() override;
    void onDidAnimateToFrame(const QRectF& bounds) override;
    void onDidFinishExpanding() override;
    void onDidFinishCollapsing() override;
    void actualClickAnimation(const std::shared_ptr<QVSpringSizeScaleParams>& params) override;
    void onClickReleased() override { switchAndHandleMenu(QVExportTypeNone); }

    // Switches; once the switch ends collapsed, reports the type.
    void switchAndHandleMenu(quint64 type);
    void exportMenuContentViewDidSelectExportMenuItem(QVExportMenuContentView*, const QVExportMenuItem& item) override;

    void mouseMoved(QGraphicsSceneHoverEvent* event) override;
    void mouseExited(QGraphicsSceneHoverEvent* event) override;

    // Whether the platform lets the application place its windows.
    static bool canMoveWindows();

private:
    void layoutBands(const QSizeF& size);
    void growWindowIfNeeded(double contentHeight);

    QVLabel* m_collapsedLabel = nullptr;
    QVLabel* m_expandedLabel = nullptr;
    QVExportMenuContentView* m_menuContentView = nullptr;
    QVWeakDelegate<QVExportSpringMenuDelegate> m_delegate;
    bool m_pinned = true;
    // Where the list waits while pinned, and whether it slides with the size spring.
    double m_contentInitialX = 0;
    bool m_sliding = false;
    bool m_savedResizable = true;
    QRectF m_previewWindowFrame;
};
