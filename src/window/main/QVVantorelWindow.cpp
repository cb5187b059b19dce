/*
 * Turns a size mode or a photo's size into a frame, resize limits, an aspect ratio and visible
 * chrome. Callers set the mode and then ask for the size; QVWindowSizing does the arithmetic and
 * applySizes puts the result in force, at once or through a delayed animation. The waiting frame,
 * the tick observer that will apply it and the running animator are shared state, and an immediate
 * change clears all three so that nothing older lands on top of it. m_settingFrame marks the
 * window's own resizes, which resizeEvent leaves uncorrected.
 */
#include "window/main/QVVantorelWindow.h"

#include "window/main/QVVantorelWindowAnimator.h"
#include "window/main/QVWindowSizing.h"
#include "window/topbar/QVVantorelTopBarView.h"

#include "services/QVSPluginModeManager.h"
#include "toolkit/theme/QVUIStyle.h"
#include "toolkit/views/QVViewVariants.h"
#include "toolkit/windows/QVWindowController.h"
#include "ui/animation/QVAnimationClock.h"
#include "ui/layout/QVLayoutHelpers.h"

#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

namespace {

std::function<bool()>& pluginModeProbe()
{
    static std::function<bool()> probe = [] { return QVSPluginModeManager::sharedManager().isPluginMode(); };
    return probe;
}

// Falls back to the primary screen when the window has none. With no screen at all the three
// rectangles stay empty and are handed to the sizing functions like that.
QVWindowScreenGeometry systemGeometry(const QVVantorelWindow& window)
{
    QVWindowScreenGeometry g;
    QScreen* screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        g.frame = screen->geometry();
        g.visibleFrame = screen->availableGeometry();
    }
    if (QScreen* main = QGuiApplication::primaryScreen())
        g.mainFrame = main->geometry();
    return g;
}

// The root fills the window; its three layers are placed by frame.
class QVVantorelContentView : public QVRoundedView {
public:
    std::function<void()> onLayout;
    void layout() override
    {
        QVRoundedView::layout();
        if (onLayout)
            onLayout();
    }
};

} // namespace

void QVVantorelWindow::setPluginModeProbe(std::function<bool()> probe)
{
    // An empty function brings the default back; stored as it is, it would throw
    // std::bad_function_call at the next button update.
    pluginModeProbe() = probe ? std::move(probe)
                              : std::function<bool()>([] { return QVSPluginModeManager::sharedManager().isPluginMode(); });
}

QVVantorelWindow::QVVantorelWindow(QWidget* parent) : QVWindow(parent)
{
    auto* root = QVMakeView<QVVantorelContentView>();
    m_rounded = root;
    m_vcContainer = QVMakeView<QVView>();
    m_titlebarContainer = QVMakeView<QVView>();
    m_titlebarContainer->setZPosition(100);
    m_titlebarContainer->setMouseDownCanMoveWindow(true);
    root->addSubview(m_vcContainer);
    root->addSubview(m_titlebarContainer);
    // Set after both containers exist, because layoutChrome uses them without a null check.
    root->onLayout = [this] { layoutChrome(); };
    setContentView(root);
    setBackgroundColor(QVUIStyle::themeBGColor());

    // The platform window's own set-up.
    m_userInteractionEnabled = true;
    m_defaultSizeScale = QVWindowSizing::kDefaultSizeScale;
    updateScreenSizeWithMode(QVExportViewMode_Open, false);
    updateRoundedCorners(QVExportViewMode_Open);
    updateTitleBarVisibility(QVExportViewMode_Open);
}

QVVantorelWindow::~QVVantorelWindow()
{
    // The observer's callback holds a plain this, so it must leave the clock before the window
    // goes. An id of 0 stands for no observer.
    if (m_delayObserver)
        QVAnimationClock::current().removeTickObserver(m_delayObserver);
}

QVWindowScreenGeometry QVVantorelWindow::screenGeometry() const
{
    return m_screenProvider ? m_screenProvider(*this) : systemGeometry(*this);
}

void QVVantorelWindow::layoutChrome()
{
    const QRectF b = m_rounded->bounds();
    m_vcContainer->setFrame(b);
    m_titlebarContainer->setFrame(QRectF(0, 0, b.width(), kTitleBarHeight));
    if (m_titleBar)
        m_titleBar->setFrame(m_titlebarContainer->bounds());
    if (m_dragView)
        m_dragView->setFrame(b);
}

void QVVantorelWindow::setDragView(QVLayerView* view)
{
    // Without this return, setting the same view again would send it to deleteLater while it is
    // still in use.
    if (view == m_dragView)
        return;
    if (m_dragView) {
        m_dragView->removeFromSuperview();
        m_dragView->deleteLater();
    }
    m_dragView = view;
    if (view) {
        view->setZPosition(200);
        m_rounded->addSubview(view);
    }
    m_rounded->setNeedsLayout();
}

