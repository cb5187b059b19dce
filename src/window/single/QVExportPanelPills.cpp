/*
 * Supplies the export panel with the boost pill and styles strip through factories, by adapting
 * the slider and the styles controller to the panel's interfaces. Calls from the panel pass
 * straight through the adapters, and the styles controller's close request comes back through a
 * stored handler.
 */
#include "window/single/QVExportPanelPills.h"

#include "core/QVApp.h"
#include "window/single/QVBoostSpringSlider.h"
#include "window/styles/QVStylesViewController.h"

namespace {

class BoostPill : public QVBoostSpringSlider, public QVExportBoostPillControl {
public:
    using QVBoostSpringSlider::QVBoostSpringSlider;
    // These overrides serve the control interface; the qualified call picks the slider's own
    // setter, where an unqualified one would call itself without end.
    void setIsRaw(bool raw) override { QVBoostSpringSlider::setIsRaw(raw); }
    void setMaxScaleValue(qint64 value) override { QVBoostSpringSlider::setMaxScaleValue(value); }
    void setSliderValue(double value) override { QVBoostSpringSlider::setSliderValue(value); }
    void setExpandedWidth(double width) override { QVBoostSpringSlider::setExpandedWidth(width); }
};

class StylesStrip : public QVExportStylesStrip, public QVStylesViewControllerDelegate {
public:
    StylesStrip() : m_controller(std::make_unique<QVStylesViewController>()) { m_controller->setDelegate(this); }
    QVLayerView* view() override { return m_controller->view(); }
    void setOriginalPath(const QString& path) override { m_controller->setOriginalPath(path); }
    void update() override { m_controller->update(); }
    void setUserInteractionEnabled(bool enabled) override { m_controller->setUserInteractionEnabled(enabled); }
    void setCloseHandler(std::function<void()> handler) override { m_close = std::move(handler); }
    void closeStylesViewController(QVStylesViewController*) override
    {
        // A close request that arrives before a handler is set does nothing.
        if (m_close)
            m_close();
    }

private:
    std::unique_ptr<QVStylesViewController> m_controller;
    std::function<void()> m_close;
};

} // namespace

QVExportBeginPills QVExportPanelPills()
{
    // Fields not assigned below keep what standIns() gives them.
    QVExportBeginPills pills = QVExportBeginPills::standIns();
    pills.makeBoostPill = [] { return static_cast<QVSpringMenu*>(QVMakeView<BoostPill>()); };
    pills.makeStylesStrip = [] { return std::unique_ptr<QVExportStylesStrip>(new StylesStrip); };
    pills.reloadStyles = [] { QVApp::updateStyles(); };
    return pills;
}

void QVInstallExportPanelPills()
{
    QVExportBeginPills::shared() = QVExportPanelPills();
}
