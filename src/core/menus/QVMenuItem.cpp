/*
 * Turns a title, an action name and a one-character key into a QAction that reports its trigger to
 * QVMenuController::sendAction. The key and the modifier mask are stored apart, and a change to
 * either recomputes the Qt shortcut from both. The tag lives in a dynamic property, so the free
 * functions also work on plain QActions.
 */
#include "core/menus/QVMenuItem.h"

#include "core/QVStringHelpers.h"
#include "core/menus/QVMenuController.h"
#include "ui/text/QVLocalizationFontFactory.h"

#include <QApplication>

namespace {
constexpr const char* kTagProperty = "QVMenuItemTag";
}

int QVMenuItemTag(const QAction* action)
{
    // An unset property converts to 0, so an action tagged 0 and an untagged one look alike.
    return action ? action->property(kTagProperty).toInt() : 0;
}

void QVSetMenuItemTag(QAction* action, int tag)
{
    if (action)
        action->setProperty(kTagProperty, tag);
}

QVMenuItem::QVMenuItem(const QString& title, const QByteArray& action, const QString& keyEquivalent, QObject* parent)
    : QAction(parent)
    , m_action(action)
{
    setTitle(title);
    // Menus keep the platform's font and size; only the family follows the language.
    setFont(QVLocalizationFontFactory::localizedFont(QApplication::font()));
    setKeyEquivalent(keyEquivalent);
    connect(this, &QAction::triggered, this, &QVMenuItem::send);
}

QVMenuItem* QVMenuItem::plainItem(const QString& title, const QByteArray& action, QObject* parent)
{
    // The empty title passes the constructor without a lookup; setText then bypasses the
    // localization in setTitle.
    auto* item = new QVMenuItem(QString(), action, QString(), parent);
    item->setText(title);
    return item;
}

QVMenuItem* QVMenuItem::separatorItem(QObject* parent)
{
    auto* item = new QVMenuItem(QString(), QByteArray(), QString(), parent);
    item->setSeparator(true);
    return item;
}

void QVMenuItem::setTitle(const QString& title)
{
    setText(title.isEmpty() ? title : QVLocalized(title, QStringLiteral("LocalizedMenuItem")));
}

int QVMenuItem::tag() const { return QVMenuItemTag(this); }
void QVMenuItem::setTag(int tag) { QVSetMenuItemTag(this, tag); }

void QVMenuItem::setKeyEquivalent(const QString& key)
{
    m_key = key;
    updateShortcut();
}

void QVMenuItem::setKeyEquivalentModifierMask(int mask)
{
    m_modifiers = mask;
    updateShortcut();
}

void QVMenuItem::setState(bool on)
{
    setCheckable(true);
    setChecked(on);
}

QKeySequence QVMenuItem::shortcutFor(const QString& key, int modifierMask)
{
    // Empty or longer strings give no shortcut. With the Command mask, "s" gives Ctrl+S and "S"
    // gives Ctrl+Shift+S.
    if (key.size() != 1)
        return {};
    const QChar c = key.at(0);
    int combination = QKeySequence(QString(c.toUpper()))[0].key();
    if (modifierMask & kCommandModifier)
        combination |= Qt::ControlModifier;
    if ((modifierMask & kShiftModifier) || (c.isLetter() && c.isUpper()))
        combination |= Qt::ShiftModifier;
    return QKeySequence(combination);
}

void QVMenuItem::updateShortcut() { setShortcut(shortcutFor(m_key, m_modifiers)); }

void QVMenuItem::send()
{
    // Qt has already toggled a checkable action when triggered arrives. This flips it back, so the
    // handler must set the new state itself.
    if (isCheckable())
        setChecked(!isChecked()); // the handler reads the state the item had, as menus do
    QVMenuController::sendAction(this);
}
