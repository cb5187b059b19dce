/*
 * Draws one string inside the layer's bounds. The setters store a value and request a repaint, and
 * all measuring happens at paint time, so nothing has to be invalidated in between. Painting first
 * lets a text layout find the line breaks, then draws the visible lines one by one at a fixed line
 * spacing, eliding where the truncation mode asks for it.
 */
#include "ui/text/QVTextLayer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

QVTextLayer::QVTextLayer(QVLayerView* superview) : QVLayerView(LayerOnlyTag{}, superview) {}

void QVTextLayer::setString(const QString& string)
{
    m_string = string;
    update();
}

void QVTextLayer::setFont(const QFont& font)
{
    m_font = font;
    update();
}

void QVTextLayer::setForegroundColor(const QColor& color)
{
    m_color = color;
    update();
}

void QVTextLayer::setAlignmentMode(std::optional<Alignment> alignment)
{
    m_alignment = alignment;
    update();
}

void QVTextLayer::setTruncationMode(Truncation mode)
{
    m_truncation = mode;
    update();
}

void QVTextLayer::setWrapped(bool wrapped)
{
    m_wrapped = wrapped;
    update();
}

void QVTextLayer::setLetterSpacing(double spacing)
{
    // The spacing is stored inside the font, so a later setFont replaces it; set the font first,
    // then the spacing.
    m_font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    update();
}

void QVTextLayer::drawContents(QPainter* painter)
{
    QVLayerView::drawContents(painter);
    if (m_string.isEmpty() || !m_color.isValid())
        return;
    const QRectF b = bounds();
    Qt::Alignment h = Qt::AlignLeft;
    switch (m_alignment.value_or(Alignment::Natural)) {
    case Alignment::Right:
        h = Qt::AlignRight;
        break;
    case Alignment::Center:
        h = Qt::AlignHCenter;
        break;
    case Alignment::Justified:
        h = Qt::AlignJustify;
        break;
    // Natural and Left both keep the left alignment set above.
    default:
        break;
    }
    const Qt::TextElideMode elide = m_truncation == Truncation::Start    ? Qt::ElideLeft
        : m_truncation == Truncation::Middle                             ? Qt::ElideMiddle
        : m_truncation == Truncation::End                                ? Qt::ElideRight
                                                                         : Qt::ElideNone;
    const QFontMetricsF fm(m_font);
    painter->save();
    painter->setFont(m_font);
    painter->setPen(m_color);
    // Text that is too wide and not elided is cut off at the bounds.
    painter->setClipRect(b, Qt::IntersectClip);

    // Lay the text out in lines; the last line that fits takes the truncation.
    QTextLayout layout(m_string, m_font);
    QTextOption option(h);
    option.setWrapMode(m_wrapped ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    struct Line {
        int start, length;
        double y;
    };
    std::vector<Line> lines;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Without wrapping, the huge width keeps the layout from breaking a line for lack of room.
        line.setLineWidth(m_wrapped ? b.width() : 1e9);
        lines.push_back({line.textStart(), line.textLength(), y});
        y += fm.lineSpacing();
    }
    layout.endLayout();
    // Only whole lines count: a height of 50 with a spacing of 20 shows 2 of 5 lines. A height of
    // 10 gives 0, which is raised to 1 so that some text still appears.
    const int visible = std::max<int>(1, std::min<int>(int(lines.size()), int(b.height() / fm.lineSpacing())));
    for (int i = 0; i < visible && i < int(lines.size()); ++i) {
        // The last visible line takes the whole rest of the string, not just its own part. That
        // makes it too wide when lines were left out, which is what triggers the ellipsis below.
        QString text = m_string.mid(lines[i].start, i == visible - 1 ? -1 : lines[i].length);
        if (!m_wrapped || i == visible - 1) {
            text = text.trimmed();
            if (fm.horizontalAdvance(text) > b.width() && elide != Qt::ElideNone)
                text = fm.elidedText(text, elide, b.width());
        }
        painter->drawText(QRectF(b.left(), b.top() + lines[i].y, b.width(), fm.lineSpacing()),
                          int(h | Qt::AlignTop), text);
    }
    painter->restore();
}