// The old bar is taken out of the strip but not deleted, since the window does not own it. The new
// one gets its frame at once, without waiting for the next layout.
void QVVantorelWindow::setTitleBarView(QVVantorelTopBarView* bar)
{
    if (bar == m_titleBar)
        return;
    if (m_titleBar)
        m_titleBar->removeFromSuperview();
    m_titleBar = bar;
    if (bar) {
        m_titlebarContainer->addSubview(bar);
        bar->setFrame(m_titlebarContainer->bounds());
    }
    m_titlebarContainer->setZPosition(100);
}

void QVVantorelWindow::setUserInteractionEnabled(bool enabled)
{
    m_userInteractionEnabled = enabled;
    if (m_titleBar)
        m_titleBar->setUserInteractionEnabled(enabled);
    m_rounded->setUserInteractionEnabled(enabled);
}

// Changes the mode without touching the frame; the size follows when one of the update methods
// runs. Setting the current mode again emits nothing.
void QVVantorelWindow::setSizeMode(qint64 mode)
{
    if (mode == m_sizeMode)
        return;
    m_sizeMode = mode;
    // Must follow the assignment, as isMovableByWindowBackground reads m_sizeMode.
    setMovable(isMovableByWindowBackground());
    emit sizeModeChanged(mode);
}

// ---- sizing ------------------------------------------------------------------------

QSizeF QVVantorelWindow::galleryWindowMinSize() const
{
    return QVWindowSizing::galleryWindowMinSize(screenGeometry().visibleFrame, kTitleBarHeight);
}

QSizeF QVVantorelWindow::galleryWindowMaxSize() const
{
    return QVWindowSizing::galleryWindowMaxSize(screenGeometry().mainFrame);
}

QPointF QVVantorelWindow::centerPointForWindowWithSize(const QSizeF& size) const
{
    return QVWindowSizing::centerPointForWindowWithSize(screenGeometry().visibleFrame, size);
}

QSizeF QVVantorelWindow::windowSizeForMode(qint64 mode) const
{
    switch (mode) {
    case QVExportViewMode_Open:
        return QVWindowSizing::kOpenWindowSize;
    case QVExportViewMode_MultipleView:
        return galleryWindowMinSize();
    default:
        return {};
    }
}

void QVVantorelWindow::updateWithCurrentSizeMode(bool animated, std::optional<QPointF> position)
{
    updateScreenSizeWithMode(m_sizeMode, animated, position);
    updateRoundedCorners(m_sizeMode);
    updateImportMoreButtonVisibility(m_sizeMode);
    updateTitleBarVisibility(m_sizeMode);
}

void QVVantorelWindow::changeSizeMode(qint64 mode, bool animated, std::optional<QPointF> position)
{
    setSizeMode(mode);
    updateWithCurrentSizeMode(animated, position);
}

// Open and single set minimum, maximum and size to one value, so a user resize has no room and
// zoom() finds nothing larger. The gallery opens at its minimum and may grow. An unknown mode
// returns before anything is changed.
void QVVantorelWindow::updateScreenSizeWithMode(qint64 mode, bool animated, std::optional<QPointF> position)
{
    QSizeF minimum, maximum, size;
    switch (mode) {
    case QVExportViewMode_Open:
        minimum = maximum = size = QVWindowSizing::kOpenWindowSize;
        break;
    case QVExportViewMode_SingleView:
        minimum = maximum = size = QVWindowSizing::kExportSingleModeSize;
        break;
    case QVExportViewMode_MultipleView:
        minimum = galleryWindowMinSize();
        // The minimum comes from the window's screen and the maximum from the primary one, so they
        // can cross. A maximum of 1000 x 700 with a minimum of 1200 x 650 becomes 1200 x 700.
        maximum = galleryWindowMaxSize().expandedTo(minimum);
        size = minimum;
        break;
    default:
        return;
    }
    const QPointF origin = position ? *position : centerPointForWindowWithSize(size);
    applySizes(minimum, maximum, QRectF(origin, size), animated);
}

void QVVantorelWindow::updateWindowShapeWithCurrentModeAndAnimated(bool animated)
{
    updateScreenSizeWithMode(m_sizeMode, animated);
    updateRoundedCorners(m_sizeMode);
}

