#pragma once

#include "toolkit/views/QVBasicView.h"
#include "ui/text/QVPlatformTextField.h"

#include <QMarginsF>

// Insets the text and can centre it vertically. The font goes through the
// font factory.
class QVTextFieldCell {
public:
    QMarginsF textInsets() const { return m_insets; } // left, top, right, bottom
    void setTextInsets(const QMarginsF& insets) { m_insets = insets; }
    bool verticallyCenteredText() const { return m_centered; }
    void setVerticallyCenteredText(bool on) { m_centered = on; }
    std::optional<QFont> font() const { return m_font; }
    void setFont(const QFont& font);
    // The rectangle the text is drawn and selected in.
    QRectF adjustedFrameToVerticallyCenterText(const QRectF& frame) const;

private:
    QMarginsF m_insets;
    bool m_centered = false;
    std::optional<QFont> m_font;
};

// The platform text field with a layer border and corner radius, a styled and
// localized placeholder, and a cell that insets the text.
class QVTextField : public QVPlatformTextField {
    Q_OBJECT
public:
    explicit QVTextField(QVLayerView* superview = nullptr);

    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    QColor fieldBorderColor() const { return m_borderColor; }
    void setFieldBorderColor(const QColor& color);
    double fieldBorderWidth() const { return m_borderWidth; }
    void setFieldBorderWidth(double width);
    QColor placeholderColor() const { return m_placeholderColor; }
    void setPlaceholderColor(const QColor& color);
    std::optional<QFont> placeholderFont() const { return m_placeholderFont; }
    void setPlaceholderFont(const QFont& font);

    // The attributed placeholder, or the plain placeholder without attributes.
    QVAttributedPlaceholder placeholderAttributedString() const;
    void setPlaceholderAttribute(const std::function<void(QVAttributedPlaceholder&)>& change);
    // Every placeholder set here is localized, with its old text as the key.
    void setPlaceholderAttributedString(const QVAttributedPlaceholder& placeholder) override;

    // Zero insets and no centring without a cell.
    QMarginsF textInsets() const { return m_cell ? m_cell->textInsets() : QMarginsF(); }
    void setTextInsets(const QMarginsF& insets);
    bool verticallyCenteredText() const { return m_cell && m_cell->verticallyCenteredText(); }
    void setVerticallyCenteredText(bool on);
    QVTextFieldCell* cell() const { return m_cell.get(); }
    void setFont(const QFont& font) override;

    QRectF textRectForBounds(const QRectF& bounds) const override;
    void viewDidMoveToWindow() override;
    // Posts "QVTextFieldDidBecomeFirstResponderNotification" (object: the field) when it took focus.
    bool becomeFirstResponder() override;

private:
    std::unique_ptr<QVTextFieldCell> m_cell = std::make_unique<QVTextFieldCell>();
    double m_cornerRadius = 0;
    QColor m_borderColor;
    double m_borderWidth = 0;
    QColor m_placeholderColor;
    std::optional<QFont> m_placeholderFont;
};
