#pragma once

#include "core/interfaces/QVVantorelWindowControlling.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class QImage;
class QListWidget;
class QMainWindow;
class QVMenu;

// Stands in for the main window until the main window subsystem lands: a
// window with the main menu as its menu bar, the title-bar menu on a button,
// and the list of photos it was handed (by drop, open panel, the system or a
// second launch). It announces the open screen once it is shown.
class QVPlaceholderWindowController : public QObject, public QVVantorelWindowControlling {
    Q_OBJECT
public:
    explicit QVPlaceholderWindowController(QVMenu* mainMenu, QObject* parent = nullptr);
    ~QVPlaceholderWindowController() override;

    QWidget* window() const override;
    QObject* menuTarget() override { return this; }
    void setDelegate(QVVantorelWindowControllerDelegate* delegate) override { m_delegate = delegate; }
    void showWindow() override;
    void makeKeyAndOrderFront() override;
    void addImagesAtPaths(const QStringList& paths) override;
    void simulateDrop(const QStringList& paths) override;
    void addFilesViaOpenPanel() override;
    void installPlugins() override;
    bool windowShouldClose() override;
    bool validateMenuItem(QAction* item) override;

    QStringList photos() const { return m_photos; }
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void onOpenFilesMenuItem(QObject* sender);
    void onStartOverMenuItem(QObject* sender);
    void onHelpMenuItem(QObject* sender);
    void onLanguageMenuItemSelected(QObject* sender);
    void applyPlugin(QObject* sender);
    void cancelPlugin(QObject* sender);

protected:
    // The photos of one hand-over that were not listed yet, after they were listed.
    virtual void photosDidArrive(const QStringList& paths) { (void)paths; }
    // The list was emptied by Start Over.
    virtual void photosDidStartOver() {}
    // Unlisted photos are ignored.
    void removePhotos(const QStringList& paths);
    void setPhotoImage(const QString& path, const QImage& image);

private:
    void addPhotos(const QStringList& paths);

    std::unique_ptr<QMainWindow> m_window;
    QListWidget* m_list = nullptr;
    std::unique_ptr<QVMenu> m_titleBarMenu;
    QVVantorelWindowControllerDelegate* m_delegate = nullptr;
    QStringList m_photos;
    bool m_announced = false;
    bool m_closeConfirmed = false;
};
