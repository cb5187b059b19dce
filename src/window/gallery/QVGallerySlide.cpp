/*
 * Keeps the selection and highlight state of one grid item and mirrors each change to its cell
 * while that cell exists. A press of two or more clicks goes to the delegate as a double click.
 */
#include "window/gallery/QVGallerySlide.h"

#include "window/gallery/QVPreviewCollectionViewCell.h"

QVGallerySlide::QVGallerySlide(QVPreviewCollectionViewCell* view, QObject* parent) : QObject(parent), m_cell(view) {}

QVGallerySlide::~QVGallerySlide() = default;

void QVGallerySlide::setSelected(bool selected)
{
    m_selected = selected;
    if (m_cell)
        m_cell->setSelected(selected);
}

void QVGallerySlide::setHighlightState(qint64 state)
{
    m_highlightState = state;
    if (m_cell)
        m_cell->setHighlightState(state);
}

void QVGallerySlide::mouseDown(int clickCount)
{
    if (clickCount >= 2 && m_delegate)
        m_delegate->doubleClickGallaryItem(this);
}
