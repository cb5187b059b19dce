#pragma once

#include "ui/window/QVViewController.h"
#include "window/QVWindowScreens.h"
#include "window/topbar/QVVantorelTopBarView.h"

#include <QPointF>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class QVOpenView;

// Distances of the drop area from the edges of the window's content.
struct QVEdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const QVEdgeInsets&) const = default;
};

// Keys of the open screen's animatable views.
inline const QString kQVOpenViewControllerExportButtonKey = QStringLiteral("QVOpenViewControllerExportButtonKey");
inline const QString kQVOpenViewControllerBackgroundViewKey = QStringLiteral("QVOpenViewControllerBackgroundViewKey");
inline const QString kQVOpenViewControllerBlurredBackgroundViewKey =
    QStringLiteral("QVOpenViewControllerBlurredBackgroundViewKey");
inline const QString kQVOpenViewControllerControlsViewKey = QStringLiteral("QVOpenViewControllerControlsViewKey");
inline const QString kQVOpenViewControllerTitleBarKey = QStringLiteral("QVOpenViewControllerTitleBarKey");
inline const QString kQVOpenViewControllerTitleBarContainerKey =
    QStringLiteral("QVOpenViewControllerTitleBarContainerKey");
inline const QString kQVOpenViewControllerSpringViewKey = QStringLiteral("QVOpenViewControllerSpringViewKey");
// The flag travels beside the views: needToShowBlurredImageDuringAnimation().
inline const QString kQVOpenViewControllerBlurIsShownKey = QStringLiteral("QVOpenViewControllerBlurIsShownKey");

// The open screen (mode 0): the drop area that pops and shows the dragged
// photo blurred, the Open button with its choose-files panel, the sample
// link and the screen's own top bar. Made from the interface named after the
// class. Main thread only.
class QVOpenViewController : public QVViewController, public QVOpenScreen {
    Q_OBJECT
public:
    using ChooseFilesPanel = std::function<void(std::function<void(const std::optional<QStringList>&)>)>;
    using Validator = std::function<QStringList(const QStringList& paths)>;

    explicit QVOpenViewController(const QString& nibName = QStringLiteral("QVOpenViewController"),
                                  QObject* parent = nullptr);

    // Registers the open screen's interface (idempotent).
    static void registerInterface();

    // Not owned; must outlive the controller or be reset.
    QVOpenViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(QVOpenViewControllerDelegate* delegate) override { m_delegate = delegate; }
    bool needToShowBlurredImageDuringAnimation() const { return m_needToShowBlurredImageDuringAnimation; }

    // The controller's view when it is the open view.
    QVOpenView* mainView();

    void viewDidLoad() override;
    // Called by the window controller each time the screen appeared.
    void viewDidAppear() override;

    // The screen owns the bar; the one it replaces is deleted. Null removes it.
    void insertTitleBarView(QVVantorelTopBarView* titleBar) override;
    QVVantorelTopBarView* titleBarView() const { return m_titleBar; }
    void updateBlurredImageWithURL(const QString& url);
    void updateBlurredImageWithURL(const QString& url, std::function<void()> completion) override;
    void waitForBlurredImageApply(std::function<void()> block) override;
    // Point in the drop view's (the window content's) coordinates.
    void handleDragDidMoveWhileDragging(const QPointF& point) override;
    void handleDragDidExitWithURLs(const QStringList& urls) override;
    void showAndHandleChooseFilesPanel() override;

    QVEdgeInsets contentsEdgeInset() const;
    double contentsEdgeInsetTop() const override { return contentsEdgeInset().top; }
    // The same measure for a drop-area frame in a content of that size.
    static QVEdgeInsets edgeInsetsForArea(const QRectF& area, const QSizeF& content);
    QVAnimatableViews animatableViews() override;

    void onDidOpenFiles(const QStringList& paths);
    static QStringList pathsFromURLs(const QList<QUrl>& urls);

    // Stand-ins for tests; the application uses the real panel and validation.
    void setChooseFilesPanel(ChooseFilesPanel panel) { m_panel = std::move(panel); }
    void setValidator(Validator validator) { m_validator = std::move(validator); }

public slots:
    void loadDocument();

private:
    QVOpenViewControllerDelegate* m_delegate = nullptr;
    QPointer<QVVantorelTopBarView> m_titleBar;
    bool m_needToShowBlurredImageDuringAnimation = false;
    ChooseFilesPanel m_panel;
    Validator m_validator;
};
