/*
 * Lets the quick preview use a screen from the window's registry. The view comes from whichever
 * screen is held, while photo and cancel calls reach it only if it is also a QVSingleScreen and
 * are otherwise ignored.
 */
#include "window/quickpreview/QVQuickPreviewWindowScreen.h"

QVQuickPreviewWindowScreen::QVQuickPreviewWindowScreen(QVScreenRef screen) : m_screen(std::move(screen)) {}

QVQuickPreviewWindowScreen::~QVQuickPreviewWindowScreen() = default;

QVLayerView* QVQuickPreviewWindowScreen::view()
{
    return m_screen ? m_screen->view() : nullptr;
}

void QVQuickPreviewWindowScreen::showProcessedImageWithPath(const QString& path)
{
    if (auto* single = dynamic_cast<QVSingleScreen*>(m_screen.get()))
        single->showProcessedImageWithPath(path);
}

void QVQuickPreviewWindowScreen::cancelStateTransition()
{
    if (auto* single = dynamic_cast<QVSingleScreen*>(m_screen.get()))
        single->cancelStateTransition();
}

QVQuickPreviewImageScreenFactory QVQuickPreviewWindowScreen::factory(std::function<bool()> isPluginMode)
{
    // The maker and the plug-in mode are looked up per call, so later changes count. No mode
    // function means false; no maker or no screen gives null.
    return [isPluginMode]() -> std::unique_ptr<QVQuickPreviewImageScreen> {
        const auto& make = QVWindowScreenRegistry::shared().screens.makeSingleScreen;
        QVScreenRef screen = make ? make(isPluginMode && isPluginMode()) : nullptr;
        if (!screen)
            return nullptr;
        return std::make_unique<QVQuickPreviewWindowScreen>(std::move(screen));
    };
}
