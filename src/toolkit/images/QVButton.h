#pragma once

#include "ui/controls/QVAbstractButton.h"

// The application's button: titles sit 2 points higher.
class QVButton : public QVAbstractButton {
    Q_OBJECT
public:
    using QVAbstractButton::QVAbstractButton;
    void commonInit() override;
};

// A title-bar button: its font name goes through the font factory, and a press
// on it may drag the window.
class QVTitleBarButton : public QVButton {
    Q_OBJECT
public:
    using QVButton::QVButton;
    void setFontName(const QString& name) override;
    bool canMoveWindow() const { return m_canMoveWindow; }
    void setCanMoveWindow(bool can) { m_canMoveWindow = can; }
    bool mouseDownCanMoveWindow() const override { return m_canMoveWindow; }

private:
    bool m_canMoveWindow = false;
};
