#pragma once

#include "toolkit/views/QVViewVariants.h"
#include "ui/text/QVTextLayer.h"

#include <QFont>

// A non-editable label drawn by a text layer inside a rounded view. It sizes
// itself from its text (intrinsicContentSize) and places the text layer by its
// alignment. Fonts come through the font factory (QVLocalizationFontFactory::localizedFont).
class QVLabel : public QVRoundedView {
    Q_OBJECT
public:
    using QVRoundedView::QVRoundedView;

    // Text alignment: 0 left, 1 right, 2 centre.
    enum : quint64 { AlignmentLeft = 0, AlignmentRight = 1, AlignmentCenter = 2 };

    void initialize() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor& color);
    QString fontName() const { return m_fontName; }
    void setFontName(const QString& name);
    double fontSize() const { return m_fontSize; }
    void setFontSize(double size);
    // The factory's font for fontName and fontSize (nothing for an unknown name).
    std::optional<QFont> font() const;
    void setFont(const QFont& font);
    quint64 alignment() const { return m_alignment; }
    void setAlignment(quint64 alignment);
    // Kept for owners (kerning of titled buttons); neither drawing nor measuring uses it.
    double spacing() const { return m_spacing; }
    void setSpacing(double spacing) { m_spacing = spacing; }
    QPointF sizeOffset() const { return m_sizeOffset; }
    void setSizeOffset(const QPointF& offset) { m_sizeOffset = offset; }
    bool implicitAnimationsEnabled() const { return m_implicitAnimationsEnabled; }
    void setImplicitAnimationsEnabled(bool on) { m_implicitAnimationsEnabled = on; }
    // The measuring attributes: "font" (QFont) and "foregroundColor" (QColor).
    const QVariantMap& attributes() const { return m_attributes; }

    QSizeF intrinsicContentSize() const override;
    QSizeF sizeForCurrentString() const;
    // The title when there is one and the attributes are not empty.
    std::optional<QString> stringWithCollectedAttributes() const;
    static std::optional<QVTextLayer::Alignment> caAlignmentFromAlignment(quint64 alignment);

    QVTextLayer* textLayer();
    void updateAttributedString();
    void layout() override;
    void viewDidMoveToWindow() override;

private:
    void putFontAttribute();

    QString m_title;
    QColor m_titleColor;
    QString m_fontName;
    double m_fontSize = 0;
    quint64 m_alignment = AlignmentCenter;
    double m_spacing = 0;
    QPointF m_sizeOffset{10, 10};
    bool m_implicitAnimationsEnabled = true;
    QVariantMap m_attributes;
    QVTextLayer* m_textLayer = nullptr;
};
