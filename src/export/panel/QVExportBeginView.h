#pragma once

#include "export/panel/QVExportBeginPills.h"
#include "export/panel/QVExportSpringMenu.h"
#include "toolkit/animators/QVFadeAnimator.h"

#include <QPointer>

class QVExportBeginView;
class QKeyEvent;

class QVExportBeginViewDelegate : public virtual QVWeakReferenceable {
public:
    // type may be QVExportTypeNone.
    virtual void exportBeginViewDidClickExportMenuItemOfType(QVExportBeginView*, quint64 /*type*/) {}
};

// Capabilities a begin view may have; the panel checks for them before each use.
class QVExportViewControlsTranslucent {
public:
    virtual ~QVExportViewControlsTranslucent() = default;
    virtual void setExportControlsTranslucent(bool translucent) = 0;
};
class QVSliderBoostable {
public:
    virtual ~QVSliderBoostable() = default;
    virtual void setSliderBoostAmount(double amount) = 0;
};

// Posted with 1 (an int) when the boost pill is about to open, 0 when about to close.
inline const QString kQVBoostSliderDidChangeShowState = QStringLiteral("QVBoostSliderDidChangeShowState");

// The panel's begin state: the EXPORT pill at the bottom right and, on
// single-image screens, the boost pill to its left and the styles pill at the
// bottom left. One pill is open at a time; the pills an open one covers fade
// out; a click outside every pill or Esc closes the open one. Clicks and keys
// are watched through the window's scene only, never application-wide.
// Main thread only.
class QVExportBeginView : public QVView,
                          public QVExportSpringMenuDelegate,
                          public QVLastAlphaValueProvider,
                          public QVExportViewControlsTranslucent,
                          public QVSliderBoostable {
    Q_OBJECT
public:
    static constexpr double kGap = 11;
    static constexpr double kMaxBoostWidth = 465;

    QVExportBeginView(quint64 itemsCount, const std::optional<QString>& originalImagePath, bool showSlider,
                      const QVExportBeginPills& pills = QVExportBeginPills::shared());
    ~QVExportBeginView() override;

    void addSubviews() override;
    void setupLayoutConstraints() override;
    void viewDidMoveToWindow() override;
    void viewDidMoveToSuperview() override;

    quint64 itemsCount() const { return m_itemsCount; }
    bool showSlider() const { return m_showSlider; }
    std::optional<QString> originalImagePath() const { return m_originalImagePath; }

    QVExportSpringMenu* exportMenu();
    QVSpringMenu* sliderMenu();
    QVExportBoostPillControl* boostControl() { return dynamic_cast<QVExportBoostPillControl*>(sliderMenu()); }
    QVHorizontalRoundedSpringContainer* stylesContainer();
    QVExportStylesStrip* stylesController();

    QVExportBeginViewDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(QVExportBeginViewDelegate* d) { m_delegate.reset(d); }
    QVLayoutConstraintRef sliderRightConstraint() const { return m_sliderRightConstraint; }
    std::shared_ptr<QVFadeAnimator> fadeAnimator() const { return m_fadeAnimator; }

    void updateExpotedItemsCount(quint64 count);
    void setOriginalImagePath(const std::optional<QString>& path);
    void setUserInteractionEnabled(bool enabled) override;
    void setExportControlsTranslucent(bool translucent) override;
    void setSliderBoostAmount(double amount) override;
    void switchExportMenu();
    // Esc while the destination menu is open closes it and answers true.
    bool onKeyEvent(QKeyEvent* event);
    // A press anywhere in the window (scene coordinates).
    void onMouseDown(const QPointF& scenePoint);
    bool hasKeyMonitor() const { return m_keyMonitor; }
    std::optional<double> lastAlphaValue() const override { return m_currentAlpha; }
    void closeStylesViewController();

    // QVExportSpringMenuDelegate, for all three pills.
    void exportSpringMenuDidClickItemWithType(QVExportSpringMenu*, quint64 type) override;
    bool respondsToShouldStartAnimation() const override { return true; }
    bool springMenuShouldStartAnimation(QVSpringMenu*) override;
    void springMenuWillBeginAnimating(QVSpringMenu* pill) override;
    void springMenuDidFinishAnimating(QVSpringMenu* pill) override;
    void springMenuDidAnimateToFrame(QVSpringMenu* pill, const QRectF& frame) override;

    // Titles and destinations for a photo count.
    static QString collapsedTitleForCount(quint64 count);
    // All destinations for one photo; SmugMug (one photo only) left out otherwise.
    QList<QVExportMenuItem> destinationsForCount(quint64 count) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Constant of the boost pill's edge constraint: 11 pt beside a menu that wide.
    static double sliderOffsetFromMenuWidth(double menuWidth);
    QList<QVSpringMenu*> pillsInClosingOrder();
    QVSpringMenu* firstExpandedPillToClose();
    void startFade(const QList<QVLayerView*>& show, double value, bool withLastAlpha);
    void watchScene(QObject* scene);

    quint64 m_itemsCount = 1;
    bool m_showSlider = false;
    std::optional<QString> m_originalImagePath;
    QVExportBeginPills m_pills;
    QVExportSpringMenu* m_exportMenu = nullptr;
    QVSpringMenu* m_sliderMenu = nullptr;
    QVHorizontalRoundedSpringContainer* m_stylesContainer = nullptr;
    std::unique_ptr<QVExportStylesStrip> m_stylesController;
    QVWeakDelegate<QVExportBeginViewDelegate> m_delegate;
    QVLayoutConstraintRef m_sliderRightConstraint;
    std::shared_ptr<QVFadeAnimator> m_fadeAnimator;
    std::optional<double> m_currentAlpha;
    QPointer<QObject> m_watchedScene;
    bool m_keyMonitor = false;
};
