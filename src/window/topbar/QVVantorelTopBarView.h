#pragma once

#include "window/QVWindowScreens.h"

#include "toolkit/views/QVView.h"

#include <QMenu>
#include <QPointer>

#include <functional>

class QVTitleBarButton;
class QVVantorelTopBarView;
class QVWindowButton;

class QVVantorelTopBarViewDelegate {
public:
    virtual ~QVVantorelTopBarViewDelegate() = default;
    virtual void didClickImportMoreButton(QVVantorelTopBarView* bar) = 0;
};

// The small arrow beside the title, drawn.
class QVTopBarArrowView : public QVLayerView {
    Q_OBJECT
public:
    using QVLayerView::QVLayerView;
    // The arrow is the menu's visible affordance, so a click on it acts like one on the title.
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    bool mouseDownCanMoveWindow() const override { return !m_action; }

protected:
    void drawContents(QPainter* painter) override;
    void mouseDown(QGraphicsSceneMouseEvent* event) override;
    void mouseUp(QGraphicsSceneMouseEvent* event) override;

private:
    std::function<void()> m_action;
};

// The title bar of our frameless windows: close, minimise and zoom buttons at
// the left, the title in the middle with an arrow that opens the window's
// menu, and a slot left of the title for the import-more button. A drag on
// the bar moves the window; a double click zooms it.
//
// The import button shows only when it was asked for, it fits between the
// slot and the title, and neither plug-in mode nor an export is running; the
// rule is applied again at every layout, so a hide request holds.
// Main thread only.
class QVVantorelTopBarView : public QVView, public QVExportContainerAnimatable {
    Q_OBJECT
public:
    static constexpr double kHeight = 36;
    static inline const QString kImportButtonKey = QStringLiteral("QVTopBarImportButtonKey");
    static inline const QString kTitleButtonKey = QStringLiteral("QVTopBarTitleButtonKey");
    static inline const QString kWindowButtonsKey = QStringLiteral("QVTopBarWindowButtonsKey");

    // The menu is not owned (null: clicking the title does nothing).
    static QVVantorelTopBarView* topBarWithMenu(QMenu* menu);
    static QVVantorelTopBarView* topBar() { return topBarWithMenu(nullptr); }

    void initialize() override;
    void addSubviews() override;
    void layout() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    void setShowTitle(bool show);
    bool showArrowNearTitle() const { return m_showArrowNearTitle; }
    void setShowArrowNearTitle(bool show);
    void setShowCloseButton(bool show);
    void setShowMinimizeButton(bool show);
    void setShowResizeButton(bool show);

    // 1 text button, 2 rounded spring button; other values: no button.
    quint64 importButtonType() const { return m_importButtonType; }
    void setImportButtonType(quint64 type);
    bool showImportMoreButton() const { return m_showImportMoreButton; }
    void setShowImportMoreButton(bool show);
    void setEnableImportMoreButton(bool enable);
    // The slot is shown now.
    bool isImportMoreButtonVisible() const;
    // The rule, for a button width, the room left of the title and the state.
    static bool importMoreButtonShouldShow(bool asked, double buttonWidth, double availableWidth, bool pluginMode,
                                           bool exporting);

    QMenu* topBarMenu() const { return m_menu; }
    void setTopBarMenu(QMenu* menu) { m_menu = menu; }
    void setDelegate(QVVantorelTopBarViewDelegate* delegate) { m_delegate = delegate; }

    void setUserInteractionEnabled(bool enabled) override;

    // Pops the menu up centred under the title (nothing without a menu).
    void showMenu();
    Q_INVOKABLE void onImportMore();
    // The window is zoomed (or back) by a double click.
    void zoomWindow();

    QVAnimatableViews animatableViews() override;

    QVTitleBarButton* vantorelButton() const { return m_titleButton; }
    QVLayerView* importMoreButton() const { return m_importMoreButton; }
    QVView* importMoreButtonContainer() const { return m_importSlot; }
    QVView* titleBarButtons() const { return m_buttons; }
    QVLayerView* arrowImage() const { return m_arrow; }
    QVWindowButton* closeButton() const { return m_close; }
    QVWindowButton* minimizeButton() const { return m_minimize; }
    QVWindowButton* resizeButton() const { return m_resize; }

    // What the bar asks about the application (tests replace them).
    static void setStateProbes(std::function<bool()> pluginMode, std::function<bool()> exporting);

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QVLayerView* createImportMoreButton(quint64 type);
    double titleTextWidth() const;

    QString m_title;
    bool m_showArrowNearTitle = false;
    quint64 m_importButtonType = 0;
    bool m_showImportMoreButton = false;
    QPointer<QMenu> m_menu;
    QVVantorelTopBarViewDelegate* m_delegate = nullptr;

    QVView* m_buttons = nullptr;
    QVWindowButton* m_close = nullptr;
    QVWindowButton* m_minimize = nullptr;
    QVWindowButton* m_resize = nullptr;
    QVTitleBarButton* m_titleButton = nullptr;
    QVTopBarArrowView* m_arrow = nullptr;
    QVView* m_importSlot = nullptr;
    QVLayerView* m_importMoreButton = nullptr;
    double m_titleWidth = 0;
};
