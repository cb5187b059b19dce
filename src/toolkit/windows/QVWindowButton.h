#pragma once

#include "foundation/QVObserverToken.h"
#include "ui/controls/QVAbstractButton.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QVWindow;

// A rollover group of window buttons: while the mouse is over any of them,
// all show their rollover images. Groups live for the whole process.
class QVWindowButtonGroup : public QObject {
    Q_OBJECT
public:
    // The group of that identifier (no identifier: the default group), made on first use.
    static QVWindowButtonGroup* groupWithIdentifier(const QString& identifier);
    static QString defaultIdentifier() { return QStringLiteral("com.vantorel.defaultWindowButtonGroup"); }
    static QString didUpdateRolloverStateNotification()
    {
        return QStringLiteral("QVWindowButtonGroupDidUpdateRolloverStateNotification");
    }

    QString identifier() const { return m_identifier; }
    qint64 numberOfCaptures() const { return m_captures; }
    // Ignored when negative or unchanged; otherwise posts the group notification.
    void setNumberOfCaptures(qint64 count);
    void didCaptureMousePointer() { setNumberOfCaptures(m_captures + 1); }
    void didReleaseMousePointer() { setNumberOfCaptures(m_captures - 1); }
    bool shouldDisplayRollOver() const { return m_captures > 0; }
    void resetMouseCaptures() { setNumberOfCaptures(0); }

private:
    explicit QVWindowButtonGroup(const QString& identifier) : m_identifier(identifier) {}
    QString m_identifier;
    qint64 m_captures = 0;
};

// A title-bar button (close, minimise, ...) drawn from bundle images chosen by
// the group's rollover, the button's enabled state and the window's key state.
class QVWindowButton : public QVAbstractButton {
    Q_OBJECT
public:
    enum class ImageKind { None, Active, ActiveNotKeyWindow, Inactive, Rollover };

    static QVWindowButton* windowButtonWithSize(const QSizeF& size, const QString& groupIdentifier);
    QVWindowButton(const QSizeF& size, const QString& groupIdentifier);
    ~QVWindowButton() override;

    void commonInit() override;
    void awakeFromNib();

    QString groupIdentifier() const { return m_groupIdentifier; }
    QVWindowButtonGroup* group() const { return QVWindowButtonGroup::groupWithIdentifier(m_groupIdentifier); }

    void setActiveImageName(const QString& name);
    void setActiveNotKeyWindowImageName(const QString& name);
    void setInactiveImageName(const QString& name);
    void setRolloverImageName(const QString& name);
    void setPressedImageName(const QString& name);
    QImage activeImage() const { return m_active; }
    QImage activeNotKeyWindowImage() const { return m_notKey; }
    QImage inactiveImage() const { return m_inactive; }
    QImage rolloverImage() const { return m_rollover; }
    QImage pressedImage() const { return alternateImage(); }
    void setPressedImage(const QImage& image) { setAlternateImage(image); }

    // Which image shows for a state, in the order the button decides.
    static ImageKind imageFor(bool groupShowsRollover, bool enabled, bool windowIsKey);
    ImageKind shownImage() const { return m_shown; }

    void setEnabled(bool enabled) override;
    bool becomeFirstResponder() { return false; }
    // Sends the action at once, without press tracking.
    void mouseDown(QGraphicsSceneMouseEvent* event) override;
    void mouseUp(QGraphicsSceneMouseEvent* event) override { event->accept(); }
    // The pointer's stay over the button counts once in the group. A button
    // that leaves its window or is destroyed with the pointer over it (a click
    // on close) gives its count back, since its exit will never come.
    void mouseEntered(QGraphicsSceneHoverEvent* event) override;
    void mouseExited(QGraphicsSceneHoverEvent* event) override;
    void viewWillMoveToWindow(QVWindow* window) override;
    void viewDidMoveToWindow() override;

    // The mouse counts as over the button 4 points around it, too.
    QRectF boundingRect() const override { return bounds().adjusted(-4, -4, 4, 4); }
    QPainterPath shape() const override;

    void updateRollOverImage();
    void updateImage();
    void updateActiveImage();

private:
    void show(ImageKind kind);
    void windowDidChangeFocus() { updateImage(); }
    void releaseCapture();

    QString m_groupIdentifier;
    QString m_activeName, m_notKeyName, m_inactiveName, m_rolloverName, m_pressedName;
    QImage m_active, m_notKey, m_inactive, m_rollover;
    ImageKind m_shown = ImageKind::None;
    bool m_capturing = false; // this button's stay counts in the group
    QVObserverToken m_groupToken;
    QList<QMetaObject::Connection> m_windowConnections;
};
