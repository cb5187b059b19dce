#pragma once

#include <QByteArray>
#include <Qt>

// The edit action a key press stands for: Ctrl (Command) with x, c, v, z, a
// gives cut, copy, paste, undo, selectAll; Ctrl+Shift+Z gives redo. Any other
// key or modifier set gives nothing. The keypad flag is ignored.
QByteArray QVEditActionForKey(int key, Qt::KeyboardModifiers modifiers);
