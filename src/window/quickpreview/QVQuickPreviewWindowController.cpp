/*
 * Keeps one borderless window that previews a list of photos, one at a time, each on a screen
 * newly made by the environment's factory. Showing, changing the index and replacing the list lead
 * to the same refresh, which measures the selected photo, swaps the screen and animates the window
 * to the fitted frame. The frame animation runs on the animation clock and finishes with a
 * completion: it tells the screen that the window has its frame, or closes the window after
 * hiding. If the photo is gone, the refresh closes the window and tells the delegate instead.
 */
#include "window/quickpreview/QVQuickPreviewWindowController.h"

#include "foundation/QVGeometry.h"
#include "foundation/QVLog.h"
#include "services/QVRunNoAnimationBlock.h"
#include "services/QVSCornerRadii.h"
#include "toolkit/views/QVViewVariants.h"
#include "ui/animation/QVAnimationClock.h"
#include "ui/window/QVWindow.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTitleBarHeight = 36;

// The window's rounded content: the screen fills it, the title bar lies over its top.
class QuickPreviewContentView : public QVRoundedView {
public:
    using QVRoundedView::QVRoundedView;
    QVView* screenContainer = nullptr;
    QVView* titleBarContainer = nullptr;

    // Both containers are placed on a frame change and on a layout pass; the title bar keeps its
    // height while the screen takes the whole area.
    void setFrame(const QRectF& frame) override
    {
        QVRoundedView::setFrame(frame);
        place();
    }
    void layout() override
    {
        QVRoundedView::layout();
        place();
    }
    void place()
    {
        if (screenContainer)
            screenContainer->setFrame(bounds());
        if (titleBarContainer)
            titleBarContainer->setFrame(QRectF(0, 0, bounds().width(), kTitleBarHeight));
    }
};

class FillingContainer : public QVView {
public:
    using QVView::QVView;
    void setFrame(const QRectF& frame) override
    {
        QVView::setFrame(frame);
        for (QVLayerView* child : subviews())
            child->setFrame(bounds());
    }
};

// Slow at both ends, for t from 0 to 1: 0.25 gives 0.125, 0.5 gives 0.5 and 0.75 gives 0.875.
double easeInOut(double t)
{
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}

QRectF interpolate(const QRectF& a, const QRectF& b, double t)
{
    return QRectF(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t, a.width() + (b.width() - a.width()) * t,
                  a.height() + (b.height() - a.height()) * t);
}

} // namespace

QVQuickPreviewWindowController::QVQuickPreviewWindowController(Environment environment, QObject* parent)
    : QObject(parent), m_env(std::move(environment))
{
    // Filled in here so that pathExists() can call it without a check; the size reader and the
    // screen factory may stay empty and are tested where they are used.
    if (!m_env.pathExists)
        m_env.pathExists = [](const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); };
    buildWindow();
    // Without a GUI application there are no activation changes to follow. States other than
    // active all count as resigning.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                applicationDidBecomeActive();
            else
                applicationWillResignActive();
        });
    }
}

QVQuickPreviewWindowController::~QVQuickPreviewWindowController()
{
    if (m_tickObserver && m_tickClock)
        m_tickClock->removeTickObserver(m_tickObserver);
    if (m_screen && m_screen->view())
        m_screen->view()->removeFromSuperview();
    m_screen.reset();
    delete m_window.data();
}

void QVQuickPreviewWindowController::buildWindow()
{
    m_window = new QVWindow();
    m_window->setObjectName(QStringLiteral("QVQuickPreviewWindowController"));
    m_window->setWindowTitle(QString());
    m_window->setBackgroundColor(Qt::transparent);
    auto* content = QVMakeView<QuickPreviewContentView>();
    QVRoundParams round;
    round.corners = 15;
    round.radii = QVSMakeCornerRadii(6, 6, 30, 6);
    content->setRoundParams(round);
    content->setBackgroundColor(QColor(20, 22, 25));
    content->screenContainer = QVMakeView<FillingContainer>();
    content->titleBarContainer = QVMakeView<FillingContainer>();
    content->addSubview(content->screenContainer);
    content->addSubview(content->titleBarContainer);
    // Only the inner container is kept as the content view: screens are added to it, so they stay
    // under the title bar.
    m_contentView = content->screenContainer;
    m_titleBarContainer = content->titleBarContainer;
    m_window->setContentView(content);
    setWindowLevel(kFloatingLevel);
    connect(m_window, &QVWindow::willClose, this, &QVQuickPreviewWindowController::onWindowWillClose);
    m_hidden = true;
}

bool QVQuickPreviewWindowController::isVisible() const
{
    return m_window && m_window->isVisible();
}

