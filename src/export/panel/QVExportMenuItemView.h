#pragma once

#include "core/interfaces/QVExportServices.h"
#include "toolkit/images/QVImageView.h"
#include "toolkit/text/QVLabel.h"

// One destination row: a 22 pt icon 15 pt in, the upper-cased title 10 pt
// after it; black with a white title while highlighted.
class QVExportMenuItemView : public QVView {
    Q_OBJECT
public:
    using QVView::QVView;

    static constexpr double titleTextOffset() { return 15 + 22 + 10; }

    void addSubviews() override;
    void layout() override;

    const QVExportMenuItem& item() const { return m_item; }
    void setItem(const QVExportMenuItem& item);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    QVImageView* imageView() const { return m_imageView; }
    QVLabel* titleLabel() const { return m_titleLabel; }

private:
    void applyLook();

    QVExportMenuItem m_item;
    bool m_highlighted = false;
    QVImageView* m_imageView = nullptr;
    QVLabel* m_titleLabel = nullptr;
    QColor m_normalBackgroundColor;
    QColor m_normalFontColor;
    QColor m_highlightedBackgroundColor = Qt::black;
    QColor m_highlightedFontColor = Qt::white;
};
