#pragma once

#include "window/QVWindowScreens.h"
#include "window/topbar/QVVantorelTopBarView.h"

#include "services/QVSCornerRadii.h"
#include "ui/window/QVWindow.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QVRoundedView;
class QVVantorelWindowAnimator;
class QVView;

// The rectangles the window sizes itself from; empty when there is no screen.
struct QVWindowScreenGeometry {
    QRectF frame;        // of the window's screen
    QRectF visibleFrame; // of the window's screen, less panels
    QRectF mainFrame;    // of the main (primary) screen
};

// The main window: frameless, with our own title bar in a strip across the
// top (hidden on the open screen), a content container for the current
// screen, a drop view over everything, and corners rounded by the content
// view. Its size follows its size mode: a fixed 452 x 440 for the open
// screen, a window fitted to the photo for the single image, a large
// resizable window for the gallery. A user resize keeps the aspect ratio of
// the size it was given. The frame animates on the animation clock.
// Main thread only.
class QVVantorelWindow : public QVWindow, public QVExportContainerAnimatable {
    Q_OBJECT
public:
    static constexpr double kTitleBarHeight = 36;
    // An animated photo fit applies the frame this long after the call.
    static constexpr double kAnimatedFitDelay = 0.1;
    static constexpr double kFrameAnimationDuration = 0.25;

    explicit QVVantorelWindow(QWidget* parent = nullptr);
    ~QVVantorelWindow() override;

    // Tests replace where the screens are.
    using ScreenGeometryProvider = std::function<QVWindowScreenGeometry(const QVVantorelWindow&)>;
    void setScreenGeometryProvider(ScreenGeometryProvider provider) { m_screenProvider = std::move(provider); }
    QVWindowScreenGeometry screenGeometry() const;
    static void setPluginModeProbe(std::function<bool()> probe);

    QVRoundedView* roundedContentView() const { return m_rounded; }
    QVView* titlebarContainer() const { return m_titlebarContainer; }
    QVView* vcContainer() const { return m_vcContainer; }
    // The drop view (owned by the window), above the screens.
    QVLayerView* dragView() const { return m_dragView; }
    void setDragView(QVLayerView* view);

    QVVantorelTopBarView* titleBarView() const { return m_titleBar; }
    // The window keeps the bar weakly; the same bar again does nothing.
    void setTitleBarView(QVVantorelTopBarView* bar);
    bool userInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled);

    qint64 sizeMode() const { return m_sizeMode; }
    void setSizeMode(qint64 mode);
    double defaultSizeScale() const { return m_defaultSizeScale; }
    std::optional<QSizeF> aspectRatio() const { return m_aspectRatio; }
    // The limits of a user resize (the frame we set is not held to them).
    QSizeF minSize() const { return m_minSize; }
    QSizeF maxSize() const { return m_maxSize; }

    // ---- sizing
    void updateWithCurrentSizeMode(bool animated = true, std::optional<QPointF> position = std::nullopt);
    void changeSizeMode(qint64 mode, bool animated, std::optional<QPointF> position = std::nullopt);
    void updateScreenSizeWithMode(qint64 mode, bool animated, std::optional<QPointF> position = std::nullopt);
    void updateWindowShapeWithCurrentModeAndAnimated(bool animated);
    void updateWithContentSize(const QSizeF& imageSize, bool animated = true,
                               std::optional<QPointF> position = std::nullopt);
    void updateWindowShapeWithCurrentModeAndPreferredSize(const QSizeF& imageSize, bool animated,
                                                          std::optional<QPointF> position = std::nullopt);
    QSizeF windowSizeForMode(qint64 mode) const;
    QPointF centerPointForWindowWithSize(const QSizeF& size) const;
    QSizeF galleryWindowMinSize() const;
    QSizeF galleryWindowMaxSize() const;
    // Moves the frame keeping its size.
    void setPosition(const QPointF& origin);
    // Animated on the animation clock.
    void setWindowFrameWithFrameValue(const QRectF& frame);
    // The frame an animated photo fit will apply, while it waits.
    std::optional<QRectF> pendingFrame() const { return m_pendingFrame; }

    // ---- chrome
    void updateRoundedCorners(qint64 mode);
    QVSCornerRadii cornerRadii() const { return m_radii; }
    void setTopConstrolsVisible(bool visible);
    void setTitleBarVisible(bool visible);
    bool isTitleBarVisible() const;
    void updateTopControlsVisibility(qint64 mode);
    void updateImportMoreButtonVisibility(qint64 mode);
    void updateTitleBarVisibility(qint64 mode);
    bool isShowImportMoreButton() const;
    void setShowImportMoreButton(bool show);
    void setImportMoreButtonEnabled(bool enabled);
    // Movable by background except in the gallery.
    bool isMovableByWindowBackground() const { return m_sizeMode != QVExportViewMode_MultipleView; }

    // The zoom of the title bar: to the largest allowed size centred on the
    // screen, and back. A window whose limits are one size stays as it is.
    void zoom();
    bool isZoomed() const { return m_unzoomedFrame.has_value(); }

    // ---- frame animation
    void animateFrame(const QRectF& target, double duration, std::function<void(double, const QRectF&)> progress = {},
                      std::function<void()> completion = {});
    QVVantorelWindowAnimator* windowAnimator() const { return m_animator.get(); }

    QVAnimatableViews animatableViews() override;

    // The aspect-ratio rule for a user resize to `proposed`.
    static QSize sizeKeepingAspect(const QSize& proposed, const QSizeF& aspect, const QSize& minimum,
                                   const QSize& maximum);

signals:
    void sizeModeChanged(qint64 mode);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applySizes(const QSizeF& minimum, const QSizeF& maximum, const QRectF& frame, bool animated);
    void setAspectRatio(const QSizeF& size) { m_aspectRatio = size; }
    void scheduleDelayed(double delay, std::function<void()> fn);
    void layoutChrome();

    QVRoundedView* m_rounded = nullptr;
    QVView* m_titlebarContainer = nullptr;
    QVView* m_vcContainer = nullptr;
    QPointer<QVLayerView> m_dragView;
    QPointer<QVVantorelTopBarView> m_titleBar;
    bool m_userInteractionEnabled = true;
    double m_defaultSizeScale = 1.5;
    qint64 m_sizeMode = 0;
    std::optional<QSizeF> m_aspectRatio;
    QSizeF m_minSize, m_maxSize;
    QVSCornerRadii m_radii;
    std::unique_ptr<QVVantorelWindowAnimator> m_animator;
    ScreenGeometryProvider m_screenProvider;
    std::optional<QRectF> m_pendingFrame;
    std::optional<QRectF> m_unzoomedFrame;
    int m_delayObserver = 0;
    bool m_settingFrame = false;
};
