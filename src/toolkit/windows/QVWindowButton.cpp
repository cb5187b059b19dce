/*
 * Draws title-bar buttons that react to the mouse as a group. A button entering or leaving hover
 * changes its group's capture count; the group posts a notification, and each button observing
 * that group then picks its image again. Window signals feed the same state: focus changes choose
 * a new image, while closing, miniaturizing and full screen give up captures. m_capturing records
 * whether this button's stay is in the count, so each stay is taken back at most once.
 */
#include "toolkit/windows/QVWindowButton.h"

#include "foundation/QVNotificationCenter.h"
#include "toolkit/images/QVImageNamed.h"
#include "ui/window/QVWindow.h"

#include <QHash>

QVWindowButtonGroup* QVWindowButtonGroup::groupWithIdentifier(const QString& identifier)
{
    static auto* registry = new QHash<QString, QVWindowButtonGroup*>; // never emptied
    // An empty identifier and the default one written out lead to the same group.
    const QString key = identifier.isEmpty() ? defaultIdentifier() : identifier;
    // The lookup inserts a null entry for a new key, and the reference lets the assignment below
    // fill that entry.
    QVWindowButtonGroup*& group = (*registry)[key];
    if (!group)
        group = new QVWindowButtonGroup(key);
    return group;
}

void QVWindowButtonGroup::setNumberOfCaptures(qint64 count)
{
    // A surplus release at 0 would give -1 and is dropped here, so the count never goes below
    // zero. With two buttons hovered the count is 2, and the first exit leaves 1, which keeps the
    // rollover showing.
    if (count < 0 || count == m_captures)
        return;
    // Stored before posting, since observers read the count back from the group.
    m_captures = count;
    QVNotificationCenter::defaultCenter().post(didUpdateRolloverStateNotification(),
                                               QVariant::fromValue(static_cast<QObject*>(this)));
}

QVWindowButton* QVWindowButton::windowButtonWithSize(const QSizeF& size, const QString& groupIdentifier)
{
    auto* button = new QVWindowButton(size, groupIdentifier);
    // commonInit() is virtual, so it runs on the finished object and not in the constructor.
    button->commonInit();
    return button;
}

QVWindowButton::QVWindowButton(const QSizeF& size, const QString& groupIdentifier)
    : m_groupIdentifier(groupIdentifier)
{
    setFrame(QRectF(QPointF(0, 0), size));
}

QVWindowButton::~QVWindowButton()
{
    // The order matters: window signals and the group observer are cut off first, because giving
    // the capture back posts a notification that would otherwise reach a half-destroyed button.
    for (const auto& c : m_windowConnections)
        QObject::disconnect(c);
    m_groupToken.reset(); // no rollover update of a button going away
    releaseCapture();
}

void QVWindowButton::releaseCapture()
{
    if (!m_capturing)
        return;
    // Cleared before the group is told, so a nested call during the notification cannot release
    // the same stay again.
    m_capturing = false;
    group()->didReleaseMousePointer();
}

void QVWindowButton::awakeFromNib()
{
    commonInit();
}

void QVWindowButton::commonInit()
{
    QVAbstractButton::commonInit();
    setTitle(QString());
    // Images load from whatever names are set by now; names given later load through their
    // setters.
    setPressedImage(QVImageNamed(m_pressedName));
    m_rollover = QVImageNamed(m_rolloverName);
    m_inactive = QVImageNamed(m_inactiveName);
    m_notKey = QVImageNamed(m_notKeyName);
    m_active = QVImageNamed(m_activeName);
    QVWindowButtonGroup* g = group(); // the group at this moment
    // The sender must be wrapped as a QObject pointer, just as setNumberOfCaptures() wraps it, so
    // that the two variants hold the same type.
    m_groupToken = QVNotificationCenter::defaultCenter().addObserver(
        QVWindowButtonGroup::didUpdateRolloverStateNotification(), QVariant::fromValue(static_cast<QObject*>(g)),
        this, [this](const QVNotification&) {
            // A reset of the group also ends this button's stay.
            if (group()->numberOfCaptures() == 0)
                m_capturing = false;
            updateRollOverImage();
        });
    QVShadow shadow;
    shadow.color = QColor(0, 0, 0, 64);
    shadow.opacity = 1;
    shadow.blurRadius = 2;
    shadow.offset = QPointF(0, -1); // (0, 1) in bottom-left coordinates
    setShadow(shadow);
    setTracksMouseHover(true);
}

namespace {
// QString treats null and empty as equal, so the null check tells them apart: going from no name
// to "" counts as a change and reloads the image.
bool differs(const QString& a, const QString& b) { return a != b || a.isNull() != b.isNull(); }
} // namespace

