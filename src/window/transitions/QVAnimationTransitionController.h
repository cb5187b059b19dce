#pragma once

#include "ui/window/QVViewController.h"

class QVTransitionWindow;

// The root of the transition controllers: a view controller whose plain view
// is laid over the window's content while it animates. Main thread only.
class QVAnimationTransitionController : public QVViewController {
    Q_OBJECT
public:
    explicit QVAnimationTransitionController(QObject* parent = nullptr);

    // A plain view made in code.
    void loadView() override;
    // The main window, once the coordinator handed it over; else null.
    QVTransitionWindow* window() const { return m_window; }
    void setWindow(QVTransitionWindow* window) { m_window = window; }
    virtual bool isAnimating() const { return false; }

private:
    QVTransitionWindow* m_window = nullptr;
};
