#pragma once

#include "export/panel/QVExportActionedBasicView.h"
#include "export/panel/QVExportBeginPills.h"
#include "export/panel/QVExportBeginView.h"
#include "toolkit/animators/QVFadeAnimator.h"
#include "toolkit/springmenu/QVSpringMenu.h"

#include <QPointer>

#include <memory>
#include <optional>

// Bits of the plug-in overlay's controls.
enum QVPluginOverlayElement : unsigned {
    QVPluginOverlayButton = 1,
    QVPluginOverlaySlider = 2,
    QVPluginOverlayStyles = 4,
};

// The plug-in panel's begin state: DONE at the bottom right (bit 1), the
// boost pill to its left (bit 2), the styles strip at the bottom left (bit 4).
// One pill is open at a time; the other controls fade while one is open; a
// press outside the open pill closes it. Presses are watched through the
// window's scene only. Main thread only.
class QVPluginSingleExportView : public QVExportActionedBasicView,
                                 public QVExportSpringMenuDelegate,
                                 public QVLastAlphaValueProvider,
                                 public QVExportViewControlsTranslucent,
                                 public QVSliderBoostable {
    Q_OBJECT
public:
    static constexpr double kMaxBoostWidth = 465;

    explicit QVPluginSingleExportView(unsigned elements,
                                      const QVExportBeginPills& pills = QVExportBeginPills::shared());
    ~QVPluginSingleExportView() override;

    void initialize() override;
    void addSubviews() override;
    void setupLayoutConstraints() override;
    void viewDidMoveToWindow() override;
    QSizeF actionButtonSize() const override { return QSizeF(123, 44); }

    unsigned elements() const { return m_elements; }
    bool has(unsigned element) const { return (m_elements & element) != 0; }
    QString originalImagePath() const { return m_originalImagePath; }
    void setOriginalImagePath(const QString& path);

    QVSpringMenu* sliderMenu();
    QVExportBoostPillControl* boostControl() { return dynamic_cast<QVExportBoostPillControl*>(sliderMenu()); }
    QVHorizontalRoundedSpringContainer* stylesContainer();
    QVExportStylesStrip* stylesController();

    void setUserInteractionEnabled(bool enabled) override;
    void setExportControlsTranslucent(bool translucent) override;
    void setSliderBoostAmount(double amount) override;
    std::optional<double> lastAlphaValue() const override { return m_currentAlpha; }
    void closeStylesViewController();
    // A press anywhere in the window (scene coordinates).
    void onMouseDown(const QPointF& scenePoint);

    bool respondsToShouldStartAnimation() const override { return true; }
    bool springMenuShouldStartAnimation(QVSpringMenu*) override;
    void springMenuWillBeginAnimating(QVSpringMenu* pill) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startFade(const QList<QVLayerView*>& show, double value, bool withLastAlpha);

    unsigned m_elements;
    QVExportBeginPills m_pills;
    QString m_originalImagePath;
    QVSpringMenu* m_sliderMenu = nullptr;
    QVHorizontalRoundedSpringContainer* m_stylesContainer = nullptr;
    std::unique_ptr<QVExportStylesStrip> m_stylesController;
    std::shared_ptr<QVFadeAnimator> m_fadeAnimator;
    std::optional<double> m_currentAlpha;
    QPointer<QObject> m_watchedScene;
};
