#include "ui/view/QVLayerView.h"
#include "ui/window/QVWindow.h"

#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Code running inside the window's modal loop may delete the window; the
// window must not touch itself afterwards (the address sanitizer build
// catches it when it does).
TEST(QVWindowLifetime, DeletedFromInsideItsModalLoop)
{
    QPointer<QVWindow> window = new QVWindow;
    window->setContentSize(QSizeF(100, 60));
    window->setContentView(new QVLayerView);
    QTimer::singleShot(0, [window] { delete window.data(); });
    EXPECT_EQ(window->runModal(), 0);
    EXPECT_TRUE(window.isNull());
}

} // namespace
