#pragma once

#include "ui/window/QVViewController.h"
#include "window/transitions/QVExportContainerAnimatable.h"

#include <QPointF>
#include <QStringList>

#include <functional>
#include <optional>

class QVOpenView;
class QVOpenViewController;

class QVOpenViewControllerDelegate {
public:
    virtual ~QVOpenViewControllerDelegate() = default;
    // paths is never empty.
    virtual void openViewControllerDidOpenPaths(QVOpenViewController* controller, const QStringList& paths) = 0;
};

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
inline const QString kQVOpenViewControllerBlurIsShownKey = QStringLiteral("QVOpenViewControllerBlurIsShownKey");

// The open screen (mode 0): the drop area that pops and shows the dragged
// photo blurred, the Open button with its choose-files panel, the sample
// link and the screen's own top bar. Made from the interface named after the
// class. Main thread only.
class QVOpenViewController : public QVViewController, public QVExportOpenContainerAnimatable {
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
    void setDelegate(QVOpenViewControllerDelegate* delegate) { m_delegate = delegate; }
    bool needToShowBlurredImageDuringAnimation() const { return m_needToShowBlurredImageDuringAnimation; }

    // The controller's view when it is the open view.
    QVOpenView* mainView();

    void viewDidLoad() override;
    // Called by whoever presents the screen, each time it appeared.
    void viewDidAppear();

    void insertTitleBarView(QVLayerView* titleBar);
    void updateBlurredImageWithURL(const QString& url);
    void updateBlurredImageWithURL(const QString& url, std::function<void()> completion);
    void waitForBlurredImageApply(std::function<void()> block);
    // Point in the drop view's coordinates.
    void handleDragDidMoveWhileDragging(const QPointF& point);
    void handleDragDidExitWithURLs(const QStringList& urls);
    void showAndHandleChooseFilesPanel();

    QVEdgeInsets contentsEdgeInset();
    // The same measure for a drop-area frame in a content of that size.
    static QVEdgeInsets edgeInsetsForArea(const QRectF& area, const QSizeF& content);
    QVAnimatableViews animatableViews() const override;

    void onDidOpenFiles(const QStringList& paths);
    static QStringList pathsFromURLs(const QList<QUrl>& urls);

    // Stand-ins for tests; the application uses the real panel and validation.
    void setChooseFilesPanel(ChooseFilesPanel panel) { m_panel = std::move(panel); }
    void setValidator(Validator validator) { m_validator = std::move(validator); }

public slots:
    void loadDocument();

private:
    QVOpenViewControllerDelegate* m_delegate = nullptr;
    bool m_needToShowBlurredImageDuringAnimation = false;
    ChooseFilesPanel m_panel;
    Validator m_validator;
};
