#pragma once

#include <QString>

#include <functional>
#include <memory>

class QVLayerView;
class QVViewController;

// The single-image screen the quick preview embeds for each photo it shows,
// as the preview uses it. Main thread only.
class QVQuickPreviewImageScreen {
public:
    virtual ~QVQuickPreviewImageScreen() = default;
    virtual QVLayerView* view() = 0;
    // The screen as the window's controller exports through it (null for a stand-in).
    virtual QVViewController* viewController() { return nullptr; }
    virtual void showProcessedImageWithPath(const QString& path) = 0;
    virtual void cancelStateTransition() {}
    // The window is about to close: its export controls switch off.
    virtual void prepareWindowClose() {}
    // While set, the screen holds its state animations until the window has its frame.
    virtual void setWaitsForWindowLayout(bool waits) { m_waitsForWindowLayout = waits; }
    bool waitsForWindowLayout() const { return m_waitsForWindowLayout; }
    std::function<void()> onWindowDidLayout;

private:
    bool m_waitsForWindowLayout = false;
};

using QVQuickPreviewImageScreenFactory = std::function<std::unique_ptr<QVQuickPreviewImageScreen>()>;