void QVQuickPreviewWindowController::setWindowLevel(int level)
{
    // The level is stored even when the window is gone. The window itself knows just two cases, on
    // top for the floating level and normal otherwise.
    m_level = level;
    if (!m_window)
        return;
    const bool wasVisible = m_window->isVisible();
    m_window->setWindowFlag(Qt::WindowStaysOnTopHint, level == kFloatingLevel);
    // Changing the flags hides a shown window.
    if (wasVisible) {
        m_window->show();
        m_window->raise();
    }
}

void QVQuickPreviewWindowController::setSelectedIdx(qint64 index)
{
    // Dropped while the frame animates. Otherwise the index wraps round: with 5 photos, 5 becomes
    // 0 and -1 becomes 4. An empty list can leave -1 here, which selectedPath() answers with an
    // empty path.
    if (m_animatesResize || index == m_selectedIdx)
        return;
    const qint64 count = m_imagePaths.size();
    if (index < 0)
        index = count - 1;
    else if (index >= count)
        index = 0;
    m_selectedIdx = index;
    refreshSingleImagePreview();
}

QString QVQuickPreviewWindowController::selectedPath() const
{
    return m_selectedIdx >= 0 && m_selectedIdx < m_imagePaths.size() ? m_imagePaths.at(m_selectedIdx) : QString();
}

void QVQuickPreviewWindowController::changeImagePaths(const QStringList& paths)
{
    // This compares the shared data, not the contents: an equal list that was built separately
    // still restarts at its first photo.
    if (paths.isSharedWith(m_imagePaths))
        return;
    m_imagePaths = paths;
    m_selectedIdx = 0;
    refreshSingleImagePreview();
}

void QVQuickPreviewWindowController::changeImagePaths(const QStringList& paths, qint64 index)
{
    // Unlike setSelectedIdx(), this also works during a resize, and an index out of range goes to
    // 0 instead of wrapping: -1 in a list of 5 gives 0, not 4.
    m_imagePaths = paths;
    m_selectedIdx = index >= 0 && index < paths.size() ? index : 0;
    refreshSingleImagePreview();
}

void QVQuickPreviewWindowController::showFromRect(const QRectF& rect, QWidget* appWindow)
{
    // Set before the refresh, which does nothing without a parent window.
    m_parentWindow = appWindow;
    if (m_delegate)
        m_delegate->quickPreviewWillShow(this);
    if (m_animatesResize)
        return;
    m_hideAnnounced = false;
    QVLogDebug("quick preview shows %lld photo(s)", qlonglong(m_imagePaths.size()));
    // The refresh takes the window's current frame as the start of its animation, so placing it on
    // the cell first makes it grow from there.
    m_window->setFrame(rect);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_hidden = false;
    refreshSingleImagePreviewShowWindowAtCenter(true);
}

void QVQuickPreviewWindowController::hideToRect(const QRectF& rect)
{
    if (m_screen)
        m_screen->prepareWindowClose();
    if (m_delegate)
        m_delegate->quickPreviewWillHide(this);
    QVLogDebug("quick preview hides");
    // The delegate has just been told, so onWindowWillClose() must not repeat it when the shrunken
    // window closes.
    m_hideAnnounced = true;
    // Set before the shrinking starts, so that activation changes during it leave the window level
    // alone.
    m_hidden = true;
    // The window shrinks into the cell first and closes when it is there.
    QPointer<QVQuickPreviewWindowController> self(this);
    updateWindowFromRect(m_window->frame(), rect, [self] {
        if (self)
            self->closeWindow();
    });
}

void QVQuickPreviewWindowController::closeWindow()
{
    if (m_window && m_window->isVisible())
        m_window->close();
    m_hidden = true;
}

void QVQuickPreviewWindowController::onWindowWillClose()
{
    // A close that did not come through hideToRect() is announced here. The flag is then cleared
    // for the next showing.
    if (!m_hideAnnounced && m_delegate)
        m_delegate->quickPreviewWillHide(this);
    m_hideAnnounced = false;
    m_hidden = true;
}

bool QVQuickPreviewWindowController::pathExists(const QString& path) const
{
    return m_env.pathExists(path);
}

QSizeF QVQuickPreviewWindowController::selectedImageSize() const
{
    // An empty size stands for no selection, no size reader or an unreadable file; the refresh
    // closes the window on it.
    const QString path = selectedPath();
    if (path.isEmpty() || !m_env.imageSize)
        return QSizeF();
    const QSizeF size = m_env.imageSize(path);
    if (size.isEmpty())
        return QSizeF();
    return scaleToFitRoundingUp(size, QSizeF(2000, 2000));
}

QRectF QVQuickPreviewWindowController::windowFrameForImageSize(const QSizeF& size, bool centered) const
{
    // For a parent of 1000 by 700 the box is 800 by 700, so a square photo meets the height first.
    // Without a parent or a size the result is an empty rectangle.
    const QRectF parent = m_parentWindow ? QRectF(m_parentWindow->frameGeometry()) : QRectF();
    if (size.isEmpty() || parent.isEmpty())
        return QRectF();
    // Both fits at once: a nearly square photo is held by the height too.
    const QSizeF fitted = scaleToFitRoundingUp(size, QSizeF(parent.width() * 0.8, parent.height()));
    const QPointF origin = centered ? NSPointOriginForSizeWithinRect(fitted, parent)
                                    : NSPointOriginKeepingOldCenterForSize(fitted, m_window->frame());
    return QRectF(origin, fitted);
}

