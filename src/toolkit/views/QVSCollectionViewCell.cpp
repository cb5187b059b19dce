/*
 * Holds a grid cell's selection and highlight, repainting only when a value really changes.
 */
#include "toolkit/views/QVSCollectionViewCell.h"

void QVSCollectionViewCell::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void QVSCollectionViewCell::setHighlightState(qint64 state)
{
    if (state == m_highlightState)
        return;
    m_highlightState = state;
    update();
}

// Goes through the virtual setters so that subclass overrides also undo their own look.
void QVSCollectionViewCell::prepareForReuse()
{
    setSelected(false);
    setHighlightState(0);
}
