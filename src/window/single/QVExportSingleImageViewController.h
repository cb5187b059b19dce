#pragma once

#include "export/panel/QVExportViewController.h"
#include "window/single/QVBasicExportSingleImageViewController.h"

#include <QAction>
#include <QPointer>

#include <functional>
#include <memory>

class QVMenu;

// The settings the screen's context menu reads and toggles; tests hand in their own.
struct QVSingleImageMenuSettings {
    std::function<bool()> lensCorrection, faceEnhancement, eyesEnlargement;
    std::function<void(bool)> setLensCorrection, setFaceEnhancement, setEyesEnlargement;
    // NO while the batch settings window holds the other windows.
    std::function<bool()> importExportMenusEnabled;
    std::function<qsizetype()> sourcePathsCount;
    std::function<bool(const QString&)> isRAW;
    std::function<void(const QString&)> applyToAll;

    static QVSingleImageMenuSettings application();
};

// The single-image screen with the export panel over it. The screen is the
// panel's data source (its one photo) and delegate: it moves to state 2 when
// the panel's export starts and back to 1 when it ends or is cancelled, locks
// the panel's controls while its own state changes, and dims itself under
// the panel while the destination menu is open. Its context menu toggles the
// enhancements and applies the settings to all photos; while an export runs
// those items are off, so they never cancel the export's own full-size work.
// Main thread only.
class QVExportSingleImageViewController : public QVBasicExportSingleImageViewController,
                                          public QVExportViewControllerDelegate,
                                          public QVExportViewControllerDataSource,
                                          public QVExportViewControllable {
    Q_OBJECT
public:
    static constexpr int kLensTag = 20701;
    static constexpr int kFaceTag = 20704;
    static constexpr int kEyesTag = 20705;
    // The main menu's Apply to All: here it only tells the screens. The main
    // menu's items go to the application delegate, never to this handler.
    static constexpr int kMainMenuApplyToAllTag = 20708;
    static inline const QString kMainViewKey = QStringLiteral("QVSingleViewControllerMainView");

    explicit QVExportSingleImageViewController(const QImage& originalImage = QImage(),
                                               QVSingleImageServices* services = nullptr,
                                               QVSingleImageMenuSettings settings = QVSingleImageMenuSettings::application(),
                                               QVExportPanelServices panelServices = QVExportPanelServices::shared());
    ~QVExportSingleImageViewController() override;

    void viewDidLoad() override;
    void viewDidLayout() override;

    virtual QVExportViewController* createExportViewController();
    QVExportViewController* exportViewController() override;
    bool exportAnimating() const { return m_exportAnimating; }

    void showBlurredPreview(bool show) override;
    void cancelStateTransition() override;
    void transitToNewSingleViewWithPath(const QString& path) override;
    void onEndTransitionToState(qint64 state) override;
    void updateUILock(bool lock, qint64 state);
    void updateOriginalImageWithPath(const QString& path);
    void prepareWindowClose();
    qint64 exportState() const override;
    QVAnimatableViews animatableViews() override;

    // The context menu and its rules.
    QVMenu* contextMenu() const { return m_menu.get(); }
    QAction* menuItemWithTag(int tag) const;
    QAction* applyToAllItem() const { return m_applyToAll; }
    // Sets hidden and state; answers enabled.
    bool validateMenuItem(QAction* item);
    void validateMenu();
    // Plain methods, not slots: the main menu's actions of the same name cannot land here.
    void menuSettingSwitched(QAction* item);
    void selectMenuApplayAll();

    // Panel callbacks.
    QStringList exportControllerPathsToShare() override;
    void childViewControllerDidChangeFocus(QVViewController*, bool focused) override { showOverlay(focused); }
    void exportControllerWillChangeExportState(QVExportViewController*, quint64 state) override;
    void exportControllerDidChangeExportState(QVExportViewController*, quint64 state) override;
    void exportControllerDidStart(QVExportViewController*) override;
    void exportControllerDidFinish(QVExportViewController*) override;
    void exportControllerDidCancel(QVExportViewController*) override;
    void onSpringMenuWillChangeState(QObject* menu);

    // Where the window goes for a new photo size: the old frame's centre kept.
    static QPointF centredOrigin(const QRectF& oldFrame, const QSizeF& newSize);

protected:
    // Right clicks on the screen open its context menu.
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool embedsOwnControls() const override { return false; }
    void onBeginTransitionToState(qint64 state) override { updateUILock(true, state); }
    void updateSliderOffset(double amount) override;
    QVLayerView* sliderContainer() override;
    QList<QVLayerView*> viewsPool() override;
    void prepareToTransitionWithViewsToShow(QList<QVLayerView*>& viewsToShow, QList<QVLayerView*>& viewsToHide,
                                            qint64 state) override;
    const QVExportPanelServices& panelServices() const { return m_panelServices; }

private:
    void buildContextMenu();

    QVSingleImageMenuSettings m_settings;
    QVExportPanelServices m_panelServices;
    std::unique_ptr<QVExportViewController> m_exportViewController;
    bool m_exportAnimating = false;
    std::unique_ptr<QVMenu> m_menu;
    QPointer<QAction> m_applyToAll;
    QVObserverToken m_springToken;
    QPointer<QObject> m_menuScene;
};
