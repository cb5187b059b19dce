#pragma once

#include "core/interfaces/QVExportServices.h"
#include "toolkit/springmenu/QVSpringMenu.h"

#include <functional>
#include <memory>

// What the begin view asks of the boost pill (the single-image screen's
// slider). The pill made by QVExportBeginPills::makeBoostPill is a spring
// menu that also implements this.
class QVExportBoostPillControl {
public:
    virtual ~QVExportBoostPillControl() = default;
    virtual void setIsRaw(bool raw) = 0;
    virtual void setMaxScaleValue(qint64 value) = 0;
    virtual void setSliderValue(double value) = 0;
    virtual void setExpandedWidth(double width) = 0;
};

// The styles strip the styles pill holds.
class QVExportStylesStrip {
public:
    virtual ~QVExportStylesStrip() = default;
    // Owned by the strip until the pill takes it in.
    virtual QVLayerView* view() = 0;
    virtual void setOriginalPath(const QString& path) = 0;
    virtual void update() = 0;
    virtual void setUserInteractionEnabled(bool enabled) = 0;
    // Called after the user picked a style.
    virtual void setCloseHandler(std::function<void()> handler) = 0;
};

// How begin views make the two pills of single-image screens. The window
// subsystem installs its slider and styles strip; until then (and in tests
// of the panel alone) plain stand-ins take their place. Main thread only.
struct QVExportBeginPills {
    std::function<QVSpringMenu*()> makeBoostPill;
    std::function<std::unique_ptr<QVExportStylesStrip>()> makeStylesStrip;
    // The application's style list is read again before the strip opens.
    std::function<void()> reloadStyles;
    // Every destination this machine offers (the destination catalogue's).
    std::function<QList<QVExportMenuItem>()> catalogue;

    static QVExportBeginPills& shared();
    // The look and wiring every begin view gives the pills it makes.
    static void setUpBoostPill(QVSpringMenu* pill, QVSpringMenuDelegate* delegate, bool raw);
    static void setUpStylesPill(QVHorizontalRoundedSpringContainer* pill, QVSpringMenuDelegate* delegate,
                                QVLayerView* strip);
    // Stand-ins that reload nothing, with the destination catalogue.
    static QVExportBeginPills standIns();
    // A horizontal visual format of the pills' row ("[a]-gap-[b]-gap-|"), read
    // from the other side right-to-left: the layout engine puts leading edges
    // on the left in every direction, and the pills' anchors open them inwards
    // from the mirrored corners.
    static QString rowFormat(const QString& leftToRight);
};
