/*
 * Checks the two stages of edit-key handling: QVEditActionForKey turns a key and its modifiers
 * into an action name, and QVApplication::dispatchEditKey reports whether the action was taken for
 * a key event. The second stage runs against real widgets, so each one is shown, activated and
 * focused before an event is dispatched.
 */
#include "core/QVApplication.h"
#include "core/QVEditKeys.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

TEST(EditKeys, OnlyExactModifierSetsGiveEditActions)
{
    struct Row {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QByteArray action;
    };
    // An empty action means the key is not an edit key. Ctrl+Shift+Z is redo, yet Ctrl+Shift+C
    // gives nothing instead of falling back to copy.
    const Row rows[] = {
        {"cut", Qt::Key_X, Qt::ControlModifier, "cut"},
        {"copy", Qt::Key_C, Qt::ControlModifier, "copy"},
        {"paste", Qt::Key_V, Qt::ControlModifier, "paste"},
        {"undo", Qt::Key_Z, Qt::ControlModifier, "undo"},
        {"select all", Qt::Key_A, Qt::ControlModifier, "selectAll"},
        {"redo", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "redo"},
        {"keypad flag ignored", Qt::Key_C, Qt::ControlModifier | Qt::KeypadModifier, "copy"},
        {"ctrl+alt+c passes", Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, {}},
        {"ctrl+shift+c passes", Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, {}},
        {"plain c passes", Qt::Key_C, Qt::NoModifier, {}},
        {"ctrl+b passes", Qt::Key_B, Qt::ControlModifier, {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(QVEditActionForKey(row.key, row.modifiers), row.action) << row.name;
}

TEST(EditKeys, TheFocusedWidgetTakesTheActionOrTheKeyPassesOn)
{
    QLineEdit edit(QStringLiteral("some text"));
    edit.show();
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    // Without focus the dispatch results below would prove nothing, so the test stops here.
    ASSERT_EQ(QApplication::focusWidget(), &edit);

    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
    EXPECT_TRUE(QVApplication::dispatchEditKey(&edit, &selectAll));
    EXPECT_EQ(edit.selectedText(), "some text");

    // The same line edit accepted Ctrl+A, so this refusal comes from the extra Alt.
    QKeyEvent altCopy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(QVApplication::dispatchEditKey(&edit, &altCopy));

    QLabel label(QStringLiteral("no copy here"));
    label.setFocusPolicy(Qt::StrongFocus);
    label.show();
    QApplication::setActiveWindow(&label);
    label.setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &label);
    // Ctrl+C does map to an action, but QLabel offers no copy slot to take it.
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(QVApplication::dispatchEditKey(&label, &copy)) << "nothing able to copy: the key passes on";
}

} // namespace
