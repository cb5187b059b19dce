#pragma once

#include "toolkit/views/QVView.h"

// The base of grid cells: selection and highlight states, and the clean-up
// before a cell shows another item. Subclasses call the base first.
class QVSCollectionViewCell : public QVView {
    Q_OBJECT
public:
    using QVView::QVView;

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    qint64 highlightState() const { return m_highlightState; }
    virtual void setHighlightState(qint64 state);
    // Clears selection and highlight.
    virtual void prepareForReuse();

private:
    bool m_selected = false;
    qint64 m_highlightState = 0;
};
