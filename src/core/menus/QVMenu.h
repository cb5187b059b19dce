#pragma once

#include <QMenu>
#include <QString>

class QVMenuItem;

// A menu whose title passes through the localization service and whose font
// follows the UI language. Before it opens, its items are validated
// (QVMenuController::validateMenu). Main thread only.
class QVMenu : public QMenu {
    Q_OBJECT
public:
    explicit QVMenu(QWidget* parent = nullptr);
    explicit QVMenu(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);

    // Takes ownership of the item.
    void addItem(QAction* item);
    void insertItem(QAction* item, int index);
    // Items in order, separators included.
    QList<QAction*> items() const { return actions(); }
    QAction* itemWithTag(int tag) const;
    QAction* itemAtIndex(int index) const;
    int numberOfItems() const { return actions().size(); }
    void removeItem(QAction* item);
    void removeAllItems();

    // The item that shows this menu in its parent menu, carrying the tag.
    QAction* menuItem() const { return menuAction(); }

private:
    void applyLocalizedFont();
};
