/*
 * Extends the toolkit's menu with localized titles, item ownership and lookup by tag or position.
 * Each menu registers itself with QVMenuController on construction and hands itself over for
 * validation just before it shows.
 */
#include "core/menus/QVMenu.h"

#include "core/QVStringHelpers.h"
#include "core/menus/QVMenuController.h"
#include "core/menus/QVMenuItem.h"
#include "ui/text/QVLocalizationFontFactory.h"

QVMenu::QVMenu(QWidget* parent)
    : QMenu(parent)
{
    applyLocalizedFont();
    // Disabled items explain themselves (the web Help items without a host).
    setToolTipsVisible(true);
    connect(this, &QMenu::aboutToShow, this, [this] { QVMenuController::validateMenu(this); });
    QVMenuController::registerMenu(this);
}

QVMenu::QVMenu(const QString& title, QWidget* parent)
    : QVMenu(parent)
{
    setTitle(title);
}

void QVMenu::setTitle(const QString& title)
{
    QMenu::setTitle(title.isEmpty() ? title : QVLocalized(title, QStringLiteral("LocalizedMenuTitle")));
}

void QVMenu::applyLocalizedFont()
{
    setFont(QVLocalizationFontFactory::localizedFont(font()));
}

void QVMenu::addItem(QAction* item)
{
    item->setParent(this);
    addAction(item);
}

void QVMenu::insertItem(QAction* item, int index)
{
    // With four items, index 3 inserts before the last one; 4 or -1 appends.
    const QList<QAction*> all = actions();
    item->setParent(this);
    if (index < 0 || index >= all.size())
        addAction(item);
    else
        insertAction(all.at(index), item);
}

QAction* QVMenu::itemWithTag(int tag) const
{
    for (QAction* action : actions())
        if (QVMenuItemTag(action) == tag)
            return action;
    return nullptr;
}

QAction* QVMenu::itemAtIndex(int index) const { return actions().value(index); }

void QVMenu::removeItem(QAction* item)
{
    // An item parented elsewhere, such as a shared submenu action, is only taken out. Deletion is
    // deferred, so an item may be removed while its own signal is still running.
    removeAction(item);
    if (item && item->parent() == this)
        item->deleteLater();
}

void QVMenu::removeAllItems()
{
    for (QAction* action : actions())
        removeItem(action);
}