void QVWindowButton::setActiveImageName(const QString& name)
{
    if (differs(name, m_activeName))
        m_activeName = name, m_active = QVImageNamed(name);
}
void QVWindowButton::setActiveNotKeyWindowImageName(const QString& name)
{
    if (differs(name, m_notKeyName))
        m_notKeyName = name, m_notKey = QVImageNamed(name);
}
void QVWindowButton::setInactiveImageName(const QString& name)
{
    if (differs(name, m_inactiveName))
        m_inactiveName = name, m_inactive = QVImageNamed(name);
}
void QVWindowButton::setRolloverImageName(const QString& name)
{
    if (differs(name, m_rolloverName))
        m_rolloverName = name, m_rollover = QVImageNamed(name);
}
void QVWindowButton::setPressedImageName(const QString& name)
{
    if (differs(name, m_pressedName))
        m_pressedName = name, setPressedImage(QVImageNamed(name));
}

// Follows the same order as updateRollOverImage(), updateImage() and updateActiveImage() in turn,
// so a change to one must be made in the other. A disabled button in a hovered group gets Inactive
// in a key window and ActiveNotKeyWindow in any other.
QVWindowButton::ImageKind QVWindowButton::imageFor(bool groupShowsRollover, bool enabled, bool windowIsKey)
{
    if (groupShowsRollover && enabled)
        return ImageKind::Rollover;
    if (!windowIsKey)
        return ImageKind::ActiveNotKeyWindow;
    return enabled ? ImageKind::Active : ImageKind::Inactive;
}

void QVWindowButton::show(ImageKind kind)
{
    m_shown = kind;
    switch (kind) {
    case ImageKind::Active:
        setImage(m_active);
        break;
    case ImageKind::ActiveNotKeyWindow:
        setImage(m_notKey);
        break;
    case ImageKind::Inactive:
        setImage(m_inactive);
        break;
    case ImageKind::Rollover:
        setImage(m_rollover);
        break;
    case ImageKind::None:
        setImage(QImage());
        break;
    }
}

void QVWindowButton::setEnabled(bool enabled)
{
    QVAbstractButton::setEnabled(enabled);
    updateActiveImage();
}

void QVWindowButton::mouseDown(QGraphicsSceneMouseEvent* event)
{
    // Accepted before the click, and nothing touches the button afterwards, since its action may
    // close the window and take the button with it.
    event->accept();
    performClick();
}

void QVWindowButton::mouseEntered(QGraphicsSceneHoverEvent* event)
{
    QVAbstractButton::mouseEntered(event);
    // A second enter without an exit must not count twice, as only one release would follow. The
    // flag is set before the group posts, so it already holds when observers run.
    if (!m_capturing) {
        m_capturing = true;
        group()->didCaptureMousePointer();
    }
    updateRollOverImage();
}

void QVWindowButton::mouseExited(QGraphicsSceneHoverEvent* event)
{
    QVAbstractButton::mouseExited(event);
    // The image is chosen after the release: it stays on rollover if another button of the group
    // is still hovered, and otherwise follows the window's key state.
    releaseCapture();
    updateRollOverImage();
}

void QVWindowButton::viewWillMoveToWindow(QVWindow* newWindow)
{
    QVAbstractButton::viewWillMoveToWindow(newWindow);
    // Done while the old window is being left, so its hover does not carry over to the new one;
    // the old window's signals are then dropped, or a moved button would answer to both windows.
    releaseCapture();
    for (const auto& c : m_windowConnections)
        QObject::disconnect(c);
    m_windowConnections.clear();
    if (!newWindow)
        return;
    m_windowConnections << QObject::connect(newWindow, &QVWindow::didBecomeKey, this, [this] { windowDidChangeFocus(); })
                        << QObject::connect(newWindow, &QVWindow::didResignKey, this, [this] { windowDidChangeFocus(); })
                        << QObject::connect(newWindow, &QVWindow::willClose, this,
                                            [this] {
                                                releaseCapture();
                                                updateRollOverImage();
                                            })
                        << QObject::connect(newWindow, &QVWindow::didMiniaturize, this,
                                            [this] { group()->resetMouseCaptures(); })
                        << QObject::connect(newWindow, &QVWindow::willEnterFullScreen, this,
                                            [this] {
                                                group()->resetMouseCaptures();
                                                setHidden(true);
                                            })
                        << QObject::connect(newWindow, &QVWindow::willExitFullScreen, this, [this] {
                               group()->resetMouseCaptures();
                               setHidden(false);
                           });
}

void QVWindowButton::viewDidMoveToWindow()
{
    QVAbstractButton::viewDidMoveToWindow();
    // Without a window there is no key state to draw for, so the last image is kept.
    if (window())
        updateImage();
}

QPainterPath QVWindowButton::shape() const
{
    QPainterPath path;
    // Covers the margin around the button too: one of 14 by 16 reacts over 22 by 24. The corners
    // count as well, whatever the image looks like.
    path.addRect(boundingRect());
    return path;
}

void QVWindowButton::updateRollOverImage()
{
    // A disabled button never shows rollover, even while its group does.
    if (group()->shouldDisplayRollOver() && isEnabled())
        show(ImageKind::Rollover);
    else
        updateImage();
}

void QVWindowButton::updateImage()
{
    if (window() && window()->isKeyWindow())
        updateActiveImage();
    else
        show(ImageKind::ActiveNotKeyWindow);
}

void QVWindowButton::updateActiveImage()
{
    show(isEnabled() ? ImageKind::Active : ImageKind::Inactive);
}
