#pragma once

#include <QAction>
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QVariant>

// A menu item with the fields the menus are built from: a tag, an action
// name sent to a target (or, without target, to the default responder), a key
// equivalent with its modifier mask, a represented object, an on/off state
// and a hidden flag. Titles pass through the localization service.
//
// The key equivalent is a character; an upper-case letter implies Shift. The
// Command modifier is Ctrl here. Main thread only.
class QVMenuItem : public QAction {
    Q_OBJECT
public:
    static constexpr int kCommandModifier = 0x100000;
    static constexpr int kShiftModifier = 0x20000;

    // Localizes title with the comment "LocalizedMenuItem".
    QVMenuItem(const QString& title, const QByteArray& action, const QString& keyEquivalent,
               QObject* parent = nullptr);
    // An item whose title is shown as given (already localized by the caller).
    static QVMenuItem* plainItem(const QString& title, const QByteArray& action, QObject* parent = nullptr);
    static QVMenuItem* separatorItem(QObject* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const { return text(); }

    int tag() const;
    void setTag(int tag);
    QByteArray actionName() const { return m_action; }
    void setActionName(const QByteArray& action) { m_action = action; }
    QObject* target() const { return m_target; }
    void setTarget(QObject* target) { m_target = target; }
    QString keyEquivalent() const { return m_key; }
    void setKeyEquivalent(const QString& key);
    int keyEquivalentModifierMask() const { return m_modifiers; }
    void setKeyEquivalentModifierMask(int mask);
    QVariant representedObject() const { return m_represented; }
    void setRepresentedObject(const QVariant& object) { m_represented = object; }
    bool state() const { return isChecked(); }
    void setState(bool on);
    bool isHidden() const { return !isVisible(); }
    void setHidden(bool hidden) { setVisible(!hidden); }
    // While off, validation leaves the enabled state alone.
    bool autoenables() const { return m_autoenables; }
    void setAutoenables(bool on) { m_autoenables = on; }

    // The shortcut the key equivalent and mask give (empty without a key).
    static QKeySequence shortcutFor(const QString& key, int modifierMask);

private:
    void updateShortcut();
    void send();

    QByteArray m_action;
    QPointer<QObject> m_target;
    QString m_key;
    int m_modifiers = 0;
    QVariant m_represented;
    bool m_autoenables = true;
};

// The tag of any action in the menus (items made elsewhere and the actions of
// submenus carry it as a property); 0 when none was set.
int QVMenuItemTag(const QAction* action);
void QVSetMenuItemTag(QAction* action, int tag);
