#pragma once

#include "window/transitions/QVAnimationClockDelay.h"
#include "window/transitions/QVExportAnimationTransitionController.h"

#include <QImage>
#include <QPointer>

class QVTransitionCellView;
#include "toolkit/views/QVView.h"

inline const QString kQVOpenViewExpandAnimationKey = QStringLiteral("kQVOpenViewExpandAnimationKey");

// Open screen → single image or gallery. The window takes its new size at
// once; inside it the open screen's background grows from the old window's
// footprint to the whole window, the blurred preview grows with it, the
// controls fade, the Open button slides to the bottom-right corner and the
// window buttons and title move to the title bar's places. For the gallery
// up to 16 cells then spring from the centre into the gallery's cells. Last
// the end screen (and the import button) fades in. Main thread only.
class QVOpenAnimationTransitionController : public QVExportAnimationTransitionController {
    Q_OBJECT
public:
    static constexpr int kMaximumCells = 16;
    // Thumbnails that have not come by then leave their cells empty.
    static constexpr double kThumbnailWaitBound = 1.5;

    using ThumbnailLoader = std::function<void(const QString& path, std::function<void(const QImage&)> completion)>;
    // The application's loader unless a test sets one (empty: the default).
    static void setThumbnailLoader(ThumbnailLoader loader);

    using QVExportAnimationTransitionController::QVExportAnimationTransitionController;

    void actualTransitionToMode(qint64 mode, Completion completion) override;
    void actualFinishTransitionWithMode(qint64 mode) override;
    void animationDidStop(QVBasicAnimation& animation, bool finished) override;

    // The old window's footprint centred in the new frame (both sizes).
    static QRectF initialRect(const QSizeF& oldSize, const QSizeF& newSize);
    // Where the Open button, the window buttons and the title end, top-left origin.
    static QPointF openButtonTarget(const QSizeF& newSize, const QSizeF& button);
    static QPointF windowButtonsTarget(const QPointF& cachedTopLeft);
    static QPointF titleButtonTarget(const QSizeF& newSize, const QSizeF& button, double cachedTop);
    // The new window's origin that keeps the old frame's centre.
    static QPointF centredOrigin(const QRectF& oldFrame, const QSizeF& newSize);
    // Up to 16 slots: the paths in order, empty where there are fewer.
    static QStringList cellSlots(const QList<QRectF>& rects, const QStringList& paths);

    QSizeF prepareWindowForMode(qint64 mode);
    void prepareOpenViewForTransitionWithInitialRect(const QRectF& initial);
    void prepareTopBarForTransitionWithInitialRect(const QRectF& initial);
    void animateOpenViewBackgroundColor(const QColor& color);
    void animateOpenViewWithNewSize(const QSizeF& size, Completion completion);
    void createCells(const QList<QRectF>& rects, std::function<void(QList<QVTransitionCellView*>)> completion);
    void animateCells(const QList<QVTransitionCellView*>& cells, const QList<QRectF>& rects, Completion completion);
    void prepareEndVCWithMode(qint64 mode);
    void animateEndVCWithMode(qint64 mode, Completion completion);

    QPointF cachedTitleBarButtonsTopLeft() const { return m_cachedTitleBarButtonsTopLeft; }
    double cachedVantorelButtonTop() const { return m_cachedVantorelButtonTop; }
    bool hasOpenAnimationFinishedHandler() const { return static_cast<bool>(m_openAnimationFinishedHandler); }
    QVView* cellsContainer() const { return m_cellsContainer; }

private:
    QVLayerView* openViewFor(const QString& key) const;

    Completion m_openAnimationFinishedHandler;
    QPointF m_cachedTitleBarButtonsTopLeft;
    double m_cachedVantorelButtonTop = 0;
    QPointer<QVLayerView> m_windowButtons;
    QPointer<QVLayerView> m_titleButton;
    QPointer<QVView> m_cellsContainer;
    QVAnimationClockDelay m_thumbnailBound;
    QVAnimationClockDelay m_cellsDelay;
};
