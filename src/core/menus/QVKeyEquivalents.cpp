/*
 * Turns the shortcuts of a set of menus into one window shortcut per key and picks the receiving
 * item at press time. The constructor walks the menus once, so items or keys added later are not
 * seen. A press goes through press() to ownerFor(), which re-checks the candidates in order before
 * one is triggered. A separate popup, opened by the menu key, repeats the top-level menus.
 */
#include "core/menus/QVKeyEquivalents.h"

#include "core/menus/QVMenu.h"
#include "core/menus/QVMenuController.h"
#include "core/menus/QVMenuItem.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

QVKeyEquivalents::QVKeyEquivalents(QWidget* window, const QList<QAction*>& items)
    : QObject(window), m_window(window)
{
    collect(items);
    // The new action carries no command of its own; it only reports the key, captured by value
    // because the iterator is gone by the time it fires.
    for (auto it = m_candidates.cbegin(); it != m_candidates.cend(); ++it) {
        auto* shortcut = new QAction(window);
        shortcut->setShortcut(it.key());
        shortcut->setShortcutContext(Qt::WindowShortcut);
        const QKeySequence key = it.key();
        connect(shortcut, &QAction::triggered, this, [this, key] { press(key); });
        window->addAction(shortcut);
    }
}

void QVKeyEquivalents::collect(const QList<QAction*>& items)
{
    for (QAction* item : items) {
        if (!item)
            continue;
        // A container's own shortcut is ignored; only the items inside it are collected.
        if (QMenu* submenu = item->menu()) {
            collect(submenu->actions());
            continue;
        }
        if (!item->isSeparator() && !item->shortcut().isEmpty())
            m_candidates[item->shortcut()].append(item);
    }
}

QList<QAction*> QVKeyEquivalents::candidates(const QKeySequence& key) const
{
    QList<QAction*> out;
    for (const QPointer<QAction>& item : m_candidates.value(key))
        if (item)
            out << item;
    return out;
}

QAction* QVKeyEquivalents::ownerFor(const QKeySequence& key) const
{
    for (QAction* item : candidates(key)) {
        // Items keep the state of the last time their menu opened: ask again.
        auto* menuItem = qobject_cast<QVMenuItem*>(item);
        if (!menuItem || menuItem->autoenables())
            QVMenuController::validateItem(item);
        if (item->isVisible() && item->isEnabled())
            return item;
    }
    // Null when the key is unknown, or when its items are destroyed, hidden or disabled.
    return nullptr;
}

bool QVKeyEquivalents::press(const QKeySequence& key)
{
    QAction* owner = ownerFor(key);
    if (!owner)
        return false;
    owner->trigger();
    return true;
}

void QVKeyEquivalents::setMenuBarItems(const QList<QAction*>& topLevelItems)
{
    if (!m_window)
        return;
    m_menuBar = std::make_unique<QVMenu>();
    for (QAction* item : topLevelItems)
        if (item && item->menu())
            m_menuBar->addAction(item); // shared, not owned: the main menu keeps it
    auto* key = new QAction(m_window);
    key->setShortcut(menuKey());
    connect(key, &QAction::triggered, this, [this] {
        if (m_window && m_menuBar)
            m_menuBar->popup(m_window->mapToGlobal(QPoint(0, 0)));
    });
    m_window->addAction(key);
}
