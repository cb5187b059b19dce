/*
 * Makes window buttons and installs a close and minimise pair in a window's content view. The
 * installer gives both buttons a group name unique to the window and binds their actions to it
 * weakly. Each call adds a new pair, so call it once per window, after the content view is set.
 */
#include "toolkit/windows/QVWindowTitleBar.h"

#include "toolkit/windows/QVWindowButton.h"
#include "ui/window/QVWindow.h"

QVWindowButton* QVMakeWindowButton(const QString& kind, const QString& group)
{
    auto* b = new QVWindowButton(QSizeF(12, 12), group);
    b->setActiveImageName("window_" + kind + "_active");
    b->setActiveNotKeyWindowImageName("window_" + kind + "_notkey");
    b->setInactiveImageName("window_" + kind + "_inactive");
    b->setRolloverImageName("window_" + kind + "_rollover");
    b->setPressedImageName("window_" + kind + "_pressed");
    b->commonInit();
    return b;
}

namespace {
QVWindowButton* makeButton(const QString& kind, const QString& group, const QPointF& origin)
{
    QVWindowButton* b = QVMakeWindowButton(kind, group);
    b->setFrameOrigin(origin);
    // Keeps the button above content embedded in the same view later.
    b->setZPosition(100);
    return b;
}
} // namespace

QVWindowButton* QVInstallStandardWindowButtons(QVWindow* window)
{
    if (!window || !window->contentView())
        return nullptr;
    // The window's address in hex tells groups apart: a window at 0x7f10 gives
    // "QVWindowTitleBar.7f10".
    const QString group = QStringLiteral("QVWindowTitleBar.%1").arg(quintptr(window), 0, 16);
    QVWindowButton* close = makeButton("close", group, QPointF(10, 10));
    // Buttons are 12 points wide, so close spans 10 to 22 and minimise 30 to 42, with 8 points
    // between.
    QVWindowButton* minimise = makeButton("minimize", group, QPointF(30, 10));
    QPointer<QVWindow> guard(window);
    close->setAction([guard](QVAbstractButton*) {
        if (guard)
            guard->close();
    });
    minimise->setAction([guard](QVAbstractButton*) {
        if (guard)
            guard->showMinimized();
    });
    window->contentView()->addSubview(close);
    window->contentView()->addSubview(minimise);
    return close;
}