void QVVantorelWindow::updateWithContentSize(const QSizeF& imageSize, bool animated, std::optional<QPointF> position)
{
    updateRoundedCorners(m_sizeMode);
    updateImportMoreButtonVisibility(m_sizeMode);
    updateTitleBarVisibility(m_sizeMode);
    const QVWindowScreenGeometry g = screenGeometry();
    const QSizeF fit = QVWindowSizing::fitWindowSizeFromImageSize(imageSize, g.mainFrame);
    const QVWindowSizing::MinMax limits = QVWindowSizing::minMaxSize(fit, m_defaultSizeScale, imageSize);
    // The window opens at its largest allowed size, so the user can make it smaller but not
    // larger.
    const QSizeF size = limits.maximum;
    const QPointF origin = position ? *position : QVWindowSizing::centerPointForWindowWithSize(g.visibleFrame, size);
    applySizes(limits.minimum, limits.maximum, QRectF(origin, size), animated);
}

void QVVantorelWindow::updateWindowShapeWithCurrentModeAndPreferredSize(const QSizeF& imageSize, bool animated,
                                                                        std::optional<QPointF> position)
{
    updateWithContentSize(imageSize, animated, position);
    updateRoundedCorners(m_sizeMode);
}

void QVVantorelWindow::applySizes(const QSizeF& minimum, const QSizeF& maximum, const QRectF& frame, bool animated)
{
    // Rounded before the ratio is taken, so the ratio matches the pixels in use: 600.4 x 399.7
    // becomes 600 x 400 and gives 1.5, not 1.502.
    const QRectF target(frame.topLeft().toPoint(), frame.size().toSize());
    setAspectRatio(target.size());
    m_unzoomedFrame.reset();
    // The limits bound the user's resizes only; our own frame changes are free
    // of them, as the frame takes the maximum even below the minimum.
    m_minSize = minimum.boundedTo(maximum);
    m_maxSize = maximum;
    if (!animated) {
        // Whatever is still on its way is stopped first. Left alone, the waiting frame or the
        // running animator could move the window away from this frame later.
        m_pendingFrame.reset();
        if (m_delayObserver) {
            QVAnimationClock::current().removeTickObserver(m_delayObserver);
            m_delayObserver = 0;
        }
        m_animator.reset();
        m_settingFrame = true;
        setFrame(target);
        m_settingFrame = false;
        return;
    }
    // The frame animates once the caller has made its own changes.
    m_pendingFrame = target;
    QPointer<QVVantorelWindow> self(this);
    // A second call within the delay replaces both the frame and the observer, so one animation
    // starts, for the latest target.
    scheduleDelayed(kAnimatedFitDelay, [self] {
        if (!self || !self->m_pendingFrame)
            return;
        const QRectF frame = *self->m_pendingFrame;
        self->m_pendingFrame.reset();
        self->animateFrame(frame, kFrameAnimationDuration);
    });
}

void QVVantorelWindow::scheduleDelayed(double delay, std::function<void()> fn)
{
    QVAnimationClock& clock = QVAnimationClock::current();
    if (m_delayObserver)
        clock.removeTickObserver(m_delayObserver);
    const double due = clock.now() + delay;
    m_delayObserver = clock.addTickObserver([this, due, fn, &clock](double now) {
        // The small tolerance absorbs rounding. From 10.0 with a delay of 0.1 the call is due at
        // 10.1; a tick meant for that moment may read a hair less and would otherwise cost one
        // more tick.
        if (now + 1e-9 < due)
            return;
        clock.removeTickObserver(m_delayObserver);
        m_delayObserver = 0;
        fn();
    });
}

void QVVantorelWindow::setPosition(const QPointF& origin) { move(origin.toPoint()); }

// The first call grows the window and remembers its frame, the next one restores it. A maximum of
// 2000 x 1400 on a visible area of 1920 x 1050 gives 1920 x 1050, centred.
void QVVantorelWindow::zoom()
{
    m_settingFrame = true;
    if (m_unzoomedFrame) {
        setFrame(*m_unzoomedFrame);
        m_unzoomedFrame.reset();
    } else if (m_maxSize.width() > width() || m_maxSize.height() > height()) {
        m_unzoomedFrame = frame();
        const QSizeF size = m_maxSize.boundedTo(screenGeometry().visibleFrame.size());
        setFrame(QRectF(centerPointForWindowWithSize(size), size));
    }
    m_settingFrame = false;
}

void QVVantorelWindow::setWindowFrameWithFrameValue(const QRectF& frame)
{
    animateFrame(frame, kFrameAnimationDuration);
}

// With an aspect of 3:2, limits of 300 x 200 to 900 x 600 and a proposal of 600 x 500, the width
// stays 600 and the height becomes 400. An aspect without a positive width and height, or an empty
// proposal, returns the proposal unchanged.
QSize QVVantorelWindow::sizeKeepingAspect(const QSize& proposed, const QSizeF& aspect, const QSize& minimum,
                                          const QSize& maximum)
{
    if (aspect.width() <= 0 || aspect.height() <= 0 || proposed.isEmpty())
        return proposed;
    const double ratio = aspect.width() / aspect.height();
    // The width leads; the height follows, both within the limits.
    int w = std::clamp(proposed.width(), minimum.width(), std::max(minimum.width(), maximum.width()));
    int h = int(std::lround(w / ratio));
    // Where the limits have another ratio, the height takes over. At 3:2 with a minimum of 300 x
    // 300, a width of 330 gives a height of 220; that is raised to 300 and the width becomes 450.
    // The inner std::max keeps the bounds in the order std::clamp requires.
    if (h < minimum.height() || h > maximum.height()) {
        h = std::clamp(h, minimum.height(), std::max(minimum.height(), maximum.height()));
        w = std::clamp(int(std::lround(h * ratio)), minimum.width(), std::max(minimum.width(), maximum.width()));
    }
    return QSize(w, h);
}

