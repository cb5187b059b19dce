/*
 * Translates a key press into the name of an edit slot, as a pure function without state.
 */
#include "core/QVEditKeys.h"

QByteArray QVEditActionForKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The flags are compared as a whole, so Ctrl+Alt+C gives nothing; the keypad bit is removed
    // first because it would break that match.
    const Qt::KeyboardModifiers flags = modifiers & ~Qt::KeypadModifier;
    if (flags == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_X: return "cut";
        case Qt::Key_C: return "copy";
        case Qt::Key_V: return "paste";
        case Qt::Key_Z: return "undo";
        case Qt::Key_A: return "selectAll";
        default: return {};
        }
    }
    if (flags == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_Z)
        return "redo";
    return {};
}
