#pragma once

#include "window/quickpreview/QVQuickPreviewImageScreen.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include "ui/window/QVWindow.h"

#include <functional>
#include <memory>

class QVQuickPreviewWindowController;
class QVView;

// All optional.
class QVQuickPreviewWindowControllerDelegate {
public:
    virtual ~QVQuickPreviewWindowControllerDelegate() = default;
    virtual void quickPreviewWillShow(QVQuickPreviewWindowController*) {}
    virtual void quickPreviewWillHide(QVQuickPreviewWindowController*) {}
    virtual void quickPreviewClosingCausedByRemovedFile(QVQuickPreviewWindowController*) {}
    virtual void quickPreviewClickStartOverMenuItem(QVQuickPreviewWindowController*) {}
};

// The floating, borderless preview over the gallery: one photo of a list at a
// time on its own single-image screen (a new one per photo), the window fitted
// to the photo's aspect and its frame animated on the animation clock. It
// grows out of a cell's rectangle and shrinks back into one; while the frame
// animates, index changes and show requests are dropped.
// Rectangles are in global screen coordinates. Main thread only.
class QVQuickPreviewWindowController : public QObject {
    Q_OBJECT
public:
    // The platform's default duration of an animated frame change.
    static constexpr double kResizeDuration = 0.25;
    static constexpr int kFloatingLevel = 3;
    static constexpr int kNormalLevel = 0;

    struct Environment {
        // The file's pixel size (zero when unreadable).
        std::function<QSizeF(const QString& path)> imageSize;
        std::function<bool(const QString& path)> pathExists;
        QVQuickPreviewImageScreenFactory makeScreen;
    };

    explicit QVQuickPreviewWindowController(Environment environment, QObject* parent = nullptr);
    ~QVQuickPreviewWindowController() override;

    QVQuickPreviewWindowControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(QVQuickPreviewWindowControllerDelegate* delegate) { m_delegate = delegate; }

    QVWindow* window() const { return m_window; }
    QStringList imagePaths() const { return m_imagePaths; }
    void setImagePaths(const QStringList& paths) { m_imagePaths = paths; }
    qint64 selectedIdx() const { return m_selectedIdx; }
    void setSelectedIdx(qint64 index);
    QString selectedPath() const;
    void showNextImage() { setSelectedIdx(m_selectedIdx + 1); }
    void showPrevImage() { setSelectedIdx(m_selectedIdx - 1); }
    // Only a list that is not the one held (shared data) restarts at its first photo.
    void changeImagePaths(const QStringList& paths);
    // A new list shown from the given index in one refresh (out of range: 0).
    void changeImagePaths(const QStringList& paths, qint64 index);

    void showFromRect(const QRectF& rect, QWidget* appWindow);
    void hideToRect(const QRectF& rect);
    bool animatesResize() const { return m_animatesResize; }
    bool isHidden() const { return m_hidden; }
    bool isVisible() const;
    QVQuickPreviewImageScreen* singleImageViewController() const { return m_screen.get(); }
    QWidget* parentWindow() const { return m_parentWindow; }
    int windowLevel() const { return m_level; }

    QSizeF selectedImageSize() const;
    QRectF windowFrameForImageSize(const QSizeF& size, bool centered) const;
    void refreshSingleImagePreview() { refreshSingleImagePreviewShowWindowAtCenter(false); }
    void refreshSingleImagePreviewShowWindowAtCenter(bool centered);
    void updateOriginalImage();
    void updateWindowFromRect(const QRectF& from, const QRectF& to, std::function<void()> completion = {});
    bool pathExists(const QString& path) const;
    Q_INVOKABLE void onStartOverMenuItem(QObject* sender = nullptr);

    // The application's activation changes.
    void applicationWillResignActive();
    void applicationDidBecomeActive();

private:
    void buildWindow();
    void setWindowLevel(int level);
    void closeWindow();
    void onWindowWillClose();

    Environment m_env;
    QVQuickPreviewWindowControllerDelegate* m_delegate = nullptr;
    QPointer<QVWindow> m_window;
    QPointer<QVView> m_contentView;
    QPointer<QVView> m_titleBarContainer;
    QPointer<QWidget> m_parentWindow;
    std::unique_ptr<QVQuickPreviewImageScreen> m_screen;
    QStringList m_imagePaths;
    qint64 m_selectedIdx = 0;
    bool m_animatesResize = false;
    bool m_hidden = true;
    // hideToRect has told the delegate already; the close that follows does not again.
    bool m_hideAnnounced = false;
    int m_level = kFloatingLevel;
    int m_tickObserver = 0;
    class QVAnimationClock* m_tickClock = nullptr;
};
