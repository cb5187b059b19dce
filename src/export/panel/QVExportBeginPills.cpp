#include "export/panel/QVExportBeginPills.h"

#include "core/QVApp.h"
#include "export/QVExportDatasource.h"
#include "toolkit/views/QVViewExtensions.h"

#include <QGuiApplication>
#include <QStringList>

#include <algorithm>

namespace {

// A round pill that opens to its expanded width and remembers what it was told.
class StandInBoostPill : public QVHorizontalRoundedSpringContainer, public QVExportBoostPillControl {
public:
    using QVHorizontalRoundedSpringContainer::QVHorizontalRoundedSpringContainer;
    void setIsRaw(bool) override {}
    void setMaxScaleValue(qint64) override {}
    void setSliderValue(double) override {}
    void setExpandedWidth(double width) override
    {
        // The qualified name is needed: a plain call would find this override again and recurse
        // without end. The fraction is dropped, so 350.7 becomes 350.
        QVHorizontalRoundedSpringContainer::setExpandedWidth(qint64(width));
    }
    QSizeF contentSizeForState(bool expanded) const override
    {
        // Collapsed, the 44 by 44 pill with the corner radius of 22 from setUpBoostPill is a
        // circle.
        return expanded ? QSizeF(double(expandedWidth()), 44) : QSizeF(44, 44);
    }
};

class StandInStylesStrip : public QVExportStylesStrip {
public:
    StandInStylesStrip() : m_view(QVMakeView<QVView>()) {}
    ~StandInStylesStrip() override
    {
        // A view that was placed belongs to its superview. The QPointer turns null if that
        // superview has already deleted it.
        if (m_view && !m_view->superview())
            delete m_view.data();
    }
    QVLayerView* view() override { return m_view; }
    void setOriginalPath(const QString&) override {}
    void update() override {}
    void setUserInteractionEnabled(bool enabled) override
    {
        if (m_view)
            m_view->setUserInteractionEnabled(enabled);
    }
    void setCloseHandler(std::function<void()>) override {}

private:
    QPointer<QVView> m_view;
};

} // namespace

QVExportBeginPills QVExportBeginPills::standIns()
{
    // The order follows the struct's fields; the empty third entry is reloadStyles, which callers
    // must test before calling.
    return {[] { return static_cast<QVSpringMenu*>(QVMakeView<StandInBoostPill>()); },
            [] { return std::unique_ptr<QVExportStylesStrip>(new StandInStylesStrip); }, {},
            [] { return QVExportDatasource::exportItems(); }};
}

QVExportBeginPills& QVExportBeginPills::shared()
{
    // Made on first use and never deleted, so the returned reference stays valid until the process
    // ends.
    static auto* pills = [] {
        auto* made = new QVExportBeginPills(standIns());
        made->reloadStyles = [] { QVApp::updateStyles(); };
        return made;
    }();
    return *pills;
}

void QVExportBeginPills::setUpBoostPill(QVSpringMenu* pill, QVSpringMenuDelegate* delegate, bool raw)
{
    pill->setTranslatesAutoresizingMaskIntoConstraints(false);
    pill->setDelegate(delegate);
    // A pill that lacks the control interface still gets the look and wiring below.
    if (auto* control = dynamic_cast<QVExportBoostPillControl*>(pill)) {
        control->setIsRaw(raw);
        control->setMaxScaleValue(100);
    }
    pill->setBackgroundColor(Qt::white);
    pill->setCornerRadius(22);
    pill->setMouseEnteredOrExitedTrackEnabled(true);
    QVAddDefaultShadow(pill);
}

void QVExportBeginPills::setUpStylesPill(QVHorizontalRoundedSpringContainer* pill, QVSpringMenuDelegate* delegate,
                                         QVLayerView* strip)
{
    pill->setTranslatesAutoresizingMaskIntoConstraints(false);
    pill->setDelegate(delegate);
    pill->setBackgroundColor(Qt::transparent);
    pill->setMouseEnteredOrExitedTrackEnabled(true);
    pill->setExpandedHeight(81);
    QVAddDefaultShadow(pill);
    // Clips the strip to the pill while the pill is smaller than its content.
    pill->setMasksToBounds(true);
    pill->addContentWithFitToSize(strip);
}

QString QVExportBeginPills::rowFormat(const QString& leftToRight)
{
    if (QGuiApplication::layoutDirection() != Qt::RightToLeft)
        return QStringLiteral("H:") + leftToRight;
    // "[menu]-gap-|" splits into "[menu]", "gap" and "|" and comes back as "H:|-gap-[menu]". View
    // and metric names must therefore contain no hyphen.
    QStringList parts = leftToRight.split(QLatin1Char('-'));
    std::reverse(parts.begin(), parts.end());
    return QStringLiteral("H:") + parts.join(QLatin1Char('-'));
}
