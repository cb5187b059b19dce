#pragma once

#include <QStringList>

class QAction;
class QObject;
class QWidget;
class QVVantorelWindowControlling;

class QVVantorelWindowControllerDelegate {
public:
    virtual ~QVVantorelWindowControllerDelegate() = default;
    // Quitting was confirmed: the application ends.
    virtual void vantorelWindowControllerWillCloseWindow(QVVantorelWindowControlling* controller) = 0;
};

// What the application delegate asks of the main window controller. The
// main window subsystem implements it.
// Main thread only.
class QVVantorelWindowControlling {
public:
    virtual ~QVVantorelWindowControlling() = default;

    virtual QWidget* window() const = 0;
    // Receives the title-bar menu's and the Languages submenu's actions.
    virtual QObject* menuTarget() = 0;
    virtual void setDelegate(QVVantorelWindowControllerDelegate* delegate) = 0;

    virtual void showWindow() = 0;
    // Shows the window when hidden or minimised and raises it.
    virtual void makeKeyAndOrderFront() = 0;
    virtual void addImagesAtPaths(const QStringList& paths) = 0;
    // Photos enter as if dropped on the window.
    virtual void simulateDrop(const QStringList& paths) = 0;
    virtual void addFilesViaOpenPanel() = 0;
    virtual void installPlugins() = 0;

    // The quit confirmation: runs it and, when quitting is confirmed, tells
    // the delegate. NO keeps the application running.
    virtual bool respondsToWindowShouldClose() const { return true; }
    virtual bool windowShouldClose() = 0;
    virtual bool validateMenuItem(QAction* item) = 0;
};

// Posted by the open screen each time it has appeared.
inline const QString kQVOpenViewDidAppear = QStringLiteral("QVOpenViewDidAppear");