void QVVantorelWindow::resizeEvent(QResizeEvent* event)
{
    QVWindow::resizeEvent(event);
    // A user resize keeps the proportions; our own frame changes set them.
    if (m_settingFrame || !m_aspectRatio || (m_animator && m_animator->isRunning()) || !isVisible())
        return;
    const QSize wanted =
        sizeKeepingAspect(event->size(), *m_aspectRatio, m_minSize.toSize(), m_maxSize.expandedTo(m_minSize).toSize());
    if (wanted != event->size()) {
        QPointer<QVVantorelWindow> self(this);
        // Resizing inside a resize event would nest the two, so the correction waits for the event
        // loop. By then the size may already be right, and the flag keeps the correction from
        // being corrected in turn.
        QTimer::singleShot(0, this, [self, wanted] {
            if (self && self->size() != wanted) {
                self->m_settingFrame = true;
                self->resize(wanted);
                self->m_settingFrame = false;
            }
        });
    }
}

// Replacing the animator stops the one before it, and that one's completion is not called.
// Clearing the waiting frame makes a delayed fit that is still scheduled do nothing when its tick
// comes.
void QVVantorelWindow::animateFrame(const QRectF& target, double duration,
                                    std::function<void(double, const QRectF&)> progress, std::function<void()> completion)
{
    m_pendingFrame.reset();
    m_animator = std::make_unique<QVVantorelWindowAnimator>(this);
    QPointer<QVVantorelWindow> self(this);
    m_animator->animateFrame(target, duration, std::move(progress), [self, completion] {
        if (completion)
            completion();
        // Dropped on the next turn: this runs inside the animator.
        if (self)
            QTimer::singleShot(0, self, [self] {
                // The completion may have started another animation by now; that one is running
                // and must stay.
                if (self && self->m_animator && !self->m_animator->isRunning())
                    self->m_animator.reset();
            });
    });
}

// ---- chrome ------------------------------------------------------------------------

void QVVantorelWindow::updateRoundedCorners(qint64 mode)
{
    switch (mode) {
    case QVExportViewMode_Open:
        m_radii = QVSMakeCornerRadii(6, 6, 6, 6);
        break;
    case QVExportViewMode_SingleView:
    case QVExportViewMode_MultipleView:
        m_radii = QVSMakeCornerRadii(6, 6, 30, 6);
        break;
    default:
        return;
    }
    QVUpdateWindowCornersWithRadii(this, m_radii);
    update();
}

void QVVantorelWindow::updateTitleBarVisibility(qint64 mode) { setTitleBarVisible(mode != QVExportViewMode_Open); }

void QVVantorelWindow::updateImportMoreButtonVisibility(qint64 mode)
{
    setShowImportMoreButton(mode != QVExportViewMode_Open && !pluginModeProbe()());
}

void QVVantorelWindow::updateTopControlsVisibility(qint64 mode)
{
    updateTitleBarVisibility(mode);
    updateImportMoreButtonVisibility(mode);
}

void QVVantorelWindow::setTopConstrolsVisible(bool visible)
{
    setTitleBarVisible(visible);
    setShowImportMoreButton(visible && !pluginModeProbe()());
}

void QVVantorelWindow::setTitleBarVisible(bool visible) { m_titlebarContainer->setHidden(!visible); }

bool QVVantorelWindow::isTitleBarVisible() const { return !m_titlebarContainer->isHidden(); }

// False without a bar, whatever was asked for earlier: the setters below drop a value when there
// is no bar to receive it.
bool QVVantorelWindow::isShowImportMoreButton() const { return m_titleBar && m_titleBar->showImportMoreButton(); }

void QVVantorelWindow::setShowImportMoreButton(bool show)
{
    if (m_titleBar)
        m_titleBar->setShowImportMoreButton(show);
}

void QVVantorelWindow::setImportMoreButtonEnabled(bool enabled)
{
    if (m_titleBar)
        m_titleBar->setEnableImportMoreButton(enabled);
}

QVAnimatableViews QVVantorelWindow::animatableViews()
{
    return m_titleBar ? m_titleBar->animatableViews() : QVAnimatableViews();
}