void QVQuickPreviewWindowController::refreshSingleImagePreviewShowWindowAtCenter(bool centered)
{
    // Before the first showing there is no parent window, so a list or index set early is only
    // stored.
    if (!m_parentWindow)
        return;
    const QSizeF size = selectedImageSize();
    // A photo that reads as zero is as gone as a missing file: no frame to fit.
    if (m_imagePaths.isEmpty() || !pathExists(selectedPath()) || size.isEmpty()) {
        // Cleared so that closing a visible window still announces the hiding; the notice about
        // the removed file follows it.
        m_hideAnnounced = false;
        closeWindow();
        if (m_delegate)
            m_delegate->quickPreviewClosingCausedByRemovedFile(this);
        return;
    }
    const QRectF target = windowFrameForImageSize(size, centered);
    if (m_screen) {
        m_screen->cancelStateTransition();
        if (QVLayerView* old = m_screen->view())
            old->removeFromSuperview();
        m_screen.reset();
    }
    if (m_env.makeScreen)
        m_screen = m_env.makeScreen();
    if (m_screen) {
        // Set before updateOriginalImage() below hands over the photo, so the state change that
        // causes already waits for the window's frame.
        m_screen->setWaitsForWindowLayout(true);
        if (QVLayerView* view = m_screen->view()) {
            m_contentView->addSubview(view);
            view->setFrame(m_contentView->bounds());
        }
    }
    // Kept for comparison: a newer refresh may replace the screen during the animation, and the
    // pointer is used only once it matches the current one.
    QVQuickPreviewImageScreen* screen = m_screen.get();
    QPointer<QVQuickPreviewWindowController> self(this);
    updateWindowFromRect(m_window->frame(), target, [self, screen] {
        if (!self || self->m_screen.get() != screen || !screen)
            return;
        if (screen->onWindowDidLayout)
            screen->onWindowDidLayout();
        screen->setWaitsForWindowLayout(false);
    });
    // The animation has only been started at this point, so the photo loads while the window is
    // still moving.
    QVRunNoAnimationBlock([this] { updateOriginalImage(); });
}

void QVQuickPreviewWindowController::updateOriginalImage()
{
    const QString path = selectedPath();
    m_window->setWindowTitle(QFileInfo(path).fileName());
    if (m_screen)
        m_screen->showProcessedImageWithPath(path);
}

void QVQuickPreviewWindowController::updateWindowFromRect(const QRectF& from, const QRectF& to,
                                                         std::function<void()> completion)
{
    // One frame animation runs at a time. Starting another removes the running one together with
    // its completion.
    if (m_tickObserver && m_tickClock)
        m_tickClock->removeTickObserver(m_tickObserver);
    QVAnimationClock& clock = QVAnimationClock::current();
    m_tickClock = &clock;
    m_window->setFrame(from);
    m_animatesResize = true;
    const double start = clock.now();
    QPointer<QVQuickPreviewWindowController> self(this);
    m_tickObserver = clock.addTickObserver([self, from, to, start, completion](double now) {
        if (!self)
            return;
        // At 0.0625 s of the 0.25 s duration t is 0.25, eased to 0.125: a width going from 100 to
        // 900 is then 200. The clamp makes a late tick end on the target.
        const double t = std::clamp((now - start) / kResizeDuration, 0.0, 1.0);
        if (self->m_window)
            self->m_window->setFrame(interpolate(from, to, easeInOut(t)));
        if (t < 1)
            return;
        // Removing the observer drops this lambda: keep what runs after it.
        const std::function<void()> done = completion;
        // These are copied out before the observer goes. The observer and the resize flag are
        // cleared before the completion runs, so that it can change the index or start another
        // animation.
        QVAnimationClock* tickClock = self->m_tickClock;
        const int id = self->m_tickObserver;
        self->m_tickObserver = 0;
        self->m_animatesResize = false;
        if (tickClock)
            tickClock->removeTickObserver(id);
        if (done)
            done();
    });
}

void QVQuickPreviewWindowController::onStartOverMenuItem(QObject*)
{
    if (m_delegate)
        m_delegate->quickPreviewClickStartOverMenuItem(this);
}

void QVQuickPreviewWindowController::applicationWillResignActive()
{
    // A hidden or shrinking window keeps its level; changing it would show a still visible window
    // again.
    if (m_hidden)
        return;
    setWindowLevel(kNormalLevel);
    m_window->raise();
}

void QVQuickPreviewWindowController::applicationDidBecomeActive()
{
    if (m_hidden)
        return;
    setWindowLevel(kFloatingLevel);
}
