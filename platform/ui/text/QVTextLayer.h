#pragma once

#include "ui/view/QVLayerView.h"

#include <QFont>

// A standalone text layer inside a view: one string drawn in its bounds with a
// font, colour and alignment, wrapped or on one line, truncated by the mode
// when it does not fit. It never takes the mouse.
class QVTextLayer : public QVLayerView {
    Q_OBJECT
public:
    enum class Alignment { Natural, Left, Right, Center, Justified };
    enum class Truncation { None, Start, Middle, End };

    explicit QVTextLayer(QVLayerView* superview = nullptr);

    QString string() const { return m_string; }
    void setString(const QString& string);
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    QColor foregroundColor() const { return m_color; }
    void setForegroundColor(const QColor& color);
    std::optional<Alignment> alignmentMode() const { return m_alignment; }
    void setAlignmentMode(std::optional<Alignment> alignment);
    Truncation truncationMode() const { return m_truncation; }
    void setTruncationMode(Truncation mode);
    bool isWrapped() const { return m_wrapped; }
    void setWrapped(bool wrapped);
    // Extra space between letters, in points.
    void setLetterSpacing(double spacing);
    double contentsScale() const { return m_contentsScale; }
    void setContentsScale(double scale) { m_contentsScale = scale; }

protected:
    void drawContents(QPainter* painter) override;

private:
    QString m_string;
    QFont m_font;
    QColor m_color = Qt::white;
    std::optional<Alignment> m_alignment;
    Truncation m_truncation = Truncation::None;
    bool m_wrapped = false;
    double m_contentsScale = 1;
};
