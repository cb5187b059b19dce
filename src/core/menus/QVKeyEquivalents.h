#pragma once

#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QMap>
#include <QObject>
#include <QPointer>

#include <memory>

class QAction;
class QWidget;

// Gives a window exactly one shortcut per key equivalent of its menus. Menus
// are only consulted, never added to the window, so Qt never sees two actions
// with one key ("Ambiguous shortcut overload"). A key goes to the first of its
// items, in the order the menus were given, that validation leaves visible and
// enabled, as a menu bar would pick it. Main thread only.
class QVKeyEquivalents : public QObject {
    Q_OBJECT
public:
    // The window owns this object. Items given first win a shared key; items
    // holding a submenu stand for that submenu's items.
    QVKeyEquivalents(QWidget* window, const QList<QAction*>& items);

    // There is no global menu bar here: the menu key (F10, as desktops use it)
    // pops these top-level menus up at the window's top-left corner.
    static QKeySequence menuKey() { return QKeySequence(Qt::Key_F10); }
    void setMenuBarItems(const QList<QAction*>& topLevelItems);
    QMenu* menuBar() const { return m_menuBar.get(); }

    // The keys the window answers, each with the items that may take it.
    QList<QKeySequence> keys() const { return m_candidates.keys(); }
    QList<QAction*> candidates(const QKeySequence& key) const;
    // The item a press of the key would trigger now (after validating it), or null.
    QAction* ownerFor(const QKeySequence& key) const;
    // Presses the key: false when no item takes it.
    bool press(const QKeySequence& key);

private:
    void collect(const QList<QAction*>& items);

    QMap<QKeySequence, QList<QPointer<QAction>>> m_candidates;
    QPointer<QWidget> m_window;
    std::unique_ptr<QMenu> m_menuBar;
};
