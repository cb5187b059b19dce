#pragma once

#include "toolkit/views/QVView.h"

#include <QImage>

// A gallery cell as the transitions draw it while it springs into place:
// the thumbnail fitted inside a 4-point margin, or a dashed white frame
// while there is none.
class QVTransitionCellView : public QVView {
    Q_OBJECT
public:
    static constexpr double kMargin = 4;
    using QVView::QVView;

    QImage originalImage() const { return m_image; }
    void setOriginalImage(const QImage& image);

protected:
    void drawContents(QPainter* painter) override;

private:
    QImage m_image;
};
